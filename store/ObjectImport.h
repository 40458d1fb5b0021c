#pragma once

#include "StoredProcedure.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    // The name as other code pages read the same bytes: an animal stored
    // under one of them, before the code page changed, is the same animal.
    QStringList otherSpellings;
    QList<InstrumentReading> readings;
};

// Stores what an import downloaded for one object: the object row, then
// each reading through P_WYNIKI_UI, in one transaction of the connection
// that is committed at the end. Works on plain data and its own connection
// only, so that the import's database work never waits for, or carries,
// what the user does meanwhile in the window.
//
// An object is the same animal as a stored one of its slot (device and
// number in the instrument) when the two have readings in common, or else
// the same name (in any of its spellings): a name corrected on the
// instrument, or read with another code page, renames the stored animal,
// which keeps its description, mark, photo and the marks and comments of
// its readings. A slot whose name changed and that shares no
// reading with what is stored holds a new animal (the instrument's slot was
// reused). New animals are stored through P_UPDATEOBIEKT_TEMP.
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
    struct StoredAnimal {
        int id = 0;
        QString name;
    };

    int storeObject(const InstrumentObject &object);
    QList<StoredAnimal> animalsInSlot(const InstrumentObject &object);
    std::optional<StoredAnimal> animalWithReadingsInCommon(const QList<StoredAnimal> &animals,
                                                           const InstrumentObject &object);
    static std::optional<StoredAnimal> newestNamesake(const QList<StoredAnimal> &animals,
                                                      const InstrumentObject &object);
    void rename(int objectId, const QString &name);
    void storeReading(int objectId, const InstrumentReading &reading);

    Connection &connection_;
    StoredProcedure addObject_;
    StoredProcedure addReading_;
};

} // namespace store
