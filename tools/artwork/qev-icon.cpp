// Draws the program's icon for the desktop's menus, as PNG files of the
// usual sizes:
//
//   qev-icon <folder>      writes <folder>/<size>.png for 48, 64, 128 and 256
//
// Run it again after changing the drawing and commit the files it wrote.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{

const QColor FrameBlue(47, 133, 184);
const QColor LightBlue(162, 221, 255);

// A paw print over a rising reading curve, on the program's blue.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    QLinearGradient background(0, 0, 0, 256);
    background.setColorAt(0, LightBlue);
    background.setColorAt(1, FrameBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    QPainterPath curve;
    curve.moveTo(30, 200);
    curve.cubicTo(80, 200, 100, 120, 130, 110);
    curve.cubicTo(160, 100, 170, 190, 226, 196);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(curve);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(128, 150), 42, 36);
    const QPointF toes[] = {{74, 104}, {104, 70}, {152, 70}, {182, 104}};
    for (const QPointF &toe : toes)
        painter.drawEllipse(toe, 19, 24);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        qWarning("usage: qev-icon <folder>");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {48, 64, 128, 256}) {
        if (!drawIcon(size).save(folder.filePath(QStringLiteral("%1.png").arg(size))))
            return 1;
    }
    return 0;
}
