#include "ObjectImport.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "ImportLock.h"
#include "ProgramMessages.h"
#include "SqlStatement.h"
#include "Transaction.h"

#include <QDeadlineTimer>

#include <set>
#include <tuple>

namespace store
{

namespace
{

// What makes a reading the same reading: its moment to the second, its
// result and its data value. Moments are compared as the wall-clock date
// and time they are, whatever time zone a value carries.
using ReadingKey = std::tuple<qint64, int, double, qint64>;

ReadingKey readingKey(const QDateTime &moment, double result, qint64 dataValue)
{
    return {moment.date().toJulianDay(), moment.time().msecsSinceStartOfDay(), result, dataValue};
}

} // namespace

ObjectImport::ObjectImport(Connection &connection)
    : connection_(connection), addObject_(connection, QStringLiteral("P_UPDATEOBIEKT_TEMP")),
      addReading_(connection, QStringLiteral("P_WYNIKI_UI"))
{
}

// One commit per object: a commit per reading would make the disk, not the
// line, the slow part of an import (forced writes wait for the disk several
// times a commit), and an object cut short by a power failure is stored
// again by the next import.
//
// Other programs may import into the same database at the same time: the
// transaction waits until it holds the import lock, and starts again when
// the lock says it would not see what another import has just stored.
int ObjectImport::store(const InstrumentObject &object)
{
    const QDeadlineTimer deadline(ImportLock::longestWaitMilliseconds);
    for (;;) {
        Transaction transaction(connection_);
        if (!ImportLock::take(connection_)) {
            if (deadline.hasExpired())
                throw DatabaseError(platform::programMessage("importBusy"));
            continue;
        }
        const int objectId = storeObject(object);
        for (const InstrumentReading &reading : object.readings)
            storeReading(objectId, reading);
        transaction.commit();
        return objectId;
    }
}

int ObjectImport::storeObject(const InstrumentObject &object)
{
    const QList<StoredAnimal> animals = animalsInSlot(object);
    const bool onlyThisName = animals.size() == 1 && animals.first().name == object.name;
    std::optional<StoredAnimal> known;
    if (!animals.isEmpty() && !onlyThisName)
        known = animalWithReadingsInCommon(animals, object);
    if (known) {
        if (known->name != object.name)
            rename(known->id, object.name);
        return known->id;
    }
    if (const std::optional<StoredAnimal> namesake = newestNamesake(animals, object))
        if (namesake->name != object.name)
            rename(namesake->id, object.name);
    // The procedure finds the newest animal of the slot with this name, or
    // stores a new one.
    addObject_.setParam(1, object.device);
    addObject_.setParam(2, object.slot);
    addObject_.setParam(3, object.name);
    addObject_.setParam(4, QString());
    addObject_.setParam(5, QString());
    addObject_.setParam(6, 0);
    addObject_.execute();
    return addObject_.outputInteger(7);
}

// Newest first.
QList<ObjectImport::StoredAnimal> ObjectImport::animalsInSlot(const InstrumentObject &object)
{
    const QueryRows rows = SqlStatement::select(
        connection_.database(),
        QStringLiteral("select IDOB, NAZWA_DEV from OBIEKTY where IDDEV = ? and IDO_INDEV = ? "
                       "order by IDOB desc"),
        {object.device, object.slot}, platform::programMessage("lookingUpSlotAnimals").arg(object.slot));
    QList<StoredAnimal> animals;
    for (const QVariantList &row : rows.rows)
        animals.append({row.at(0).toInt(), row.at(1).toString()});
    return animals;
}

// The newest of the animals that has a reading the instrument still holds.
std::optional<ObjectImport::StoredAnimal>
ObjectImport::animalWithReadingsInCommon(const QList<StoredAnimal> &animals, const InstrumentObject &object)
{
    if (object.readings.isEmpty())
        return std::nullopt;
    std::set<ReadingKey> incoming;
    for (const InstrumentReading &reading : object.readings)
        incoming.insert(readingKey(reading.moment, reading.result, reading.dataValue));
    const QueryRows stored = SqlStatement::select(
        connection_.database(),
        QStringLiteral("select W.IDOB, W.DATACZAS, W.DANE2, W.DANE3 from WYNIKI W "
                       "join OBIEKTY O on O.IDOB = W.IDOB where O.IDDEV = ? and O.IDO_INDEV = ?"),
        {object.device, object.slot}, platform::programMessage("readingSlotResults").arg(object.slot));
    std::set<int> sharing;
    for (const QVariantList &row : stored.rows) {
        if (incoming.count(readingKey(row.at(1).toDateTime(), row.at(2).toDouble(), row.at(3).toLongLong())))
            sharing.insert(row.at(0).toInt());
    }
    for (const StoredAnimal &animal : animals) {
        if (sharing.count(animal.id))
            return animal;
    }
    return std::nullopt;
}

std::optional<ObjectImport::StoredAnimal> ObjectImport::newestNamesake(const QList<StoredAnimal> &animals,
                                                                       const InstrumentObject &object)
{
    for (const StoredAnimal &animal : animals) {
        if (animal.name == object.name || object.otherSpellings.contains(animal.name))
            return animal;
    }
    return std::nullopt;
}

void ObjectImport::rename(int objectId, const QString &name)
{
    const QString operation = platform::programMessage("renamingAnimal");
    if (const std::optional<TableInfo> objects = connection_.catalog().table(QStringLiteral("OBIEKTY")))
        if (const ColumnInfo *column = objects->column(QStringLiteral("NAZWA_DEV")))
            column->checkFits(name, operation);
    SqlStatement::execute(connection_.database(),
                          QStringLiteral("update OBIEKTY set NAZWA_DEV = ? where IDOB = ?"), {name, objectId},
                          operation);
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
