#include "ObjectImport.h"

#include "DatabaseError.h"
#include "Transaction.h"

namespace store
{

ObjectImport::ObjectImport(Connection &connection)
    : connection_(connection), addObject_(connection, QStringLiteral("P_UPDATEOBIEKT_TEMP")),
      addReading_(connection, QStringLiteral("P_WYNIKI_UI"))
{
}

// One commit per object: a commit per reading would make the disk, not the
// line, the slow part of an import (forced writes wait for the disk several
// times a commit), and an object cut short by a power failure is stored
// again by the next import.
int ObjectImport::store(const InstrumentObject &object)
{
    Transaction transaction(connection_);
    const int objectId = storeObject(object);
    for (const InstrumentReading &reading : object.readings)
        storeReading(objectId, reading);
    transaction.commit();
    return objectId;
}

int ObjectImport::storeObject(const InstrumentObject &object)
{
    addObject_.setParam(1, object.device);
    addObject_.setParam(2, object.slot);
    addObject_.setParam(3, object.name);
    addObject_.setParam(4, QString());
    addObject_.setParam(5, QString());
    addObject_.setParam(6, 0);
    addObject_.execute();
    return addObject_.outputInteger(7);
}

// The engine undoes a failed statement on its own and the transaction goes
// on; one reading the database refuses must not cost the object's others.
void ObjectImport::storeReading(int objectId, const InstrumentReading &reading)
{
    try {
        addReading_.setParam(1, objectId);
        addReading_.setParam(2, reading.moment);
        addReading_.setParam(3, 0.0);
        addReading_.setParam(4, double(reading.result));
        addReading_.setParam(5, int(reading.dataValue));
        addReading_.setParam(6, 0);
        addReading_.setParam(7, 0);
        addReading_.setParam(8, QString());
        addReading_.execute();
    } catch (const DatabaseError &) {
    }
}

} // namespace store
