#include "SignalShutdown.h"

#include "TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QWidget>

namespace
{

// How often the shutdown looks again while dialogs unwind.
constexpr int RetryInterval = 20;

// Declines the topmost pop-up or modal window; true when there was one.
bool declineTopWindow()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
    return true;
}

} // namespace

SignalShutdown::SignalShutdown(QWidget &mainWindow, platform::TerminationSignals &signalSource)
    : mainWindow_(&mainWindow)
{
    retry_.setInterval(RetryInterval);
    connect(&retry_, &QTimer::timeout, this, &SignalShutdown::closeProgram);
    connect(&signalSource, &platform::TerminationSignals::received, this, [this] {
        if (!retry_.isActive()) {
            retry_.start();
            closeProgram();
        }
    });
}

// Runs until the program has ended: a message shown on the way out (an
// error while closing, say) would otherwise wait for a user who has left;
// it is in the log all the same.
void SignalShutdown::closeProgram()
{
    const bool dialogLoopOnStack = QThread::currentThread()->loopLevel() > 1;
    if (declineTopWindow() || dialogLoopOnStack)
        return;
    if (mainWindow_ && mainWindow_->isVisible())
        mainWindow_->close();
}
