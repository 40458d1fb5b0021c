#include "ImportLock.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "ProgramMessages.h"
#include "SqlStatement.h"

namespace store
{

bool ImportLock::take(Connection &connection)
{
    try {
        SqlStatement::select(connection.database(),
                             QStringLiteral("select IDDEV from ZRVDEVICES where IDDEV = 3 with lock"), {},
                             platform::programMessage("waitingForImport"));
        return true;
    } catch (const DatabaseError &error) {
        const QString message = error.message();
        if (!message.contains(QLatin1String("update conflicts with concurrent update"),
                              Qt::CaseInsensitive) &&
            !message.contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
            throw;
        return false;
    }
}

} // namespace store
