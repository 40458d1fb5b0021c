#include "PointMarkers.h"

#include "ChartPointList.h"

#include <QChart>
#include <QPainter>
#include <QXYSeries>

PointMarkers::PointMarkers(QChart &chart, QXYSeries &series, const ChartPointList &points, int halfSize)
    : QGraphicsItem(&chart), chart(chart), series(series), points(points), halfSize(halfSize)
{
}

void PointMarkers::plotAreaChanged()
{
    prepareGeometryChange();
    area = chart.plotArea();
    update();
}

QRectF PointMarkers::boundingRect() const
{
    return area.adjusted(-halfSize, -halfSize, halfSize, halfSize);
}

void PointMarkers::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (area.isEmpty() || points.isEmpty())
        return;
    // Squares stay crisp; the line beneath them is the one that needs
    // smoothing.
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A point is drawn when its centre lies within the axes' ranges, and
    // then whole: the latest measurement sits on the right edge when the
    // chart opens, and its square reaches past the edge. A point outside the
    // ranges is not drawn at all, not even the part of its square that
    // would reach into the plot.
    painter->setClipRect(boundingRect());
    painter->setPen(QPen(Qt::black, 0));
    const QRectF visible = visibleValues();
    const QSizeF square(2 * halfSize, 2 * halfSize);
    for (qsizetype index = points.firstIndexFrom(visible.left()); index < points.count(); ++index) {
        const ChartPoint &point = points.at(index);
        if (point.x > visible.right())
            break;
        if (point.y < visible.top() || point.y > visible.bottom())
            continue;
        const QPointF centre = chart.mapToPosition({point.x, point.y}, &series);
        painter->setBrush(point.colour);
        painter->drawRect(QRectF(centre - QPointF(halfSize, halfSize), square));
    }
}

QRectF PointMarkers::visibleValues() const
{
    if (area.isEmpty())
        return {};
    // Half a pixel of slack, so that a point on an edge is not lost to
    // rounding between values and pixels.
    const QPointF low = chart.mapToValue(area.bottomLeft() + QPointF(-0.5, 0.5), &series);
    const QPointF high = chart.mapToValue(area.topRight() + QPointF(0.5, -0.5), &series);
    return QRectF(low, high).normalized();
}

bool PointMarkers::isShown(const ChartPoint &point) const
{
    const QRectF visible = visibleValues();
    return point.x >= visible.left() && point.x <= visible.right() && point.y >= visible.top() &&
           point.y <= visible.bottom();
}
