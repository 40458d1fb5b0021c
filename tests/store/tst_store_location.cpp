#include "Connection.h"
#include "DatabaseCreator.h"
#include "DatabaseError.h"
#include "DatabaseLocation.h"
#include "DatabaseSettings.h"
#include "SchemaScript.h"
#include "SqlStatement.h"
#include "TestDatabase.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Source = store::DatabaseLocation::Choice::Source;

QStringList column(store::Connection &connection, const QString &sql)
{
    QStringList values;
    const store::QueryRows result =
        store::SqlStatement::select(connection.database(), sql, {}, QStringLiteral("test"));
    for (const QVariantList &row : result.rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells.append(cell.toString().trimmed());
        values.append(cells.join(u'|'));
    }
    return values;
}

// Everything the program relies on in a database: the columns with their
// types, defaults and nullability, the keys and indexes, the procedures
// with their parameters and bodies, and the rows a new database starts with.
QStringList fingerprint(const QString &file)
{
    store::Connection connection;
    connection.open(file);
    QStringList all;
    all += column(connection,
                  "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, f.RDB$FIELD_TYPE, "
                  "f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_SET_ID, coalesce(rf.RDB$NULL_FLAG, 0), "
                  "cast(rf.RDB$DEFAULT_SOURCE as varchar(200)), rf.RDB$IDENTITY_TYPE "
                  "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                  "where rf.RDB$SYSTEM_FLAG = 0 order by 1, 3");
    all += column(connection,
                  "select i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, i.RDB$UNIQUE_FLAG, s.RDB$FIELD_NAME "
                  "from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                  "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 order by 1, s.RDB$FIELD_POSITION");
    all += column(connection,
                  "select RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, RDB$INDEX_NAME "
                  "from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME not starting with 'INTEG_' "
                  "order by 1");
    all += column(connection, "select RDB$PROCEDURE_NAME, cast(RDB$PROCEDURE_SOURCE as varchar(4000)) "
                              "from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1");
    all += column(connection, "select p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_NAME, p.RDB$PARAMETER_TYPE, "
                              "p.RDB$PARAMETER_NUMBER, f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH "
                              "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                              "p.RDB$FIELD_SOURCE where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0 order by 1, 3, 4");
    all += column(connection, "select RDB$CHARACTER_SET_NAME from RDB$DATABASE");
    all += column(connection, "select VERSION from QEV_SCHEMA_VERSION");
    all += column(connection, "select IDDEV, DEV_TYPE, NUMER_SER from ZRVDEVICES");
    all += column(connection, "select IDD, LANG from KONFIGURACJA");
    return all;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rule as a user without write permission on the program folder sees
// it. Root may write anywhere, so as root the rule runs in a child process
// that has become the unprivileged user "nobody".
Source chooseAsUserOfReadOnlyFolder(const QString &programFolder, const QString &userFolder)
{
    if (::geteuid() != 0) {
        QFile::setPermissions(programFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const Source source = store::DatabaseLocation::choose(programFolder, userFolder).source;
        QFile::setPermissions(programFolder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return source;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(store::DatabaseLocation::choose(programFolder, userFolder).source));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<Source>(WEXITSTATUS(status)) : static_cast<Source>(99);
}

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestStoreLocation : public QObject
{
    Q_OBJECT

private slots:
    void scriptStatementsAsIsqlRunsThem_data();
    void scriptStatementsAsIsqlRunsThem();
    void engineMakesTheSameDatabaseAsIsql();
    void failedCreationLeavesNoFile();
    void buildTreeKeepsItsOwnDatabase();
    void readOnlyProgramFolderUsesTheUsersFolder();
    void freshHomeGetsADatabaseFromTheSchema();
    void freshHomeGetsACopyOfTheShippedDatabase();
    void homeWithADatabaseKeepsIt();
    void settingsNameAServerDatabase_data();
    void settingsNameAServerDatabase();
    void programDatabaseFollowsTheSettingsFile();
    void damagedOrForeignFileIsNamedWithWhatToDo_data();
    void damagedOrForeignFileIsNamedWithWhatToDo();
};

void TestStoreLocation::scriptStatementsAsIsqlRunsThem_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("comments and isql commands") << "/* head; */ SET SQL DIALECT 3;\nSET AUTODDL ON;\n-- a "
                                                   "line; comment\nCREATE TABLE T (A INTEGER);\n"
                                                   "COMMIT;"
                                                << QStringList{"CREATE TABLE T (A INTEGER)"};
    QTest::newRow("terminator inside quotes")
        << "INSERT INTO T VALUES ('a;b', 'it''s; here');\nSELECT \"X;\" FROM T;"
        << QStringList{"INSERT INTO T VALUES ('a;b', 'it''s; here')", "SELECT \"X;\" FROM T"};
    QTest::newRow("set term around a procedure")
        << "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nDROP TABLE T;"
        << QStringList{"CREATE PROCEDURE P AS BEGIN EXIT; END", "DROP TABLE T"};
}

void TestStoreLocation::scriptStatementsAsIsqlRunsThem()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(store::SchemaScript::statements(script), statements);
}

void TestStoreLocation::engineMakesTheSameDatabaseAsIsql()
{
    QTemporaryDir dir;
    const QString byEngine = dir.filePath(QStringLiteral("engine/ZRVbase.fb"));
    const QString byIsql = dir.filePath(QStringLiteral("isql.fb"));
    store::DatabaseCreator::createFromSchema(byEngine);
    TestDatabase::createFile(byIsql);
    QVERIFY(!QFile::exists(byEngine + QStringLiteral(".partial")));
    const QStringList expected = fingerprint(byIsql);
    QVERIFY(expected.size() > 80);
    QCOMPARE(fingerprint(byEngine), expected);
}

void TestStoreLocation::failedCreationLeavesNoFile()
{
    QTemporaryDir dir;
    // A folder where the file should be: the engine cannot make it.
    const QString file = dir.filePath(QStringLiteral("ZRVbase.fb"));
    QVERIFY(QDir().mkpath(file + QStringLiteral(".partial/inside")));
    QVERIFY_THROWS_EXCEPTION(store::DatabaseError, store::DatabaseCreator::createFromSchema(file));
    QVERIFY(!QFileInfo(file).exists());
}

void TestStoreLocation::buildTreeKeepsItsOwnDatabase()
{
    QTemporaryDir program, home;
    const QString own = program.filePath(QStringLiteral("ZRVbase.fb"));
    TestDatabase::createFile(own);
    // Even a user who also has a database of his own: the build tree's wins.
    TestDatabase::createFile(home.filePath(QStringLiteral("ZRVbase.fb")));
    const auto choice = store::DatabaseLocation::choose(program.path(), home.path());
    QCOMPARE(choice.source, Source::ProgramFolder);
    QCOMPARE(choice.file, own);
    QCOMPARE(store::DatabaseLocation::prepare(program.path(), home.path()), own);
}

void TestStoreLocation::readOnlyProgramFolderUsesTheUsersFolder()
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString home = root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(program));
    // Readable by everybody, as an installed program folder is.
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    QCOMPARE(chooseAsUserOfReadOnlyFolder(program, home), Source::FromSchema);
    TestDatabase::createFile(program + QStringLiteral("/ZRVbase.fb"));
    QFile::setPermissions(program + QStringLiteral("/ZRVbase.fb"),
                          QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QCOMPARE(chooseAsUserOfReadOnlyFolder(program, home), Source::CopyOfProgramFolder);
}

void TestStoreLocation::freshHomeGetsADatabaseFromTheSchema()
{
    QTemporaryDir program, home;
    const QString userFolder = home.filePath(QStringLiteral("data/QEV_Data"));
    const QString file = store::DatabaseLocation::prepare(program.path(), userFolder);
    QCOMPARE(file, userFolder + QStringLiteral("/ZRVbase.fb"));
    QVERIFY(QDir(program.path()).isEmpty());
    store::Connection connection;
    connection.open(file);
    QCOMPARE(column(connection, "select IDDEV from ZRVDEVICES"), QStringList{"3"});
}

void TestStoreLocation::freshHomeGetsACopyOfTheShippedDatabase()
{
    QTemporaryDir program, home;
    const QString shipped = program.filePath(QStringLiteral("ZRVbase.fb"));
    TestDatabase::createFile(shipped);
    const QString userFile = home.filePath(QStringLiteral("ZRVbase.fb"));
    QVERIFY(!QFile::exists(userFile));
    store::DatabaseCreator::copyFrom(shipped, userFile);
    QCOMPARE(fileBytes(userFile), fileBytes(shipped));
    QCOMPARE(store::DatabaseLocation::choose(QStringLiteral("/nonexistent"), home.path()).source,
             Source::UserFolder);
}

void TestStoreLocation::homeWithADatabaseKeepsIt()
{
    QTemporaryDir program, home;
    const QString file = home.filePath(QStringLiteral("ZRVbase.fb"));
    TestDatabase::createFile(file);
    {
        store::Connection connection;
        connection.open(file);
        store::SqlStatement::execute(
            connection.database(), "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV) values (3, 1, 'Azor')",
            {}, QStringLiteral("test"));
    }
    const QByteArray before = fileBytes(file);
    QCOMPARE(store::DatabaseLocation::choose(program.path(), home.path()).source, Source::UserFolder);
    QCOMPARE(store::DatabaseLocation::prepare(program.path(), home.path()), file);
    QVERIFY(fileBytes(file) == before);
    QVERIFY(QDir(program.path()).isEmpty());
}

void TestStoreLocation::settingsNameAServerDatabase_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("server"); // empty: an error
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("errorPart");
    const QByteArray login = "user = KENNEL\npassword = p=ss word\n";
    QTest::newRow("host and path") << "server = office:/srv/qev.fdb\n" + login << "office"
                                   << "/srv/qev.fdb"
                                   << "";
    QTest::newRow("port, comments, blanks")
        << "# the office PC\n\n  server=office/3051:/srv/qev.fdb  \n" + login << "office/3051"
        << "/srv/qev.fdb"
        << "";
    QTest::newRow("IPv6 and an alias") << "server = [::1]/3050:kennel\n" + login << "[::1]/3050"
                                       << "kennel"
                                       << "";
    QTest::newRow("no host") << "server = /srv/qev.fdb\n" + login << ""
                             << ""
                             << "host[/port]:path";
    QTest::newRow("no path") << "server = office:\n" + login << ""
                             << ""
                             << "host[/port]:path";
    QTest::newRow("no password") << QByteArray("server = office:/srv/qev.fdb\nuser = KENNEL\n") << ""
                                 << ""
                                 << "password = ...";
    QTest::newRow("misspelt setting") << "server = office:/srv/qev.fdb\npasword = x\n" + login << ""
                                      << ""
                                      << "line 2";
}

void TestStoreLocation::settingsNameAServerDatabase()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, server);
    QFETCH(QString, path);
    QFETCH(QString, errorPart);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("database.conf"));
    QVERIFY(!store::DatabaseSettings::load(file));
    writeText(file, text);
    if (server.isEmpty()) {
        try {
            store::DatabaseSettings::load(file);
            QFAIL("no error");
        } catch (const store::DatabaseError &error) {
            QVERIFY2(error.message().contains(file) && error.message().contains(errorPart),
                     qPrintable(error.message()));
        }
        return;
    }
    const auto address = store::DatabaseSettings::load(file);
    QVERIFY(address);
    QCOMPARE(address->server, server);
    QCOMPARE(address->path, path);
    QCOMPARE(address->user, QStringLiteral("KENNEL"));
    QCOMPARE(address->password, QStringLiteral("p=ss word"));
    QCOMPARE(address->connectionString(), server + u':' + path);
    QCOMPARE(address->serviceManager(), server + QStringLiteral(":service_mgr"));
}

