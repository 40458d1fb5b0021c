// The program entry: the application object, the windows, the message loop.
#include "ProgramFont.h"
#include "QevApplication.h"
#include "QevProgram.h"

int main(int argc, char *argv[])
{
    QevApplication application(argc, argv);
    QevApplication::setApplicationName(QStringLiteral("QEV_Data"));
    QevApplication::setApplicationDisplayName(QStringLiteral("QEV Data"));
    QevApplication::setFont(programFont(12));
    QevProgram program;
    return program.run();
}
