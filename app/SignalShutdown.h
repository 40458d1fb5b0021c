#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace platform
{
class TerminationSignals;
} // namespace platform

// Ends the program through the main window's own close path when a
// termination signal arrives, as if the user had closed it: the window
// state is saved, the database closed and the chip released. Open dialogs
// are declined first, and the main window is closed only once no dialog's
// event loop is left on the stack, so that no handler resumes after the
// database has gone. A running import ends at its next safe point, as it
// does when the user closes the window. Dialogs that open on the way out
// are declined as well.
class SignalShutdown : public QObject
{
    Q_OBJECT
public:
    SignalShutdown(QWidget &mainWindow, platform::TerminationSignals &signalSource);

private:
    void closeProgram();

    QPointer<QWidget> mainWindow_;
    QTimer retry_;
};