void TestStoreLocation::programDatabaseFollowsTheSettingsFile()
{
    QTemporaryDir program, home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QCOMPARE(store::DatabaseSettings::defaultFilePath(),
             home.filePath(QStringLiteral("config/QEV_Data/database.conf")));
    const store::DatabaseAddress local = store::DatabaseLocation::programDatabase(program.path());
    QVERIFY(!local.isServer());
    QCOMPARE(local.path, home.filePath(QStringLiteral("data/QEV_Data/ZRVbase.fb")));
    QVERIFY(QFile::exists(local.path));

    writeText(store::DatabaseSettings::defaultFilePath(),
              "server = office:/srv/qev.fdb\nuser = A\npassword = B\n");
    const store::DatabaseAddress server = store::DatabaseLocation::programDatabase(program.path());
    QCOMPARE(server.connectionString(), QStringLiteral("office:/srv/qev.fdb"));
    QCOMPARE(server.settingsFile, store::DatabaseSettings::defaultFilePath());
}

void TestStoreLocation::damagedOrForeignFileIsNamedWithWhatToDo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("advice");
    QTest::newRow("not a database") << "garbage"
                                    << "damaged";
    QTest::newRow("cut short") << "truncated"
                               << "damaged";
    QTest::newRow("newer engine") << "newer"
                                  << "another version";
}

void TestStoreLocation::damagedOrForeignFileIsNamedWithWhatToDo()
{
    QFETCH(QString, fault);
    QFETCH(QString, advice);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ZRVbase.fb"));
    TestDatabase::createFile(file);
    QByteArray bytes = fileBytes(file);
    if (fault == QLatin1String("garbage"))
        bytes = QByteArray("this is no file of ours\n").repeated(700);
    else if (fault == QLatin1String("truncated"))
        bytes.truncate(bytes.size() / 3);
    else
        bytes[18] = char(bytes[18] + 1); // the header's on-disk structure version, ODS 12 -> 13
    writeText(file, bytes);

    store::Connection connection;
    try {
        connection.open(file);
        QFAIL("no error");
    } catch (const store::DatabaseError &error) {
        const QString message = error.message();
        QVERIFY2(message.contains(file), qPrintable(message));
        QVERIFY2(message.contains(advice), qPrintable(message));
        QVERIFY2(message.contains(dir.filePath(QStringLiteral("backups"))), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("qev-data-restore")), qPrintable(message));
    }
    QVERIFY(!connection.isOpen());
}

QTEST_GUILESS_MAIN(TestStoreLocation)
#include "tst_store_location.moc"
