#pragma once

#include <QObject>

class AxisLabelsTest : public QObject
{
    Q_OBJECT
private slots:
    void datesOnCalendarBoundaries_data();
    void datesOnCalendarBoundaries();
    void datesStayPutWhileTheViewMoves();
    void noDatesForAnUnusableRange_data();
    void noDatesForAnUnusableRange();
    void readingStep_data();
    void readingStep();
};
