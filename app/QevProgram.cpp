#include "QevProgram.h"

#include "QevApplication.h"
#include "UEditMyName.h"
#include "UnChart.h"
#include "UnInfo.h"
#include "UnKontakt.h"
#include "UnProgres.h"
#include "UnPytanie.h"
#include "UnViewForm.h"

QevProgram::QevProgram() : shutdown_(mainWindow_, terminationSignals_)
{
    MainUniQEVForm = &mainWindow_;
    FormEditName = new TFormEditName(&mainWindow_);
    WykresForm = new TWykresForm(&mainWindow_);
    ProgresForm = new TProgresForm(&mainWindow_);
    PytForm = new TPytForm(&mainWindow_);
    InfoForm = new TInfoForm(&mainWindow_);
    ViewForm = new TViewForm(&mainWindow_);
    FormKontakt = new TFormKontakt(&mainWindow_);
}

// The other windows go with the main window; their global names must not
// outlive them.
QevProgram::~QevProgram()
{
    MainUniQEVForm = nullptr;
    FormEditName = nullptr;
    WykresForm = nullptr;
    ProgresForm = nullptr;
    PytForm = nullptr;
    InfoForm = nullptr;
    ViewForm = nullptr;
    FormKontakt = nullptr;
}

int QevProgram::run()
{
    mainWindow_.show();
    return QevApplication::exec();
}
