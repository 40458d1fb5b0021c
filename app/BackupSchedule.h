#pragma once

#include "DatabaseAddress.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace store
{
class BackupJob;
} // namespace store

// When the program backs up its database: before each import, and
// otherwise at most once a day (at start-up, and on a timer for a program
// left running). The backups go into the database's backup folder, of which
// the newest seven are kept. A backup runs beside the window and never
// stops an import; one that fails is said once, and then again only after
// a backup has succeeded meanwhile.
class BackupSchedule : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    using FailureDisplay = std::function<void(const QString &message)>;

    static constexpr int hoursBetweenBackups = 24;
    // The longest an import waits for the engine to begin its backup.
    static constexpr int snapshotWaitMilliseconds = 10000;

    BackupSchedule(const store::DatabaseAddress &address, QObject *parent = nullptr);
    ~BackupSchedule() override;

    // Starts a backup unless one is running, and returns once the engine
    // has begun it (the window's events are served meanwhile), so that the
    // backup holds the database as it was before the import.
    void beforeImport();
    // Starts a backup when the newest one is a day old or there is none.
    void backUpIfDue();

    bool isRunning() const;
    QString folder() const;

    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setFailureDisplay(FailureDisplay display) { showFailure_ = std::move(display); }

signals:
    // For tests and benchmarks: a backup has ended, well or not.
    void backupEnded();

private:
    void start();
    void reportFailure(const QString &reason);

    store::DatabaseAddress address_;
    QString folder_;
    Clock clock_;
    FailureDisplay showFailure_;
    std::unique_ptr<store::BackupJob> job_;
    QTimer *dailyCheck_;
    bool failureSaid_ = false;
};
