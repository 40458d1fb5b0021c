#include "BackupSchedule.h"

#include "BackupFolder.h"
#include "BackupJob.h"
#include "ProgramMessages.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace
{

constexpr int checkIntervalMilliseconds = 60 * 60 * 1000;

// Not modal: an import that is running goes on while the message is shown.
void showFailureWindow(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), message,
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setObjectName(QStringLiteral("BackupFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace

BackupSchedule::BackupSchedule(const store::DatabaseAddress &address, QObject *parent)
    : QObject(parent), address_(address), folder_(store::BackupFolder::forDatabase(address)),
      clock_([] { return QDateTime::currentDateTime(); }), showFailure_(showFailureWindow),
      dailyCheck_(new QTimer(this))
{
    dailyCheck_->setInterval(checkIntervalMilliseconds);
    connect(dailyCheck_, &QTimer::timeout, this, &BackupSchedule::backUpIfDue);
    dailyCheck_->start();
}

BackupSchedule::~BackupSchedule() = default;

bool BackupSchedule::isRunning() const
{
    return job_ && job_->isRunning();
}

QString BackupSchedule::folder() const
{
    return folder_;
}

void BackupSchedule::beforeImport()
{
    if (isRunning())
        return;
    start();
    if (job_->snapshotTaken() || !job_->isRunning())
        return;
    QEventLoop loop;
    connect(job_.get(), &store::BackupJob::snapshotReady, &loop, &QEventLoop::quit);
    connect(this, &BackupSchedule::backupEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(snapshotWaitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void BackupSchedule::backUpIfDue()
{
    if (isRunning())
        return;
    const store::BackupFolder backups(folder_, address_);
    const std::optional<QDateTime> newest = backups.newestTime();
    if (newest && newest->secsTo(clock_()) < hoursBetweenBackups * 3600)
        return;
    start();
}

void BackupSchedule::start()
{
    job_ = std::make_unique<store::BackupJob>(address_, store::BackupFolder(folder_, address_), clock_());
    connect(job_.get(), &store::BackupJob::succeeded, this, [this] {
        failureSaid_ = false;
        emit backupEnded();
    });
    connect(job_.get(), &store::BackupJob::failed, this, [this](const QString &reason) {
        reportFailure(reason);
        emit backupEnded();
    });
    job_->start();
}

void BackupSchedule::reportFailure(const QString &reason)
{
    qWarning("The database backup failed: %s", qUtf8Printable(reason));
    if (failureSaid_)
        return;
    failureSaid_ = true;
    showFailure_(platform::programMessage("backupFailed").arg(reason));
}
