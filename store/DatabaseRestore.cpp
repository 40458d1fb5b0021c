#include "DatabaseRestore.h"

#include "Connection.h"
#include "DatabaseAddress.h"
#include "DatabaseError.h"
#include "EmbeddedEngine.h"
#include "FirebirdStatus.h"
#include "ServiceAttachment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store
{

namespace
{

// Opening the database is the engine's own test of whether another program
// holds it.
void requireNotInUse(const QString &databaseFile)
{
    if (!QFileInfo::exists(databaseFile))
        return;
    Connection probe;
    probe.open(databaseFile);
}

} // namespace

void DatabaseRestore::restoreInto(const QString &backupFile, const QString &newFile)
{
    if (!QFileInfo(backupFile).isFile())
        throw DatabaseError(
            QStringLiteral("There is no backup file \"%1\".").arg(QDir::toNativeSeparators(backupFile)));
    EmbeddedEngine::prepare();
    ServiceAttachment service(DatabaseAddress::localFile(newFile));
    service.startRestore(QFileInfo(backupFile).absoluteFilePath(), QFileInfo(newFile).absoluteFilePath());
    service.waitUntilDone();
}

QString DatabaseRestore::replace(const QString &backupFile, const QString &databaseFile)
{
    requireNotInUse(databaseFile);
    const QString restored = databaseFile + QStringLiteral(".restoring");
    QFile::remove(restored);
    try {
        restoreInto(backupFile, restored);
    } catch (...) {
        QFile::remove(restored);
        throw;
    }
    QString kept;
    if (QFileInfo::exists(databaseFile)) {
        kept = databaseFile + QStringLiteral(".before-restore-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        if (!QFile::rename(databaseFile, kept))
            throw DatabaseError(
                QStringLiteral("Cannot rename \"%1\"; the database is unchanged and the restored "
                               "copy is \"%2\".")
                    .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(restored)));
    }
    if (!QFile::rename(restored, databaseFile))
        throw DatabaseError(QStringLiteral("Cannot rename \"%1\" to \"%2\"; the old database is \"%3\".")
                                .arg(QDir::toNativeSeparators(restored),
                                     QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(kept)));
    return kept;
}

} // namespace store
