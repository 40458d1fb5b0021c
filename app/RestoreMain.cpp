// qev-data-restore: puts a backup back as the user's database.
//
//   qev-data-restore                 lists the backups of the user's database
//   qev-data-restore <backup.fbk>    restores one of them
//   qev-data-restore <backup.fbk> <database file>
//
// The database the program would open is the default: the program folder's
// own file when it has one, else the user's. The old file is kept beside it.
#include "BackupFolder.h"
#include "DatabaseError.h"
#include "DatabaseLocation.h"
#include "DatabaseRestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdlib>

namespace
{

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString programDatabaseFile()
{
    return store::DatabaseLocation::choose(QCoreApplication::applicationDirPath(),
                                           store::DatabaseLocation::userDataFolder())
        .file;
}

int listBackups(const QString &databaseFile)
{
    const store::DatabaseAddress address = store::DatabaseAddress::localFile(databaseFile);
    const store::BackupFolder folder(store::BackupFolder::forDatabase(address), address);
    out() << "Database: " << QDir::toNativeSeparators(databaseFile) << "\n";
    const QStringList backups = folder.backups();
    if (backups.isEmpty()) {
        out() << "No backups in " << QDir::toNativeSeparators(folder.path()) << "\n";
        return 0;
    }
    out() << "Backups, newest first:\n";
    for (const QString &backup : backups)
        out() << "  " << QDir::toNativeSeparators(backup) << "\n";
    out() << "Restore one with: qev-data-restore <backup>\n";
    return 0;
}

int restore(const QString &backupFile, const QString &databaseFile)
{
    const QString kept = store::DatabaseRestore::replace(backupFile, databaseFile);
    out() << "Restored " << QDir::toNativeSeparators(backupFile) << "\n     as "
          << QDir::toNativeSeparators(databaseFile) << "\n";
    if (!kept.isEmpty())
        out() << "The database it replaced is kept as " << QDir::toNativeSeparators(kept) << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() > 2 || arguments.contains(QStringLiteral("--help"))) {
        err() << "Usage: qev-data-restore [<backup.fbk> [<database file>]]\n"
                 "Without arguments, lists the backups of QEV Data's database.\n"
                 "Close QEV Data before restoring.\n";
        return arguments.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const QString databaseFile =
        arguments.size() == 2 ? QFileInfo(arguments.at(1)).absoluteFilePath() : programDatabaseFile();
    int result = 1;
    try {
        result = arguments.isEmpty() ? listBackups(databaseFile) : restore(arguments.at(0), databaseFile);
    } catch (const store::DatabaseError &error) {
        err() << error.message() << "\n";
    }
    // The engine's threads may still be ending when main() returns, and
    // the client library unloads the engine at exit under them. Everything
    // is written and renamed by now: end at once.
    out().flush();
    err().flush();
    std::_Exit(result);
}
