#pragma once

// Where the two axes of the chart carry labels, so that the labels stay
// readable whatever the zoom: never overlapping, never too few to read the
// scale by.

#include <QList>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QLocale;

// One labelled place on the date axis: the moment (milliseconds since the
// epoch, as the chart's x values) and the lines of its label.
struct DateTick {
    double x = 0;
    QStringList lines;

    bool operator==(const DateTick &) const = default;
};

// Where the date axis is labelled between `minimumX` and `maximumX` when it
// is `widthPixels` wide: on calendar boundaries (whole seconds, minutes or
// hours, midnights, Mondays, first days of months or years), one step apart,
// with the smallest step whose labels do not touch one another. A label on
// a whole day is the date alone; below a day it is the date above the time
// of day, the seconds included only when the step is under a minute.
// Moments are the local time of the machine, as the measurements are stored.
// An empty or unusable range (or one too wide for any step) gives no ticks.
QList<DateTick> dateAxisTicks(double minimumX, double maximumX, double widthPixels,
                              const QFontMetricsF &labelMetrics, const QLocale &locale);

// The step between the labels of the readings axis when `span` readings are
// `heightPixels` high and a label needs `labelPixels` of height, the room
// kept free around it included: every 50 readings, or
// every multiple of 50 that leaves room for the labels when the axis is
// short on the screen. Only when the span is below 100, where steps of 50
// would leave a single label or none, does the step go below 50.
double readingLabelStep(double span, double heightPixels, double labelPixels);
