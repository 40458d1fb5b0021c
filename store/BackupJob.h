#pragma once

#include "BackupFolder.h"
#include "DatabaseAddress.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <thread>

namespace store
{

// One backup on a thread of its own, so that the window goes on while the
// engine writes it. Its signals arrive on the thread that owns the job.
// Going away stops a backup that is not complete and waits for its thread;
// the unfinished file is removed.
class BackupJob : public QObject
{
    Q_OBJECT

public:
    BackupJob(const DatabaseAddress &address, const BackupFolder &folder, const QDateTime &when,
              QObject *parent = nullptr);
    ~BackupJob() override;
    BackupJob(const BackupJob &) = delete;
    BackupJob &operator=(const BackupJob &) = delete;

    void start();
    bool isRunning() const { return running_; }
    // The engine has begun: changes committed from now on are not in it.
    bool snapshotTaken() const { return snapshotTaken_; }

signals:
    void snapshotReady();
    // The backup file, or the reason it could not be made.
    void succeeded(const QString &file);
    void failed(const QString &reason);

private:
    void run();

    DatabaseAddress address_;
    BackupFolder folder_;
    QDateTime when_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> snapshotTaken_{false};
};

} // namespace store
