#pragma once

#include "DatabaseAddress.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

namespace store
{

class BackupFolder;

// The engine's own backup of a database (what gbak makes), taken through
// the services manager of the client library: the embedded engine's for a
// file, the server's for a server database. The backup is streamed to this
// program, so that a server's database is backed up on the user's PC.
//
// The backup is the database as it stood when the engine started it; the
// program may go on reading and writing meanwhile.
class DatabaseBackup
{
public:
    // Called once, from the calling thread, when the engine has begun the
    // backup: changes committed after that are not in it.
    using StartedCallback = std::function<void()>;

    // Writes the backup to `out`. For a file, EmbeddedEngine::prepare() must
    // have run in this process. Returns false when `stop` was set before
    // the backup was complete. Throws DatabaseError when the engine or the
    // device fails.
    static bool write(const DatabaseAddress &address, QIODevice &out, const StartedCallback &started,
                      const std::atomic<bool> &stop);

    // Writes a backup into the folder under the name of `when`, then
    // removes the oldest beyond the seven kept. The file appears only once
    // complete. Returns its path, or an empty string when stopped. Throws
    // DatabaseError naming the folder or the file when it fails.
    static QString toFolder(const DatabaseAddress &address, const BackupFolder &folder, const QDateTime &when,
                            const StartedCallback &started, const std::atomic<bool> &stop);
};

} // namespace store
