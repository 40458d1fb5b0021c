#include "Transaction.h"

#include "Connection.h"
#include "DatabaseError.h"

#include <QtDebug>

namespace store
{

Transaction::Transaction(Connection &connection) : connection_(connection)
{
    connection_.beginTransaction();
    open_ = true;
}

Transaction::~Transaction()
{
    if (!open_ || !connection_.isOpen())
        return;
    // A destructor cannot hand the failure on; the engine drops the work of
    // a transaction that ends with its attachment anyway.
    try {
        connection_.rollbackTransaction();
    } catch (const DatabaseError &error) {
        qWarning("%s", error.what());
    }
}

void Transaction::commit()
{
    open_ = false;
    connection_.commitTransaction();
}

} // namespace store
