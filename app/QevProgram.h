#pragma once

#include "FTDIthread.h"
#include "MainUniQEV.h"
#include "SignalShutdown.h"
#include "TerminationSignals.h"

// The program as its entry runs it, on an application object that exists:
// the termination signals, the link-event module, and the eight windows in
// their fixed order, the main window first (it owns the others). Its
// start-up runs when run() shows it, after all of them exist.
class QevProgram
{
public:
    QevProgram();
    ~QevProgram();

    QevProgram(const QevProgram &) = delete;
    QevProgram &operator=(const QevProgram &) = delete;

    TMainUniQEVForm &mainWindow() { return mainWindow_; }

    // Shows the main window and runs the message loop until it closes.
    int run();

private:
    platform::TerminationSignals terminationSignals_;
    const ftdiThreadModule linkEvents_;
    TMainUniQEVForm mainWindow_;
    SignalShutdown shutdown_;
};
