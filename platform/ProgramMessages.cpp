#include "ProgramMessages.h"

#include "LanguageEngine.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace platform
{
namespace
{

// Grouped by the part of the program that shows them. Keys are stable: the
// language files refer to them.
constexpr ProgramMessage Catalogue[] = {
    // Start-up and the database
    {"databaseInUse", "Cannot open the database file \"%1\": it is in use by another program. Close the "
                      "other program (for example another copy of QEV Data) and try again."},
    {"databaseMissing", "The database file \"%1\" is missing from the folder \"%2\". Put the program's "
                        "database file there, or restore it from a backup."},
    {"databaseNotWritable", "The database file \"%1\" cannot be read and written by the current user. Give "
                            "the user read and write permission on the file."},
    {"databaseDamaged", "The database file \"%1\" is damaged or is not a QEV Data database. Close the "
                        "program and restore the newest backup from the folder \"%2\" with the command "
                        "qev-data-restore (see the program's README)."},
    {"databaseWrongVersion", "The database file \"%1\" was made by another version of the Firebird "
                             "database engine, which this computer does not have. Open it on the computer "
                             "that made it, or restore the newest backup from the folder \"%2\" with the "
                             "command qev-data-restore."},
    {"databaseNotOpened", "Cannot open the database file \"%1\"."},
    {"databaseNotCreated", "Cannot make the new database file \"%1\": %2"},
    {"folderNotCreated", "Cannot make the folder \"%1\". Check that the disk is not full and that you may "
                         "write there."},
    {"fileNotRenamed", "Cannot rename the file \"%1\". Check that the disk is not full and that you may "
                       "write there."},
    // A database on a server
    {"settingsUnreadable", "Cannot read the database settings file \"%1\": %2"},
    {"settingsBadLine", "The database settings file \"%1\", line %2, is not understood: \"%3\". Each line "
                        "is \"server = host[/port]:path\", \"user = name\" or \"password = text\"."},
    {"settingsMissing", "The database settings file \"%1\" lacks the line \"%2 = ...\". Add it, or "
                        "remove the file to work on this computer's own database."},
    {"serverAddressInvalid",
     "\"%1\" in the database settings file \"%2\" names no database on a server. "
     "Write it as host[/port]:path, for example office-pc/3050:/srv/firebird/qev.fdb."},
    {"serverUnreachable", "Cannot reach the database server \"%1\". Check that the server computer is on "
                          "and its Firebird service runs, and the server named in \"%2\"."},
    {"serverLoginRefused", "The database server \"%2\" refused the user \"%1\". Check the user and the "
                           "password in \"%3\"."},
    {"serverDatabaseMissing", "The database server \"%2\" has no database \"%1\". Check the path in "
                              "\"%3\"."},
    {"serverDatabaseNotOpened", "Cannot open the database \"%1\" named in \"%2\"."},
    // Backups
    {"backupNotWritten", "The backup \"%1\" could not be written: %2"},
    {"backupFailed", "The database could not be backed up. Your data are unchanged and the program goes on "
                     "working, but without a new backup. Free some disk space, or check that you may write "
                     "to the backup folder.\n\n%1"},
    // Several computers on one database
    {"rowDeletedElsewhere", "This entry was deleted meanwhile, perhaps on another computer; your change was "
                            "not saved. Press F5 to refresh the lists and see what is stored now."},
    {"importBusy", "Another computer is storing an import in the same database and has not finished within "
                   "a minute. Press START again a little later; what was stored so far stays."},
};

} // namespace

std::span<const ProgramMessage> programMessages()
{
    return Catalogue;
}

QString programMessage(const char *key)
{
    for (const ProgramMessage &message : Catalogue) {
        if (std::strcmp(message.key, key) != 0)
            continue;
        if (const LanguageEngine *engine = LanguageEngine::application()) {
            const QString translated =
                engine->text(QLatin1String(ProgramMessagesSection), QLatin1String(message.key));
            if (!translated.isNull())
                return translated;
        }
        return QString::fromUtf8(message.english);
    }
    throw std::logic_error(std::string("platform::programMessage: unknown key ") + key);
}

} // namespace platform
