#include "ShownWindows.h"

#include "LanguageEngine.h"
#include "MainUniQEV.h"
#include "ProgramFont.h"
#include "ReportPreview.h"
#include "UEditMyName.h"
#include "UnChart.h"
#include "UnInfo.h"
#include "UnKontakt.h"
#include "UnProgres.h"
#include "UnPytanie.h"

#include <QApplication>
#include <QLayout>

ShownWindows::ShownWindows(const QString &setUpSql) : oldFont(QApplication::font())
{
    if (!setUpSql.isEmpty())
        folder.runSql(setUpSql);
    QApplication::setFont(programFont(12));
    main = std::make_unique<TMainUniQEVForm>(folder.path(), folder.stateFile());
    textEntry = new TFormEditName(main.get());
    chart = new TWykresForm(main.get());
    progress = new TProgresForm(main.get());
    confirmation = new TPytForm(main.get());
    information = new TInfoForm(main.get());
    contact = new TFormKontakt(main.get());
    preview = std::make_unique<report::ReportPreview>(reports, main.get());
    preview->resize(1024, 768);
    for (QWidget *window : all()) {
        window->show();
        if (window->layout())
            window->layout()->activate();
    }
    QApplication::processEvents();
}

ShownWindows::~ShownWindows()
{
    preview.reset();
    main.reset();
    QApplication::setFont(oldFont);
}

QList<QWidget *> ShownWindows::all() const
{
    return {main.get(), textEntry, chart, progress, confirmation, information, contact, preview.get()};
}

void ShownWindows::switchTo(const QString &code)
{
    platform::LanguageEngine &engine = *main->LangManEngine1;
    for (int position = 0; position < engine.count(); ++position) {
        if (engine.GetISOCode(position).left(2) == code)
            engine.Translate(engine.GetISOCode(position));
    }
    QApplication::processEvents();
}
