#include "ProgramFolder.h"

#include "Connection.h"
#include "DatabaseSettings.h"
#include "SqlStatement.h"
#include "StoredProcedure.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ProgramFolder::ProgramFolder() : m_folder(m_root.path() + QStringLiteral("/QEV Data program folder/"))
{
    QDir().mkpath(m_folder);
    QFile::copy(QStringLiteral(QEV_RESOURCES_DIR "/Puste.jpg"), placeholderFile());
    if (!testsUseServer()) {
        TestDatabase::createFile(databaseFile());
        return;
    }
    m_serverFile = QFileInfo(m_root.path()).fileName() + QStringLiteral(".fb");
    TestDatabase::createFile(QDir(TestServer::instance().dataFolder()).filePath(m_serverFile));
    const store::DatabaseAddress address = databaseAddress();
    const QString settings = store::DatabaseSettings::defaultFilePath();
    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile file(settings);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QStringLiteral("server = %1\nuser = %2\npassword = %3\n")
                   .arg(address.connectionString(), address.user, address.password)
                   .toUtf8());
}

ProgramFolder::~ProgramFolder()
{
    if (m_serverFile.isEmpty())
        return;
    QFile::remove(store::DatabaseSettings::defaultFilePath());
    QFile::remove(QDir(TestServer::instance().dataFolder()).filePath(m_serverFile));
}

store::DatabaseAddress ProgramFolder::databaseAddress() const
{
    return m_serverFile.isEmpty() ? store::DatabaseAddress::localFile(databaseFile())
                                  : TestServer::instance().address(m_serverFile);
}

QString ProgramFolder::path() const
{
    return m_folder;
}

QString ProgramFolder::databaseFile() const
{
    return m_folder + QStringLiteral("ZRVbase.fb");
}

QString ProgramFolder::placeholderFile() const
{
    return m_folder + QStringLiteral("Puste.jpg");
}

QString ProgramFolder::stateFile() const
{
    return m_root.path() + QStringLiteral("/user data/ZorviQEV.cfp");
}

void ProgramFolder::execute(const QString &sql, const QVariantList &params)
{
    store::Connection connection;
    connection.open(databaseAddress());
    store::SqlStatement::execute(connection.database(), sql, params, QStringLiteral("test set-up"));
}

int ProgramFolder::scalar(const QString &sql, const QVariantList &params)
{
    store::Connection connection;
    connection.open(databaseAddress());
    const auto result =
        store::SqlStatement::select(connection.database(), sql, params, QStringLiteral("test"));
    return result.rows.isEmpty() ? -1 : result.rows.first().first().toInt();
}

int ProgramFolder::addObject(int slot, const QString &name)
{
    store::Connection connection;
    connection.open(databaseAddress());
    store::StoredProcedure procedure(connection, QStringLiteral("P_UPDATEOBIEKT_TEMP"));
    const QVariantList inputs{3, slot, name, QString(), QString(), 0};
    for (int i = 0; i < inputs.size(); ++i)
        procedure.setParam(i + 1, inputs.at(i));
    procedure.execute();
    return procedure.outputInteger(7);
}

void ProgramFolder::addResult(int objectId, const QDateTime &when, double reading)
{
    store::Connection connection;
    connection.open(databaseAddress());
    store::StoredProcedure procedure(connection, QStringLiteral("P_WYNIKI_UI"));
    const QVariantList inputs{objectId, when, 0.0, reading, 0, 0, 0, QString()};
    for (int i = 0; i < inputs.size(); ++i)
        procedure.setParam(i + 1, inputs.at(i));
    procedure.execute();
}
