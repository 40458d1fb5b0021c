#include "AxisLabelsTest.h"

#include "AxisLabels.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

namespace
{

constexpr qint64 minute = 60 * 1000;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

QFont labelFont()
{
    QFont font;
    font.setPixelSize(16);
    return font;
}

double x(const QDateTime &when)
{
    return double(when.toMSecsSinceEpoch());
}

QDateTime moment(const DateTick &tick)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(tick.x));
}

enum class Boundary { Seconds, Minutes, Hours, Days, Months };

} // namespace

Q_DECLARE_METATYPE(Boundary)

void AxisLabelsTest::datesOnCalendarBoundaries_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<double>("width");
    QTest::addColumn<Boundary>("boundary");

    const QDateTime evening(QDate(2024, 3, 20), QTime(19, 17, 46));
    QTest::newRow("the fifteen days the chart opens on")
        << evening.addDays(-15) << evening << 755.0 << Boundary::Days;
    QTest::newRow("a day and a half")
        << evening.addSecs(-36 * 60 * 60) << evening << 755.0 << Boundary::Hours;
    QTest::newRow("twenty minutes") << evening.addSecs(-20 * 60) << evening << 755.0 << Boundary::Minutes;
    QTest::newRow("forty seconds") << evening.addSecs(-40) << evening << 755.0 << Boundary::Seconds;
    QTest::newRow("two years") << evening.addYears(-2) << evening << 755.0 << Boundary::Months;
    QTest::newRow("across the turn of the year")
        << QDateTime(QDate(2023, 12, 20), QTime(6, 0)) << QDateTime(QDate(2024, 1, 9), QTime(6, 0)) << 755.0
        << Boundary::Days;
    QTest::newRow("fifteen days on a narrow axis")
        << evening.addDays(-15) << evening << 90.0 << Boundary::Months;
}

// Every label sits on a whole second, minute, hour, day or month, inside
// the range, one step after the other, with room for its text; the label
// of a moment within a day tells the day and the time.
void AxisLabelsTest::datesOnCalendarBoundaries()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(double, width);
    QFETCH(Boundary, boundary);
    const QLocale locale = QLocale::c();
    const QFontMetricsF metrics(labelFont());

    const QList<DateTick> ticks = dateAxisTicks(x(from), x(to), width, metrics, locale);

    const double pixelsPerMillisecond = width / (x(to) - x(from));
    if (boundary != Boundary::Months || width > 100)
        QVERIFY2(ticks.size() >= 3, qPrintable(QString::number(ticks.size())));
    double widest = 0;
    for (const DateTick &tick : ticks) {
        const QDateTime when = moment(tick);
        QVERIFY(when >= from && when <= to);
        for (const QString &line : tick.lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        switch (boundary) {
        case Boundary::Seconds:
            QCOMPARE(when.time().msec(), 0);
            QCOMPARE(tick.lines, (QStringList{locale.toString(when.date(), QLocale::ShortFormat),
                                              when.time().toString(QStringLiteral("HH:mm:ss"))}));
            break;
        case Boundary::Minutes:
            QCOMPARE(when.time().second(), 0);
            QCOMPARE(tick.lines, (QStringList{locale.toString(when.date(), QLocale::ShortFormat),
                                              when.time().toString(QStringLiteral("HH:mm"))}));
            break;
        case Boundary::Hours:
            QCOMPARE(when.time().minute(), 0);
            QCOMPARE(when.time().second(), 0);
            QCOMPARE(tick.lines, (QStringList{locale.toString(when.date(), QLocale::ShortFormat),
                                              when.time().toString(QStringLiteral("HH:mm"))}));
            break;
        case Boundary::Days:
            QCOMPARE(when.time(), QTime(0, 0));
            QCOMPARE(tick.lines, QStringList{locale.toString(when.date(), QLocale::ShortFormat)});
            break;
        case Boundary::Months:
            QCOMPARE(when.time(), QTime(0, 0));
            QCOMPARE(when.date().day(), 1);
            QCOMPARE(tick.lines, QStringList{when.date().toString(QStringLiteral("MMM yyyy"))});
            break;
        }
    }
    // One step apart, and far enough apart for the widest label.
    for (qsizetype i = 2; i < ticks.size(); ++i) {
        const QDateTime a = moment(ticks.at(i - 2));
        const QDateTime b = moment(ticks.at(i - 1));
        const QDateTime c = moment(ticks.at(i));
        if (boundary == Boundary::Days)
            QCOMPARE(a.daysTo(b), b.daysTo(c));
        else if (boundary != Boundary::Months)
            QCOMPARE(a.msecsTo(b), b.msecsTo(c));
    }
    for (qsizetype i = 1; i < ticks.size(); ++i)
        QVERIFY((ticks.at(i).x - ticks.at(i - 1).x) * pixelsPerMillisecond >= widest);
    QVERIFY(ticks.size() * widest <= width);
}

// The labels are tied to the calendar, not to the ends of the view: moving
// the view keeps the labels it still shows where they were.
void AxisLabelsTest::datesStayPutWhileTheViewMoves()
{
    const QFontMetricsF metrics(labelFont());
    const double from = x(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    const double span = 15.0 * day;
    const double moved = from + span / 10;

    const QList<DateTick> before = dateAxisTicks(from, from + span, 755, metrics, QLocale::c());
    const QList<DateTick> after = dateAxisTicks(moved, moved + span, 755, metrics, QLocale::c());

    QList<DateTick> stillShown;
    for (const DateTick &tick : before) {
        if (tick.x >= moved)
            stillShown.append(tick);
    }
    QVERIFY(!stillShown.isEmpty());
    QCOMPARE(after.mid(0, stillShown.size()), stillShown);
}

void AxisLabelsTest::noDatesForAnUnusableRange_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("width");

    const double now = x(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    QTest::newRow("empty") << now << now << 755.0;
    QTest::newRow("reversed") << now << now - day << 755.0;
    QTest::newRow("no width") << now - day << now << 0.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << now << 755.0;
    QTest::newRow("endless") << now << std::numeric_limits<double>::infinity() << 755.0;
    QTest::newRow("beyond any calendar") << -1e300 << 1e300 << 755.0;
}

void AxisLabelsTest::noDatesForAnUnusableRange()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, width);
    QVERIFY(dateAxisTicks(from, to, width, QFontMetricsF(labelFont()), QLocale::c()).isEmpty());
}

void AxisLabelsTest::readingStep_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("step");

    QTest::newRow("all readings on a tall axis: every 50") << 2000.0 << 1107.0 << 50.0;
    QTest::newRow("one pixel short of every 50") << 2000.0 << 1106.0 << 100.0;
    QTest::newRow("all readings on the window's axis") << 2000.0 << 330.0 << 250.0;
    QTest::newRow("all readings, middle height") << 2000.0 << 600.0 << 100.0;
    QTest::newRow("zoomed in: still 50 while it gives two labels") << 137.0 << 330.0 << 50.0;
    QTest::newRow("zoomed in below 100: finer") << 23.0 << 400.0 << 2.0;
    QTest::newRow("below 100 on a short axis") << 60.0 << 100.0 << 25.0;
    QTest::newRow("no room at all: the largest step") << 2000.0 << 10.0 << 2000.0;
}

void AxisLabelsTest::readingStep()
{
    QFETCH(double, span);
    QFETCH(double, height);
    QFETCH(double, step);
    // A label 19 pixels high with 4 pixels free above and below.
    QCOMPARE(readingLabelStep(span, height, 27), step);
}
