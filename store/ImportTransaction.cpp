#include "ImportTransaction.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "ProgramMessages.h"
#include "SqlStatement.h"

#include <QDeadlineTimer>
#include <QtDebug>

namespace store
{

namespace
{

constexpr int longestWaitMilliseconds = 60000;

} // namespace

ImportTransaction::ImportTransaction(Connection &connection) : connection_(connection) {}

ImportTransaction::~ImportTransaction()
{
    if (!active_ || !connection_.isOpen())
        return;
    // A destructor cannot hand the failure to the caller; every object
    // committed before stays.
    try {
        connection_.commitTransaction();
    } catch (const DatabaseError &error) {
        qWarning("%s", error.what());
    }
}

void ImportTransaction::begin()
{
    if (active_)
        return;
    const QDeadlineTimer deadline(longestWaitMilliseconds);
    while (!deadline.hasExpired()) {
        connection_.beginTransaction();
        active_ = true;
        if (tryToLock())
            return;
        commit();
    }
    throw DatabaseError(platform::programMessage("importBusy"));
}

// The engine makes the statement wait while another transaction holds the
// row, and refuses it as an update conflict when a transaction that ended
// after this one began has held it: then this transaction would not see
// what that one stored, and must start again.
bool ImportTransaction::tryToLock()
{
    try {
        SqlStatement::select(connection_.database(),
                             QStringLiteral("select IDDEV from ZRVDEVICES where IDDEV = 3 with lock"), {},
                             QStringLiteral("Waiting for another program's import"));
        return true;
    } catch (const DatabaseError &error) {
        if (!error.message().contains(QLatin1String("update conflicts with concurrent update"),
                                      Qt::CaseInsensitive) &&
            !error.message().contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
            throw;
        return false;
    }
}

void ImportTransaction::commit()
{
    if (!active_)
        return;
    active_ = false;
    connection_.commitTransaction();
}

} // namespace store
