// A database on a Firebird server, as several PCs of a kennel share it.
#include "BackupFolder.h"
#include "Connection.h"
#include "DatabaseBackup.h"
#include "DatabaseError.h"
#include "DatabaseRestore.h"
#include "Dataset.h"
#include "ObjectImport.h"
#include "SqlStatement.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <thread>

namespace
{

QList<QVariantList> rows(store::Connection &connection, const QString &sql, const QVariantList &params = {})
{
    return store::SqlStatement::select(connection.database(), sql, params, QStringLiteral("test")).rows;
}

void execute(store::Connection &connection, const QString &sql, const QVariantList &params = {})
{
    store::SqlStatement::execute(connection.database(), sql, params, QStringLiteral("test"));
}

struct Dog {
    int slot;
    QString name;
    int readings;
};

// What an import stores of each object of an instrument, through a
// connection of its own, with a pause after each object as the
// instrument's line makes.
void importHerd(const store::DatabaseAddress &address, const QList<Dog> &herd)
{
    store::Connection connection;
    connection.open(address);
    store::ObjectImport import(connection);
    for (const Dog &dog : herd) {
        store::InstrumentObject object{3, dog.slot, dog.name, {}, {}};
        for (int r = 0; r < dog.readings; ++r)
            object.readings.append(
                {QDateTime(QDate(2025, 1, 1), QTime(7, 0)).addSecs(r * 3600), qint16(200 + r), quint32(r)});
        import.store(object);
        QThread::msleep(5);
    }
}

} // namespace

class TestStoreServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectionGoesThroughTheServer();
    void failuresNameTheServerAndTheSettings_data();
    void failuresNameTheServerAndTheSettings();
    void eachSeesTheOthersCommittedChangesAfterARefresh();
    void editOfARowTheOtherDeletedIsAClearError();
    void twoImportsAtOnceStoreEachReadingOnce();
    void backupOfTheServerDatabaseIsKeptOnThisPc();
};

void TestStoreServer::initTestCase()
{
    QVERIFY(testsUseServer());
    qputenv("XDG_DATA_HOME", TestServer::instance().dataFolder().toUtf8() + "/../home-data");
}

void TestStoreServer::connectionGoesThroughTheServer()
{
    TestDatabase db;
    QCOMPARE(rows(db.connection(), "select trim(MON$REMOTE_PROTOCOL) from MON$ATTACHMENTS "
                                   "where MON$ATTACHMENT_ID = current_connection"),
             (QList<QVariantList>{{"TCPv4"}}));
    QCOMPARE(db.connection().databaseFile(), TestServer::instance().server() + u':' + db.filePath());
}

void TestStoreServer::failuresNameTheServerAndTheSettings_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("no server there") << "port"
                                     << "Cannot reach the database server";
    QTest::newRow("wrong password") << "password"
                                    << "refused the user \"SYSDBA\"";
    QTest::newRow("no such database") << "path"
                                      << "has no database";
}

void TestStoreServer::failuresNameTheServerAndTheSettings()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    TestDatabase db;
    store::DatabaseAddress address = db.address();
    address.settingsFile = QStringLiteral("/home/breeder/.config/QEV_Data/database.conf");
    if (fault == QLatin1String("port")) {
        QTcpServer unused;
        QVERIFY(unused.listen(QHostAddress::LocalHost));
        address.server = QStringLiteral("127.0.0.1/%1").arg(unused.serverPort());
        unused.close();
    } else if (fault == QLatin1String("password")) {
        address.password = QStringLiteral("wrong");
    } else {
        address.path += QStringLiteral(".missing");
    }
    store::Connection connection;
    try {
        connection.open(address);
        QFAIL("no error");
    } catch (const store::DatabaseError &error) {
        QVERIFY2(error.message().contains(said), qPrintable(error.message()));
        QVERIFY2(error.message().contains(address.settingsFile), qPrintable(error.message()));
    }
    QVERIFY(!connection.isOpen());
}

