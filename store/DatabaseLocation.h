#pragma once

#include "DatabaseAddress.h"

#include <QString>

namespace store
{

// Where the program keeps its own database file, "ZRVbase.fb".
//
// A program folder that holds a database file it may write keeps using it:
// the build tree, or a copy of the program a user keeps in a folder of his
// own. An installed program never writes into its program folder: its
// database is the user's, in the user's data folder, made there on the
// first start as a copy of the database file that came in the program
// folder, or from the schema when none came.
class DatabaseLocation
{
public:
    static constexpr const char *fileName = "ZRVbase.fb";

    // What the rule decided.
    struct Choice {
        enum class Source {
            ProgramFolder,       // the program folder's own file, used in place
            UserFolder,          // the user's file, already there
            CopyOfProgramFolder, // the user's file, to be copied from the program folder's
            FromSchema           // the user's file, to be made from the schema
        };
        QString file;
        Source source;
    };

    // $XDG_DATA_HOME/QEV_Data, usually ~/.local/share/QEV_Data.
    static QString userDataFolder();

    // The rule alone: looks at the files, changes nothing.
    static Choice choose(const QString &programFolder, const QString &userDataFolder);

    // Chooses, makes the user's file when it is missing, and returns the
    // file to open. Throws DatabaseError naming the file when it cannot be
    // made.
    static QString prepare(const QString &programFolder, const QString &userDataFolder);

    // The program's database: the server database the user's settings file
    // names, or else the file the rule above gives, made when missing.
    static DatabaseAddress programDatabase(const QString &programFolder);
};

} // namespace store
