// The program exactly as its entry builds it, but START is pressed as soon
// as the main window has started up: the termination tests need an import
// running in a process of its own, and the program takes no commands.
#include "ProgramFont.h"
#include "QevApplication.h"
#include "QevProgram.h"

#include <QPushButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QevApplication application(argc, argv);
    QevApplication::setApplicationName(QStringLiteral("QEV_Data"));
    QevApplication::setFont(programFont(12));
    QevProgram program;
    QTimer::singleShot(0, program.mainWindow().ButtonConnect, &QPushButton::click);
    return program.run();
}
