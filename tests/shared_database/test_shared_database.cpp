// Two PCs of a kennel on one database of a Firebird server, as two
// processes of the real program (shared_database_peer), each with a
// virtual instrument of its own.
#include "Connection.h"
#include "SqlStatement.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Dogs of the slots firstSlot to lastSlot, each with the same readings on
// every instrument that holds it, so that two instruments send a dog they
// share at the same pace and two imports store it at the same moment.
QByteArray herd(int firstSlot, int lastSlot, int readings)
{
    QByteArray text;
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        text += QStringLiteral("object %1 Dog %1\n").arg(slot).toUtf8();
        for (int r = 0; r < readings; ++r)
            text += QStringLiteral("measurement 2026-%1-%2 07:%3:00 %4 %5\n")
                        .arg(1 + r / 28, 2, 10, QChar(u'0'))
                        .arg(1 + r % 28, 2, 10, QChar(u'0'))
                        .arg(slot, 2, 10, QChar(u'0'))
                        .arg(200 + r * 3 + slot)
                        .arg(r)
                        .toUtf8();
    }
    return text;
}

class Pc
{
public:
    Pc(const QString &name, const QByteArray &herdText, const store::DatabaseAddress &database)
    {
        const QString home = home_.path();
        for (const char *folder : {"program", "runtime", "config/QEV_Data", "data"})
            QDir(home).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QStringLiteral(QEV_RESOURCES_DIR "/Puste.jpg"),
                    home + QStringLiteral("/program/Puste.jpg"));
        write(home + QStringLiteral("/herd"), herdText);
        write(home + QStringLiteral("/config/QEV_Data/database.conf"),
              QStringLiteral("server = %1\nuser = %2\npassword = %3\n")
                  .arg(database.connectionString(), database.user, database.password)
                  .toUtf8());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(
            QStringLiteral(QEV_PEER),
            {home + QStringLiteral("/program"), home + QStringLiteral("/herd"), QStringLiteral("PP") + name});
    }
    ~Pc()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished();
    }

    void send(const QString &command) { process_.write(command.toUtf8() + '\n'); }

    // The next answer line; "error: ..." lines the window would have shown
    // are collected on the way.
    QString next(int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QLatin1String("error: ")))
                    errors.append(line);
                else
                    return line;
            }
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return QStringLiteral("(no answer)");
            process_.waitForReadyRead(100);
        }
    }

    QString ask(const QString &command)
    {
        send(command);
        return next();
    }

    int exitCode()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

    QStringList errors;

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    QTemporaryDir home_;
    QProcess process_;
};

QVariantList row(store::Connection &connection, const QString &sql)
{
    return store::SqlStatement::select(connection.database(), sql, {}, QStringLiteral("test")).rows.value(0);
}

} // namespace

class TestSharedDatabase : public QObject
{
    Q_OBJECT

private slots:
    void twoPcsImportBrowseAndEditAtOnce();
};

void TestSharedDatabase::twoPcsImportBrowseAndEditAtOnce()
{
    TestDatabase db;
    // Five dogs on both instruments, then four of the first's own and one
    // of the second's.
    Pc first(QStringLiteral("KENNEL1"), herd(1, 5, 300) + herd(6, 9, 30), db.address());
    Pc second(QStringLiteral("KENNEL2"), herd(1, 5, 300) + "object 12 Nora\n", db.address());
    QCOMPARE(first.next(), QStringLiteral("ready 0"));
    QCOMPARE(second.next(), QStringLiteral("ready 0"));

    // Both press START at once.
    first.send(QStringLiteral("start"));
    second.send(QStringLiteral("start"));
    QVERIFY(first.next(120000).startsWith(QLatin1String("imported ")));
    QVERIFY(second.next(120000).startsWith(QLatin1String("imported ")));
    // Each animal once, each reading once.
    QCOMPARE(row(db.connection(), "select count(*), count(distinct IDO_INDEV) from OBIEKTY"),
             (QVariantList{10, 10}));
    QCOMPARE(row(db.connection(), "select count(*) from WYNIKI"), (QVariantList{5 * 300 + 4 * 30}));

    // One imports again while the other browses and edits.
    first.send(QStringLiteral("start"));
    QCOMPARE(second.ask(QStringLiteral("refresh")), QStringLiteral("refreshed 10"));
    QCOMPARE(second.ask(QStringLiteral("describe 2 calm, eats well")), QStringLiteral("described"));
    QCOMPARE(second.ask(QStringLiteral("refresh")), QStringLiteral("refreshed 10"));
    QCOMPARE(first.next(120000), QStringLiteral("imported 10"));
    // The import's end refreshed the first's list.
    QCOMPARE(first.ask(QStringLiteral("description 2")), QStringLiteral("description calm, eats well"));
    // A later change shows after a refresh.
    QCOMPARE(second.ask(QStringLiteral("describe 2 calm, 12 kg")), QStringLiteral("described"));
    QCOMPARE(first.ask(QStringLiteral("description 2")), QStringLiteral("description calm, eats well"));
    QCOMPARE(first.ask(QStringLiteral("refresh")), QStringLiteral("refreshed 10"));
    QCOMPARE(first.ask(QStringLiteral("description 2")), QStringLiteral("description calm, 12 kg"));

    // One deletes an animal the other still lists and then edits.
    QCOMPARE(first.ask(QStringLiteral("delete 12")), QStringLiteral("deleted"));
    QCOMPARE(second.ask(QStringLiteral("listed")), QStringLiteral("listed 10"));
    second.send(QStringLiteral("describe 12 lost"));
    second.send(QStringLiteral("listed"));
    QCOMPARE(second.next(), QStringLiteral("listed 10"));
    QCOMPARE(second.errors.size(), 1);
    QVERIFY2(second.errors.first().contains(QStringLiteral("deleted meanwhile")),
             qPrintable(second.errors.first()));
    QCOMPARE(second.ask(QStringLiteral("refresh")), QStringLiteral("refreshed 9"));
    QCOMPARE(row(db.connection(), "select count(*) from OBIEKTY where IDO_INDEV = 12"), (QVariantList{0}));

    QCOMPARE(first.ask(QStringLiteral("quit")), QStringLiteral("bye"));
    QCOMPARE(second.ask(QStringLiteral("quit")), QStringLiteral("bye"));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.errors, QStringList());
}

int main(int argc, char *argv[])
{
    qputenv("QEV_TEST_DATABASE", "server");
    QCoreApplication application(argc, argv);
    TestSharedDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shared_database.moc"
