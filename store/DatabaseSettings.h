#pragma once

#include "DatabaseAddress.h"

#include <optional>

namespace store
{

// The user's choice of database, kept in a small text file in the user's
// configuration folder ("database.conf"):
//
//     # The kennel's database on the office PC
//     server = office-pc/3050:/srv/firebird/qev.fdb
//     user = KENNEL
//     password = secret
//
// One "name = value" a line; blank lines and lines starting with "#" are
// ignored. Without the file the program works on its own database file.
class DatabaseSettings
{
public:
    // $XDG_CONFIG_HOME/QEV_Data/database.conf, usually
    // ~/.config/QEV_Data/database.conf.
    static QString defaultFilePath();

    // The server database the file names, or nothing when there is no file.
    // Throws DatabaseError naming the file and the line when the file cannot
    // be read, names an unknown setting, or lacks one.
    static std::optional<DatabaseAddress> load(const QString &filePath);
};

} // namespace store