void TestStoreServer::eachSeesTheOthersCommittedChangesAfterARefresh()
{
    TestDatabase db;
    store::Connection other;
    other.open(db.address());
    store::Dataset here(db.connection());
    here.setSql(QStringLiteral("select * from OBIEKTY where IDDEV = :IDdev order by IDO_INDEV"));
    here.setParam(QStringLiteral("IDDEV"), 3);
    here.open();
    QCOMPARE(here.recordCount(), 0);

    execute(other, "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV) values (3, 1, 'Azor')");
    QCOMPARE(here.recordCount(), 0);
    here.open();
    QCOMPARE(here.recordCount(), 1);

    here.edit();
    here.setValue(QStringLiteral("OPIS"), QStringLiteral("calm"));
    here.post();
    QCOMPARE(rows(other, "select OPIS from OBIEKTY"), (QList<QVariantList>{{"calm"}}));
}

void TestStoreServer::editOfARowTheOtherDeletedIsAClearError()
{
    TestDatabase db;
    execute(db.connection(), "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV) values (3, 1, 'Azor')");
    store::Dataset here(db.connection());
    here.setSql(QStringLiteral("select * from OBIEKTY where IDDEV = :IDdev"));
    here.setParam(QStringLiteral("IDDEV"), 3);
    here.open();
    store::Connection other;
    other.open(db.address());
    execute(other, "delete from OBIEKTY");

    here.edit();
    here.setValue(QStringLiteral("OPIS"), QStringLiteral("lost"));
    try {
        here.post();
        QFAIL("no error");
    } catch (const store::DatabaseError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("deleted meanwhile")), qPrintable(error.message()));
    }
    QCOMPARE(rows(other, "select count(*) from OBIEKTY"), (QList<QVariantList>{{0}}));
    here.open();
    QCOMPARE(here.recordCount(), 0);
}

// Two PCs press START at once on two instruments that share some slots and
// names: each animal is stored once, each reading once, none is lost.
void TestStoreServer::twoImportsAtOnceStoreEachReadingOnce()
{
    TestDatabase db;
    QList<Dog> first, second;
    for (int slot = 0; slot < 12; ++slot) {
        first.append({slot, QStringLiteral("Dog %1").arg(slot), 40});
        // The second instrument holds the same dogs with more readings, and
        // two of its own.
        second.append({slot, QStringLiteral("Dog %1").arg(slot), 60});
    }
    second.append({20, QStringLiteral("Only here"), 5});
    second.prepend({21, QStringLiteral("Also only here"), 5});
    std::thread pcOne([&] { importHerd(db.address(), first); });
    std::thread pcTwo([&] { importHerd(db.address(), second); });
    pcOne.join();
    pcTwo.join();

    QCOMPARE(rows(db.connection(), "select count(*), count(distinct IDO_INDEV) from OBIEKTY"),
             (QList<QVariantList>{{14, 14}}));
    QCOMPARE(rows(db.connection(),
                  "select count(*) from (select distinct IDOB, DATACZAS, DANE2, DANE3 from WYNIKI)"),
             (QList<QVariantList>{{12 * 60 + 2 * 5}}));
    QCOMPARE(rows(db.connection(), "select count(*) from WYNIKI"), (QList<QVariantList>{{12 * 60 + 2 * 5}}));
}

void TestStoreServer::backupOfTheServerDatabaseIsKeptOnThisPc()
{
    TestDatabase db;
    execute(db.connection(),
            "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, OBRAZEK) values (3, 1, 'Azor', ?)",
            {QByteArray(200000, 'j')});
    const store::DatabaseAddress address = db.connection().address();
    const QString folder = store::BackupFolder::forDatabase(address);
    QCOMPARE(folder, QString::fromUtf8(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/QEV_Data/backups"));
    const std::atomic<bool> stop{false};
    const QString backup = store::DatabaseBackup::toFolder(address, store::BackupFolder(folder, address),
                                                           QDateTime::currentDateTime(), {}, stop);
    QVERIFY2(QFileInfo(backup).fileName().startsWith(QStringLiteral("127.0.0.1_")), qPrintable(backup));

    const QString restored = db.folder() + QStringLiteral("/restored.fb");
    store::DatabaseRestore::restoreInto(backup, restored);
    store::Connection local;
    local.open(restored);
    QCOMPARE(rows(local, "select NAZWA_DEV, OBRAZEK from OBIEKTY"),
             (QList<QVariantList>{{"Azor", QByteArray(200000, 'j')}}));
}

QTEST_GUILESS_MAIN(TestStoreServer)
#include "tst_store_server.moc"
