#include "TestDatabase.h"

#include "DatabaseError.h"
#include "EmbeddedEngine.h"
#include "SqlStatement.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace
{

QString runIsqlProcess(const QStringList &arguments, const QString &input)
{
    store::EmbeddedEngine::prepare();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral(QEV_ISQL), arguments);
    if (!isql.waitForStarted())
        throw store::DatabaseError(QStringLiteral("Cannot start %1").arg(QStringLiteral(QEV_ISQL)));
    isql.write(input.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000))
        throw store::DatabaseError(QStringLiteral("isql did not finish"));
    const QString output = QString::fromUtf8(isql.readAll());
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw store::DatabaseError(QStringLiteral("isql failed: %1").arg(output));
    return output;
}

QString sqlQuoted(const QString &text)
{
    return QStringLiteral("'%1'").arg(QString(text).replace(u'\'', QStringLiteral("''")));
}

QString makeTemplate(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("template.fb"));
    const QString script =
        QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' PASSWORD 'quillbird' PAGE_SIZE 16384 "
                       "DEFAULT CHARACTER SET UTF8;\nINPUT %2;\n")
            .arg(sqlQuoted(path), sqlQuoted(QStringLiteral(QEV_SCHEMA_SCRIPT)));
    runIsqlProcess({QStringLiteral("-q"), QStringLiteral("-b")}, script);
    return path;
}

const QString &templateFile()
{
    static const QTemporaryDir dir;
    static const QString path = makeTemplate(dir);
    return path;
}

} // namespace

TestDatabase::TestDatabase()
{
    if (!dir_.isValid())
        throw store::DatabaseError(QStringLiteral("Cannot make a temporary folder"));
    file_ =
        testsUseServer()
            ? QDir(TestServer::instance().dataFolder()).filePath(QFileInfo(dir_.path()).fileName() + ".fb")
            : dir_.filePath(QString::fromLatin1(fileName));
    createFile(file_);
    connection_.open(address());
    if (testsUseServer()) {
        const auto protocol = store::SqlStatement::select(
            connection_.database(),
            QStringLiteral("select trim(MON$REMOTE_PROTOCOL) from MON$ATTACHMENTS where MON$ATTACHMENT_ID = "
                           "current_connection"),
            {}, QStringLiteral("test"));
        if (protocol.rows.value(0).value(0).toString() != QLatin1String("TCPv4"))
            throw store::DatabaseError(QStringLiteral("The test database is not on the test server"));
    }
}

TestDatabase::~TestDatabase()
{
    connection_.close();
    if (testsUseServer())
        QFile::remove(file_);
}

QString TestDatabase::folder() const
{
    return dir_.path();
}

QString TestDatabase::filePath() const
{
    return file_;
}

store::DatabaseAddress TestDatabase::address() const
{
    return testsUseServer() ? TestServer::instance().address(QFileInfo(file_).fileName())
                            : store::DatabaseAddress::localFile(file_);
}

store::Connection &TestDatabase::connection()
{
    return connection_;
}

void TestDatabase::createFile(const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(templateFile(), path))
        throw store::DatabaseError(QStringLiteral("Cannot copy the template database to %1").arg(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString TestDatabase::runIsql(const QString &databaseFile, const QString &input)
{
    return runIsql(store::DatabaseAddress::localFile(databaseFile), input);
}

QString TestDatabase::runIsql(const store::DatabaseAddress &database, const QString &input)
{
    return runIsqlProcess({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                           QStringLiteral("UTF8"), QStringLiteral("-user"), database.user,
                           QStringLiteral("-password"), database.password, database.connectionString()},
                          input);
}
