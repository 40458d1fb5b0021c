#include "DatabaseBackup.h"

#include "BackupFolder.h"
#include "DatabaseError.h"
#include "ProgramMessages.h"
#include "ServiceAttachment.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace store
{

bool DatabaseBackup::write(const DatabaseAddress &address, QIODevice &out, const StartedCallback &started,
                           const std::atomic<bool> &stop)
{
    ServiceAttachment service(address);
    service.startBackupToClient(address.path);
    bool first = true;
    QByteArray piece;
    while (service.nextPiece(piece)) {
        if (stop)
            return false;
        if (first && !piece.isEmpty()) {
            first = false;
            if (started)
                started();
        }
        if (out.write(piece) != piece.size())
            throw DatabaseError(out.errorString());
    }
    return true;
}

QString DatabaseBackup::toFolder(const DatabaseAddress &address, const BackupFolder &folder,
                                 const QDateTime &when, const StartedCallback &started,
                                 const std::atomic<bool> &stop)
{
    if (!QDir().mkpath(folder.path()) || !QFileInfo(folder.path()).isDir())
        throw DatabaseError(
            platform::programMessage("folderNotCreated").arg(QDir::toNativeSeparators(folder.path())));
    const QString file = folder.filePathFor(when);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw DatabaseError(platform::programMessage("backupNotWritten")
                                .arg(QDir::toNativeSeparators(file), out.errorString()));
    try {
        if (!write(address, out, started, stop))
            return {};
    } catch (const DatabaseError &error) {
        throw DatabaseError(platform::programMessage("backupNotWritten")
                                .arg(QDir::toNativeSeparators(file), error.message()));
    }
    if (!out.commit())
        throw DatabaseError(platform::programMessage("backupNotWritten")
                                .arg(QDir::toNativeSeparators(file), out.errorString()));
    folder.removeOld();
    return file;
}

} // namespace store
