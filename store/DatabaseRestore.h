#pragma once

#include <QString>

namespace store
{

// Puts a backup back as the user's database file, through the embedded
// engine's services manager (what "gbak -c" does). The backup is restored
// into a new file beside the database first; only a complete restore
// replaces the database, whose old file is kept beside it as
// "<name>.before-restore-<yyyy-MM-dd-HHmmss>".
class DatabaseRestore
{
public:
    // Returns the path the old file was kept under (empty when there was
    // none). Throws DatabaseError when the backup cannot be restored or the
    // database is in use; the database is then unchanged.
    static QString replace(const QString &backupFile, const QString &databaseFile);

    // Restores a backup into a new file that must not exist yet.
    static void restoreInto(const QString &backupFile, const QString &newFile);
};

} // namespace store
