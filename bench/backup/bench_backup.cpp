// bench_backup [animals [readings [photo MB]]]
//
// Fills a database (by default 255 animals with 1000 readings and a photo
// of 5 MB each), then backs it up as the program does before an import,
// and prints how long the window's thread waited for the backup to begin,
// the longest time it served no event while the backup ran, how long the
// backup took and how large it is, and how long a restore of it takes.
#include "BackupSchedule.h"
#include "Connection.h"
#include "DatabaseRestore.h"
#include "SqlStatement.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace
{

void fill(store::Connection &connection, int animals, int readings, int photoMegabytes)
{
    store::SqlStatement::execute(
        connection.database(),
        QStringLiteral("execute block (animals integer = ?, readings integer = ?) as "
                       "declare i integer = 0; declare j integer; declare id integer; "
                       "begin while (i < animals) do begin "
                       "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, OPIS) values (3, :i, 'Dog ' || :i, "
                       "'A description of some length for every dog of the herd') returning IDOB into :id; "
                       "j = 0; while (j < readings) do begin "
                       "insert into WYNIKI (IDOB, DATACZAS, DANE1, DANE2, DANE3, DANE4, REZI1, REZC) values "
                       "(:id, dateadd(:j * 6 hour to timestamp '2020-01-01 07:00'), 0, 200 + mod(:j, 600), "
                       ":j * 17, 0, mod(:j, 2), 'comment ' || :j); j = j + 1; end "
                       "i = i + 1; end end"),
        {animals, readings}, QStringLiteral("filling"));
    QByteArray photo(photoMegabytes * 1024 * 1024, Qt::Uninitialized);
    for (int id = 1; id <= animals; ++id) {
        // Random bytes, as a JPEG's are to a compressor.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        store::SqlStatement::execute(connection.database(),
                                     QStringLiteral("update OBIEKTY set OBRAZEK = ? where IDOB = ?"),
                                     {photo, id}, QStringLiteral("photo"));
    }
}

// The longest time between two turns of the event loop, sampled by a
// timer that asks to run every millisecond.
class GapMeter : public QObject
{
public:
    GapMeter()
    {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void start()
    {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    qint64 stop()
    {
        timer_.stop();
        return std::max(longest_, clock_.elapsed());
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int animals = argc > 1 ? QByteArray(argv[1]).toInt() : 255;
    const int readings = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;
    const int photoMegabytes = argc > 3 ? QByteArray(argv[3]).toInt() : 5;

    TestDatabase db;
    QElapsedTimer clock;
    clock.start();
    fill(db.connection(), animals, readings, photoMegabytes);
    std::printf("database: %d animals x %d readings, %d MB photos: %.1f MB, filled in %.1f s\n", animals,
                readings, photoMegabytes, QFileInfo(db.filePath()).size() / 1048576.0,
                clock.elapsed() / 1000.0);

    BackupSchedule backups(db.connection().address());
    QString failure;
    backups.setFailureDisplay([&failure](const QString &message) { failure = message; });
    GapMeter gaps;
    QEventLoop ended;
    QObject::connect(&backups, &BackupSchedule::backupEnded, &ended, &QEventLoop::quit);

    // The same figure with nothing running, for the machine's own share.
    gaps.start();
    QTimer::singleShot(5000, &ended, &QEventLoop::quit);
    ended.exec();
    const qint64 idleGap = gaps.stop();

    gaps.start();
    clock.restart();
    backups.beforeImport();
    const qint64 untilSnapshot = clock.elapsed();
    if (backups.isRunning())
        ended.exec();
    const qint64 total = clock.elapsed();
    const qint64 longestGap = gaps.stop();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "backup failed: %s\n", qUtf8Printable(failure));
        return 1;
    }
    const QStringList files = QDir(backups.folder()).entryList({QStringLiteral("*.fbk")}, QDir::Files);
    const QString backup = QDir(backups.folder()).filePath(files.value(0));
    std::printf(
        "backup: %.1f MB in %.1f s (%.0f MB/s); the import waited %lld ms for it to begin; "
        "longest time the window's thread served no event: %lld ms (%lld ms in 5 s without a backup)\n",
        QFileInfo(backup).size() / 1048576.0, total / 1000.0,
        QFileInfo(backup).size() / 1048576.0 / (total / 1000.0), untilSnapshot, longestGap, idleGap);

    clock.restart();
    store::DatabaseRestore::restoreInto(backup, db.folder() + QStringLiteral("/restored.fb"));
    std::printf("restore: %.1f s\n", clock.elapsed() / 1000.0);
    return 0;
}
