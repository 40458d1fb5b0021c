#include "QevApplication.h"

#include "LocalTimeZone.h"
#include "ProgramMessages.h"

#include <QMessageBox>

#include <exception>

namespace
{

void showInMessageBox(const QString &message)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
}

QevApplication::ErrorDisplay &errorDisplay()
{
    static QevApplication::ErrorDisplay display = showInMessageBox;
    return display;
}

} // namespace

QevApplication::QevApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    pinLocalTimeZone();
}

void QevApplication::setErrorDisplay(ErrorDisplay display)
{
    errorDisplay() = display ? std::move(display) : ErrorDisplay(showInMessageBox);
}

void QevApplication::showError(const QString &message)
{
    // Every error also goes to the log. The message box runs an event loop
    // of its own; an error raised by an event it delivers (a repaint behind
    // the box, say) must not open a second box on top of the first.
    static bool showing = false;
    qWarning("%s", qUtf8Printable(message));
    if (showing)
        return;
    showing = true;
    errorDisplay()(message);
    showing = false;
}

bool QevApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    } catch (...) {
        showError(platform::programMessage("unexpectedError"));
    }
    return false;
}
