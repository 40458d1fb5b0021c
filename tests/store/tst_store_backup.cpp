#include "BackupFolder.h"
#include "BackupJob.h"
#include "Connection.h"
#include "DatabaseBackup.h"
#include "DatabaseError.h"
#include "DatabaseRestore.h"
#include "SqlStatement.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace
{

const QDateTime noon(QDate(2025, 3, 14), QTime(12, 0, 0));

void execute(store::Connection &connection, const QString &sql, const QVariantList &params = {})
{
    store::SqlStatement::execute(connection.database(), sql, params, QStringLiteral("test"));
}

QList<QVariantList> rows(const QString &databaseFile, const QString &sql)
{
    store::Connection connection;
    connection.open(databaseFile);
    return store::SqlStatement::select(connection.database(), sql, {}, QStringLiteral("test")).rows;
}

// A herd with a photo, a mark, a comment and names in several scripts.
QByteArray fillHerd(store::Connection &connection)
{
    QByteArray photo(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = char((i * 7919) % 251);
    execute(connection,
            "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, OPIS, REZI2, OBRAZEK) "
            "values (100, 3, 1, 'Łatka', 'Żółć – Жучка', 1, ?)",
            {photo});
    execute(connection, "insert into WYNIKI (IDOB, DATACZAS, DANE2, DANE3, REZI1, REZC) "
                        "values (100, '2025-03-01 07:30:00', 512, 77, 1, 'peak')");
    return photo;
}

QString backupInto(const QString &databaseFile, const QString &folder, const QDateTime &when)
{
    const store::DatabaseAddress address = store::DatabaseAddress::localFile(databaseFile);
    const std::atomic<bool> stop{false};
    return store::DatabaseBackup::toFolder(address, store::BackupFolder(folder, address), when, {}, stop);
}

} // namespace

class TestStoreBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupRestoresEveryRowPhotoMarkAndComment();
    void backupHoldsTheDatabaseAsItWasWhenItBegan();
    void keepsTheNewestSevenOfThisDatabase();
    void failingBackupNamesTheFolderAndLeavesNoFile_data();
    void failingBackupNamesTheFolderAndLeavesNoFile();
    void backupOfAMissingDatabaseFails();
    void stoppedJobLeavesNoFile();
    void restoreCommandKeepsTheReplacedDatabase();
    void restoreRefusesADatabaseInUse();
};

void TestStoreBackup::backupRestoresEveryRowPhotoMarkAndComment()
{
    TestDatabase db;
    const QByteArray photo = fillHerd(db.connection());
    const QString backup = backupInto(db.filePath(), db.folder() + QStringLiteral("/backups"), noon);
    QCOMPARE(backup, db.folder() + QStringLiteral("/backups/ZRVbase-2025-03-14-120000.fbk"));

    const QString restored = db.folder() + QStringLiteral("/restored.fb");
    store::DatabaseRestore::restoreInto(backup, restored);
    QCOMPARE(rows(restored, "select IDOB, NAZWA_DEV, OPIS, REZI2, OBRAZEK from OBIEKTY"),
             (QList<QVariantList>{{100, "Łatka", "Żółć – Жучка", 1, photo}}));
    QCOMPARE(rows(restored, "select cast(DATACZAS as varchar(24)), DANE2, DANE3, REZI1, REZC from WYNIKI"),
             (QList<QVariantList>{{"2025-03-01 07:30:00.0000", 512.0, 77, 1, "peak"}}));
    QCOMPARE(
        rows(restored, "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'P_'"),
        (QList<QVariantList>{{6}}));
}

// The import writes while the backup runs; the backup must be the
// database from before.
void TestStoreBackup::backupHoldsTheDatabaseAsItWasWhenItBegan()
{
    TestDatabase db;
    fillHerd(db.connection());
    const store::DatabaseAddress address = store::DatabaseAddress::localFile(db.filePath());
    const std::atomic<bool> stop{false};
    int startedCalls = 0;
    const auto whenStarted = [&] {
        ++startedCalls;
        execute(db.connection(), "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV) values (3, 2, 'Later')");
    };
    const QString backup = store::DatabaseBackup::toFolder(address, store::BackupFolder(db.folder(), address),
                                                           noon, whenStarted, stop);
    QCOMPARE(startedCalls, 1);
    const QString restored = db.folder() + QStringLiteral("/restored.fb");
    store::DatabaseRestore::restoreInto(backup, restored);
    QCOMPARE(rows(restored, "select NAZWA_DEV from OBIEKTY"), (QList<QVariantList>{{"Łatka"}}));
}

void TestStoreBackup::keepsTheNewestSevenOfThisDatabase()
{
    TestDatabase db;
    const QString folder = db.folder() + QStringLiteral("/backups");
    QDir().mkpath(folder);
    // Older backups of this database, and files that are not its backups.
    const QStringList others{"ZRVbase-2025-03-01-000000.fbk.partial", "office-qev-2025-03-01-000000.fbk",
                             "ZRVbase-notes.txt"};
    for (int day = 1; day <= 9; ++day)
        QFile(folder + QStringLiteral("/ZRVbase-2025-03-%1-080000.fbk").arg(day, 2, 10, QChar(u'0')))
            .open(QIODevice::WriteOnly);
    for (const QString &other : others)
        QFile(folder + u'/' + other).open(QIODevice::WriteOnly);

    backupInto(db.filePath(), folder, noon);

    const store::BackupFolder backups(folder, db.connection().address());
    QStringList kept;
    for (const QString &file : backups.backups())
        kept.append(QFileInfo(file).fileName());
    QCOMPARE(kept, (QStringList{"ZRVbase-2025-03-14-120000.fbk", "ZRVbase-2025-03-09-080000.fbk",
                                "ZRVbase-2025-03-08-080000.fbk", "ZRVbase-2025-03-07-080000.fbk",
                                "ZRVbase-2025-03-06-080000.fbk", "ZRVbase-2025-03-05-080000.fbk",
                                "ZRVbase-2025-03-04-080000.fbk"}));
    QCOMPARE(backups.newestTime(), noon);
    for (const QString &other : others)
        QVERIFY2(QFile::exists(folder + u'/' + other), qPrintable(other));
}

