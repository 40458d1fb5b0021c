#pragma once

#include "StoredProcedure.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace store
{

class Connection;

// One measurement of an instrument's object, decoded. The moment is the
// instrument's wall-clock time; its date() and time() are stored as they
// are, with no time zone.
struct InstrumentReading {
    QDateTime moment;
    qint16 result = 0;
    quint32 dataValue = 0;
};

// One object (animal) of an instrument's object list with its readings, in
// the instrument's order.
struct InstrumentObject {
    int device = 0;
    int slot = 0; // the object's number in the instrument
    QString name;
    QList<InstrumentReading> readings;
};

// Stores what an import downloaded for one object: the object row through
// P_UPDATEOBIEKT_TEMP, then each reading through P_WYNIKI_UI, in one
// transaction of the connection that is committed at the end. Works on
// plain data and its own connection only, so that the import's database
// work never waits for, or carries, what the user does meanwhile in the
// window.
//
// The connection is used by one thread at a time: the one that calls
// store().
class ObjectImport
{
public:
    explicit ObjectImport(Connection &connection);

    // Returns the object's key. Throws DatabaseError when the object cannot
    // be stored; nothing of it is kept then. A reading the database refuses
    // is skipped and the others are still stored.
    int store(const InstrumentObject &object);

private:
    int storeObject(const InstrumentObject &object);
    void storeReading(int objectId, const InstrumentReading &reading);

    Connection &connection_;
    StoredProcedure addObject_;
    StoredProcedure addReading_;
};

} // namespace store
