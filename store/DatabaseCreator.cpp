#include "DatabaseCreator.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "EmbeddedEngine.h"
#include "FirebirdStatus.h"
#include "ProgramMessages.h"
#include "SchemaScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ibase.h>

namespace store
{

namespace
{

QString sqlQuoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

[[noreturn]] void failCreating(const QString &file, const QString &reason)
{
    throw DatabaseError(
        platform::programMessage("databaseNotCreated").arg(QDir::toNativeSeparators(file), reason));
}

// One attachment of the engine to the file being made; detached when it goes.
class NewDatabase
{
public:
    explicit NewDatabase(const QString &file) : file_(file)
    {
        const QByteArray sql =
            QStringLiteral(
                "CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8")
                .arg(sqlQuoted(QDir::toNativeSeparators(file)),
                     sqlQuoted(QString::fromLatin1(Connection::userName)),
                     sqlQuoted(QString::fromLatin1(Connection::password)))
                .toUtf8();
        isc_tr_handle transaction = 0;
        FirebirdStatus status;
        isc_dsql_execute_immediate(status.vector(), &handle_, &transaction, 0, sql.constData(),
                                   SQL_DIALECT_V6, nullptr);
        if (status.failed())
            failCreating(file_, status.message());
    }
    ~NewDatabase()
    {
        FirebirdStatus status;
        isc_detach_database(status.vector(), &handle_);
    }
    NewDatabase(const NewDatabase &) = delete;
    NewDatabase &operator=(const NewDatabase &) = delete;

    // Each statement in a transaction of its own, as isql runs a script
    // with automatic commits of definitions.
    void run(const QString &statement)
    {
        const QByteArray sql = statement.toUtf8();
        isc_tr_handle transaction = 0;
        FirebirdStatus status;
        if (!isc_start_transaction(status.vector(), &transaction, 1, &handle_, 0, nullptr))
            isc_dsql_execute_immediate(status.vector(), &handle_, &transaction, 0, sql.constData(),
                                       SQL_DIALECT_V6, nullptr);
        if (status.failed()) {
            FirebirdStatus ignored;
            isc_rollback_transaction(ignored.vector(), &transaction);
            failCreating(file_, status.message() + QStringLiteral("\n") + statement.left(200));
        }
        isc_commit_transaction(status.vector(), &transaction);
        if (status.failed())
            failCreating(file_, status.message());
    }

private:
    QString file_;
    isc_db_handle handle_ = 0;
};

QString partialName(const QString &file)
{
    return file + QStringLiteral(".partial");
}

void prepareFolder(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        failCreating(file,
                     platform::programMessage("folderNotCreated").arg(QDir::toNativeSeparators(folder)));
    QFile::remove(partialName(file));
}

// Another program may have made the file meanwhile: that one is kept.
void putInPlace(const QString &file)
{
    const QString partial = partialName(file);
    if (QFileInfo::exists(file) || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        if (!QFileInfo::exists(file))
            failCreating(file,
                         platform::programMessage("fileNotRenamed").arg(QDir::toNativeSeparators(partial)));
    }
}

} // namespace

void DatabaseCreator::createFromSchema(const QString &file)
{
    prepareFolder(file);
    EmbeddedEngine::prepare();
    try {
        NewDatabase database(partialName(file));
        for (const QString &statement : SchemaScript::statements(SchemaScript::text()))
            database.run(statement);
    } catch (...) {
        QFile::remove(partialName(file));
        throw;
    }
    putInPlace(file);
}

void DatabaseCreator::copyFrom(const QString &sourceFile, const QString &file)
{
    prepareFolder(file);
    QFile source(sourceFile);
    if (!source.copy(partialName(file)))
        failCreating(file, source.errorString());
    QFile::setPermissions(partialName(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    putInPlace(file);
}

} // namespace store
