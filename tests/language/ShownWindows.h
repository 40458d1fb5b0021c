#pragma once

#include "ProgramFolder.h"

#include "ReportEngine.h"

#include <QFont>
#include <QList>

#include <memory>

class QWidget;
class TMainUniQEVForm;
class TFormEditName;
class TWykresForm;
class TProgresForm;
class TPytForm;
class TInfoForm;
class TFormKontakt;

namespace report
{
class ReportPreview;
} // namespace report

// The translated windows as the program shows them: the application font of
// the program, the main window started on a database at its design size, the
// small windows beside it and the report preview on a small screen.
class ShownWindows
{
public:
    // setUpSql runs on the database before the main window starts.
    explicit ShownWindows(const QString &setUpSql = {});
    ~ShownWindows();

    QList<QWidget *> all() const;

    // Switches by the code's list position, as the flag list does; the
    // design language's code is the long form "en - English".
    void switchTo(const QString &code);

    ProgramFolder folder;
    QFont oldFont;
    std::unique_ptr<TMainUniQEVForm> main;
    TFormEditName *textEntry;
    TWykresForm *chart;
    TProgresForm *progress;
    TPytForm *confirmation;
    TInfoForm *information;
    TFormKontakt *contact;
    report::ReportEngine reports;
    std::unique_ptr<report::ReportPreview> preview;
};
