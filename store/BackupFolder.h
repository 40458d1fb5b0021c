#pragma once

#include "DatabaseAddress.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace store
{

// The folder that holds a database's backups, "<name>-<yyyy-MM-dd-HHmmss>.fbk",
// of which the newest seven are kept.
class BackupFolder
{
public:
    static constexpr int kept = 7;

    // "backups" beside a database file of the user; for a server database,
    // "backups" in the user's data folder.
    static QString forDatabase(const DatabaseAddress &address);

    BackupFolder(const QString &path, const DatabaseAddress &address);

    QString path() const { return path_; }
    QString filePathFor(const QDateTime &when) const;
    // This database's backups, newest first.
    QStringList backups() const;
    std::optional<QDateTime> newestTime() const;
    // Removes all but the newest `kept` backups of this database.
    void removeOld() const;

private:
    QString path_;
    QString prefix_;
};

} // namespace store
