#include "AxisLabels.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{

constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;
// Beyond this many milliseconds from the epoch (about 270,000 years) a
// moment has no date worth printing.
constexpr double farthestX = 8.64e15;
// No axis is wide enough for more labels than this; a step that would give
// more is not tried.
constexpr int mostTicks = 500;

enum class StepKind { WithinDay, Days, Months };

struct Step {
    StepKind kind;
    qint64 amount; // milliseconds, days or months
};

constexpr Step steps[] = {
    {StepKind::WithinDay, second},
    {StepKind::WithinDay, 2 * second},
    {StepKind::WithinDay, 5 * second},
    {StepKind::WithinDay, 10 * second},
    {StepKind::WithinDay, 15 * second},
    {StepKind::WithinDay, 30 * second},
    {StepKind::WithinDay, minute},
    {StepKind::WithinDay, 2 * minute},
    {StepKind::WithinDay, 5 * minute},
    {StepKind::WithinDay, 10 * minute},
    {StepKind::WithinDay, 15 * minute},
    {StepKind::WithinDay, 30 * minute},
    {StepKind::WithinDay, hour},
    {StepKind::WithinDay, 2 * hour},
    {StepKind::WithinDay, 3 * hour},
    {StepKind::WithinDay, 6 * hour},
    {StepKind::WithinDay, 12 * hour},
    {StepKind::Days, 1},
    {StepKind::Days, 2},
    {StepKind::Days, 3},
    {StepKind::Days, 7},
    {StepKind::Days, 14},
    {StepKind::Months, 1},
    {StepKind::Months, 2},
    {StepKind::Months, 3},
    {StepKind::Months, 6},
    {StepKind::Months, 12},
    {StepKind::Months, 24},
    {StepKind::Months, 60},
    {StepKind::Months, 120},
    {StepKind::Months, 240},
    {StepKind::Months, 600},
    {StepKind::Months, 1200},
    {StepKind::Months, 2400},
    {StepKind::Months, 6000},
    {StepKind::Months, 12000},
};

double approximateMilliseconds(const Step &step)
{
    switch (step.kind) {
    case StepKind::WithinDay:
        return double(step.amount);
    case StepKind::Days:
        return double(step.amount * day);
    case StepKind::Months:
        return double(step.amount) * 30.436875 * double(day);
    }
    return 0;
}

qint64 ceilToMultiple(qint64 value, qint64 step)
{
    const qint64 remainder = ((value % step) + step) % step;
    return remainder == 0 ? value : value + step - remainder;
}

QList<QDateTime> momentsWithinDays(const QDateTime &first, const QDateTime &last, qint64 step)
{
    QList<QDateTime> moments;
    for (QDate date = first.date(); date <= last.date() && moments.size() <= mostTicks;
         date = date.addDays(1)) {
        qint64 ofDay = date == first.date() ? ceilToMultiple(first.time().msecsSinceStartOfDay(), step) : 0;
        for (; ofDay < day && moments.size() <= mostTicks; ofDay += step) {
            const QDateTime moment(date, QTime::fromMSecsSinceStartOfDay(int(ofDay)));
            if (moment > last)
                break;
            // A wall-clock time the clock change skips is moved by Qt; it
            // is labelled only once, where it lands.
            if (moment >= first && (moments.isEmpty() || moment > moments.last()))
                moments.append(moment);
        }
    }
    return moments;
}

QList<QDateTime> momentsOnDays(const QDateTime &first, const QDateTime &last, qint64 step)
{
    QList<QDateTime> moments;
    QDate date = first.date();
    if (QDateTime(date, QTime(0, 0)) < first)
        date = date.addDays(1);
    // Julian day numbers that are multiples of 7 fall on Mondays: weekly
    // steps start a week, the others stay put while the view moves.
    date = QDate::fromJulianDay(ceilToMultiple(date.toJulianDay(), step));
    for (; moments.size() <= mostTicks; date = date.addDays(step)) {
        const QDateTime moment(date, QTime(0, 0));
        if (!moment.isValid() || moment > last)
            break;
        moments.append(moment);
    }
    return moments;
}

QList<QDateTime> momentsOnMonths(const QDateTime &first, const QDateTime &last, qint64 step)
{
    QList<QDateTime> moments;
    const QDate firstDate = first.date();
    qint64 month = qint64(firstDate.year()) * 12 + firstDate.month() - 1;
    if (QDateTime(QDate(firstDate.year(), firstDate.month(), 1), QTime(0, 0)) < first)
        ++month;
    for (month = ceilToMultiple(month, step); moments.size() <= mostTicks; month += step) {
        const qint64 year = month >= 0 ? month / 12 : -((-month + 11) / 12);
        const int monthOfYear = int(month - year * 12) + 1;
        // There is no year 0 in the calendar.
        if (year == 0)
            continue;
        const QDateTime moment(QDate(int(year), monthOfYear, 1), QTime(0, 0));
        if (!moment.isValid() || moment > last)
            break;
        moments.append(moment);
    }
    return moments;
}