void TestStoreBackup::failingBackupNamesTheFolderAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder not writable") << "folder is a file";
    QTest::newRow("disk full") << "disk full";
}

void TestStoreBackup::failingBackupNamesTheFolderAndLeavesNoFile()
{
    QFETCH(QString, fault);
    TestDatabase db;
    fillHerd(db.connection());
    const QString folder = db.folder() + QStringLiteral("/backups");
    const store::DatabaseAddress address = db.connection().address();
    const std::atomic<bool> stop{false};
    try {
        if (fault == QLatin1String("disk full")) {
            // /dev/full refuses every write with "No space left on device".
            QFile full(QStringLiteral("/dev/full"));
            QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            store::DatabaseBackup::write(address, full, {}, stop);
        } else {
            QFile(folder).open(QIODevice::WriteOnly);
            backupInto(db.filePath(), folder, noon);
        }
        QFAIL("no error");
    } catch (const store::DatabaseError &error) {
        const QString expected =
            fault == QLatin1String("disk full") ? QStringLiteral("No space left") : folder;
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
    QCOMPARE(QDir(db.folder()).entryList({QStringLiteral("*.fbk*")}, QDir::Files), QStringList());
    // The database goes on working.
    execute(db.connection(), "update OBIEKTY set OPIS = 'still here'");
}

void TestStoreBackup::backupOfAMissingDatabaseFails()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(store::DatabaseError,
                             backupInto(dir.filePath(QStringLiteral("none.fb")), dir.path(), noon));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestStoreBackup::stoppedJobLeavesNoFile()
{
    TestDatabase db;
    fillHerd(db.connection());
    const QString folder = db.folder() + QStringLiteral("/backups");
    {
        store::BackupJob job(db.connection().address(),
                             store::BackupFolder(folder, db.connection().address()), noon);
        job.start();
        QVERIFY(job.isRunning());
    }
    QStringList left = QDir(folder).entryList(QDir::Files);
    // The job may have been quick enough to finish: then its file is whole.
    if (!left.isEmpty()) {
        QCOMPARE(left, QStringList{"ZRVbase-2025-03-14-120000.fbk"});
        store::DatabaseRestore::restoreInto(folder + u'/' + left.first(),
                                            db.folder() + QStringLiteral("/r.fb"));
    }

    store::BackupJob job(db.connection().address(), store::BackupFolder(folder, db.connection().address()),
                         noon);
    QSignalSpy snapshot(&job, &store::BackupJob::snapshotReady);
    QSignalSpy succeeded(&job, &store::BackupJob::succeeded);
    job.start();
    QVERIFY(succeeded.wait(30000));
    QCOMPARE(snapshot.size(), 1);
    QCOMPARE(succeeded.first().first().toString(), folder + QStringLiteral("/ZRVbase-2025-03-14-120000.fbk"));
}

// What the README tells the user to run.
void TestStoreBackup::restoreCommandKeepsTheReplacedDatabase()
{
    TestDatabase db;
    const QByteArray photo = fillHerd(db.connection());
    const QString backup = backupInto(db.filePath(), db.folder() + QStringLiteral("/backups"), noon);
    execute(db.connection(), "delete from WYNIKI");
    execute(db.connection(), "delete from OBIEKTY");
    db.connection().close();

    QProcess restore;
    restore.start(QStringLiteral(QEV_RESTORE_COMMAND), {backup, db.filePath()});
    QVERIFY(restore.waitForFinished(60000));
    const QString said = QString::fromUtf8(restore.readAllStandardOutput() + restore.readAllStandardError());
    QVERIFY2(restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0, qPrintable(said));
    QCOMPARE(rows(db.filePath(), "select NAZWA_DEV, OBRAZEK from OBIEKTY"),
             (QList<QVariantList>{{"Łatka", photo}}));
    const QStringList kept = QDir(db.folder()).entryList({QStringLiteral("ZRVbase.fb.before-restore-*")});
    QCOMPARE(kept.size(), 1);
    QVERIFY2(said.contains(kept.first()), qPrintable(said));
    QCOMPARE(rows(db.folder() + u'/' + kept.first(), "select count(*) from OBIEKTY"),
             (QList<QVariantList>{{0}}));

    // Without arguments it lists the backups of the program's database.
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), db.folder() + QStringLiteral("/data"));
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral(QEV_RESTORE_COMMAND), {});
    QVERIFY(list.waitForFinished(60000));
    QCOMPARE(list.exitCode(), 0);
}

void TestStoreBackup::restoreRefusesADatabaseInUse()
{
    TestDatabase db;
    fillHerd(db.connection());
    const QString backup = backupInto(db.filePath(), db.folder(), noon);
    QProcess restore;
    restore.start(QStringLiteral(QEV_RESTORE_COMMAND), {backup, db.filePath()});
    QVERIFY(restore.waitForFinished(60000));
    QCOMPARE(restore.exitCode(), 1);
    QVERIFY(QString::fromUtf8(restore.readAllStandardError()).contains(QStringLiteral("in use")));
    QCOMPARE(QDir(db.folder()).entryList({QStringLiteral("ZRVbase.fb.*")}), QStringList());
    execute(db.connection(), "update OBIEKTY set OPIS = 'still here'");
}

QTEST_GUILESS_MAIN(TestStoreBackup)
#include "tst_store_backup.moc"
