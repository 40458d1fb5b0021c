#pragma once

#include "DatabaseAddress.h"

#include <QByteArray>
#include <QString>

#include <ibase.h>

#include <vector>

namespace store
{

// One attachment to the engine's services manager, which runs backups and
// restores inside the engine: the embedded engine's for a file, the
// server's for a server database. Detached when it goes, which also ends a
// service that was not read to its end. Every call throws DatabaseError
// with the engine's message when the engine refuses it.
class ServiceAttachment
{
public:
    explicit ServiceAttachment(const DatabaseAddress &address);
    ~ServiceAttachment();
    ServiceAttachment(const ServiceAttachment &) = delete;
    ServiceAttachment &operator=(const ServiceAttachment &) = delete;

    // A backup whose bytes come back to this program through nextPiece().
    void startBackupToClient(const QString &databasePath);
    // The next piece of the backup, which may be empty while the engine is
    // still busy; false once the backup is complete.
    bool nextPiece(QByteArray &piece);

    // A restore of a backup file the engine reads into a new database file.
    void startRestore(const QString &backupFile, const QString &newDatabaseFile);
    // Reads the service's output until it has ended.
    void waitUntilDone();

private:
    void start(const std::string &request);
    void query(char item);

    isc_svc_handle handle_ = 0;
    // The largest answer a query may ask for.
    std::vector<char> buffer_ = std::vector<char>(65000);
};

} // namespace store
