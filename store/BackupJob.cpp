#include "BackupJob.h"

#include "DatabaseBackup.h"
#include "DatabaseError.h"

namespace store
{

BackupJob::BackupJob(const DatabaseAddress &address, const BackupFolder &folder, const QDateTime &when,
                     QObject *parent)
    : QObject(parent), address_(address), folder_(folder), when_(when)
{
}

BackupJob::~BackupJob()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void BackupJob::start()
{
    if (running_ || thread_.joinable())
        return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void BackupJob::run()
{
    const auto started = [this] {
        snapshotTaken_ = true;
        QMetaObject::invokeMethod(this, &BackupJob::snapshotReady, Qt::QueuedConnection);
    };
    QString file;
    QString reason;
    try {
        file = DatabaseBackup::toFolder(address_, folder_, when_, started, stop_);
    } catch (const DatabaseError &error) {
        reason = error.message();
    }
    running_ = false;
    if (!reason.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
    else if (!file.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, file] { emit succeeded(file); }, Qt::QueuedConnection);
}

} // namespace store
