#include "Connection.h"

#include "Catalog.h"
#include "DatabaseError.h"
#include "EmbeddedEngine.h"
#include "OpenFailure.h"
#include "ProgramMessages.h"
#include "TerminationSignals.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace store
{

namespace
{

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("qev-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

void checkFileIsUsable(const QFileInfo &file)
{
    if (!file.exists())
        throw DatabaseError(platform::programMessage("databaseMissing")
                                .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
    if (!file.isReadable() || !file.isWritable())
        throw DatabaseError(platform::programMessage("databaseNotWritable")
                                .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
}

} // namespace

Connection::Connection() : connectionName_(uniqueConnectionName()) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &databaseFile)
{
    open(DatabaseAddress::localFile(QFileInfo(databaseFile).absoluteFilePath()));
}

void Connection::open(const DatabaseAddress &address)
{
    close();
    if (!address.isServer())
        checkFileIsUsable(QFileInfo(address.path));
    EmbeddedEngine::prepare();

    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
        if (!database.isValid())
            throw DatabaseError(platform::programMessage("databaseDriverMissing"));
        database.setDatabaseName(address.connectionString());
        database.setUserName(address.user);
        database.setPassword(address.password);
        database.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!database.open()) {
            const QSqlError error = database.lastError();
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName_);
            throw DatabaseError(OpenFailure::describe(address, error));
        }
    }
    // The engine has just taken the termination signals for a shutdown of
    // its own, which would pull the database from under the program.
    platform::TerminationSignals::reclaim();
    address_ = address;
    catalog_ = std::make_unique<Catalog>(connectionName_);
}

void Connection::close()
{
    transactionId_ = 0;
    if (!QSqlDatabase::contains(connectionName_))
        return;
    catalog_.reset();
    {
        QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    address_ = {};
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    if (!isOpen())
        throw DatabaseError(platform::programMessage("databaseNotOpen"));
    return QSqlDatabase::database(connectionName_, false);
}

QString Connection::databaseFile() const
{
    return address_.connectionString();
}

DatabaseAddress Connection::address() const
{
    return address_;
}

Catalog &Connection::catalog()
{
    if (!catalog_)
        throw DatabaseError(platform::programMessage("databaseNotOpen"));
    return *catalog_;
}

void Connection::beginTransaction()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw DatabaseError::fromSqlError(platform::programMessage("startingTransaction"), db.lastError());
    transactionId_ = ++lastTransactionId_;
}

void Connection::commitTransaction()
{
    QSqlDatabase db = database();
    transactionId_ = 0;
    if (db.commit())
        return;
    const QSqlError error = db.lastError();
    db.rollback();
    throw DatabaseError::fromSqlError(platform::programMessage("committingTransaction"), error);
}

void Connection::rollbackTransaction()
{
    QSqlDatabase db = database();
    transactionId_ = 0;
    if (!db.rollback())
        throw DatabaseError::fromSqlError(platform::programMessage("rollingBackTransaction"), db.lastError());
}

quint64 Connection::transactionId() const
{
    return transactionId_;
}

} // namespace store