QList<QDateTime> momentsFor(const Step &step, const QDateTime &first, const QDateTime &last)
{
    switch (step.kind) {
    case StepKind::WithinDay:
        return momentsWithinDays(first, last, step.amount);
    case StepKind::Days:
        return momentsOnDays(first, last, step.amount);
    case StepKind::Months:
        return momentsOnMonths(first, last, step.amount);
    }
    return {};
}

// The user's time of day, to the minute or to the second, without a time
// zone.
QString timeFormat(const QLocale &locale, bool withSeconds)
{
    QString format = locale.timeFormat(withSeconds ? QLocale::LongFormat : QLocale::ShortFormat);
    format.remove(QLatin1Char('t'));
    if (!withSeconds)
        format.remove(QRegularExpression(QStringLiteral("[^Hhmap ]?s+")));
    else if (!format.contains(QLatin1Char('s')))
        format.replace(QRegularExpression(QStringLiteral("(mm?)")), QStringLiteral("\\1:ss"));
    return format.simplified();
}

QStringList labelOf(const QDateTime &moment, const Step &step, const QLocale &locale)
{
    switch (step.kind) {
    case StepKind::WithinDay:
        return {locale.toString(moment.date(), QLocale::ShortFormat),
                locale.toString(moment.time(), timeFormat(locale, step.amount < minute))};
    case StepKind::Days:
        return {locale.toString(moment.date(), QLocale::ShortFormat)};
    case StepKind::Months:
        return {locale.toString(moment.date(),
                                step.amount < 12 ? QStringLiteral("MMM yyyy") : QStringLiteral("yyyy"))};
    }
    return {};
}

double widestLine(const QStringList &lines, const QFontMetricsF &metrics)
{
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

QList<DateTick> dateAxisTicks(double minimumX, double maximumX, double widthPixels,
                              const QFontMetricsF &labelMetrics, const QLocale &locale)
{
    if (!std::isfinite(minimumX) || !std::isfinite(maximumX) || !(maximumX > minimumX) ||
        std::abs(minimumX) > farthestX || std::abs(maximumX) > farthestX || !(widthPixels > 0))
        return {};
    const double span = maximumX - minimumX;
    const double pixelsPerMillisecond = widthPixels / span;
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(minimumX)));
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(maximumX)));
    // Labels keep half a line's height apart.
    const double gap = labelMetrics.height() / 2;
    // No label is narrower than a few characters: steps closer than that
    // are not worth laying out.
    const double narrowestLabel = 4 * labelMetrics.averageCharWidth();

    for (const Step &step : steps) {
        const double stepPixels = approximateMilliseconds(step) * pixelsPerMillisecond;
        if (stepPixels < narrowestLabel || span / approximateMilliseconds(step) > mostTicks)
            continue;
        const QList<QDateTime> moments = momentsFor(step, first, last);
        if (moments.size() > mostTicks)
            continue;
        QList<DateTick> ticks;
        ticks.reserve(moments.size());
        double widest = 0;
        double closest = std::numeric_limits<double>::infinity();
        for (const QDateTime &moment : moments) {
            DateTick tick{double(moment.toMSecsSinceEpoch()), labelOf(moment, step, locale)};
            widest = std::max(widest, widestLine(tick.lines, labelMetrics));
            if (!ticks.isEmpty())
                closest = std::min(closest, (tick.x - ticks.last().x) * pixelsPerMillisecond);
            ticks.append(std::move(tick));
        }
        // The chart gives each label at most an equal share of the axis and
        // cuts a longer one short.
        const double share = widthPixels / double(ticks.size() + 1);
        const bool apart = ticks.size() < 2 || closest >= widest + gap;
        const bool shared = ticks.isEmpty() || share >= widest + gap;
        if (apart && shared)
            return ticks;
    }
    return {};
}

double readingLabelStep(double span, double heightPixels, double labelPixels)
{
    static constexpr double readingSteps[] = {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2000};
    static constexpr double usualStep = 50;
    for (double step : readingSteps) {
        if (step < usualStep && span >= 2 * usualStep)
            continue;
        // Labels sit at both ends of the axis and at every step between.
        const double labels = std::floor(span / step) + 1;
        if (labels * labelPixels <= heightPixels)
            return step;
    }
    return readingSteps[std::size(readingSteps) - 1];
}
