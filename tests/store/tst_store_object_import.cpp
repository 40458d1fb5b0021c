#include "Connection.h"
#include "DatabaseError.h"
#include "ObjectImport.h"
#include "SqlStatement.h"
#include "TestDatabase.h"

#include <QtTest>

namespace
{

const QDateTime t0(QDate(2024, 3, 10), QTime(8, 15, 0), Qt::UTC);

store::InstrumentObject dog(int slot, const QString &name, int readings)
{
    store::InstrumentObject object{3, slot, name, {}, {}};
    for (int i = 0; i < readings; ++i)
        object.readings.append({t0.addDays(i), qint16(100 + i), quint32(i)});
    return object;
}

// "Bela:1,2,3": the animal Bela of slot 5 with the readings 1, 2 and 3.
store::InstrumentObject slotFive(const QString &spec)
{
    store::InstrumentObject object{3, 5, spec.section(u':', 0, 0), {}, {}};
    for (const QString &number : spec.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
        const int i = number.toInt();
        object.readings.append({t0.addDays(i), qint16(100 + i), quint32(i)});
    }
    return object;
}

QList<QVariantList> rows(store::Connection &connection, const QString &sql, const QVariantList &params = {})
{
    return store::SqlStatement::select(connection.database(), sql, params, QStringLiteral("test")).rows;
}

int scalar(store::Connection &connection, const QString &sql, const QVariantList &params = {})
{
    return rows(connection, sql, params).first().first().toInt();
}

void run(store::Connection &connection, const QString &sql)
{
    store::SqlStatement::execute(connection.database(), sql, {}, QStringLiteral("test"));
}

// Makes the database refuse some rows, as a full disk or a broken file
// would: readings with the result 666, objects named "Refused".
void refuseSomeRows(store::Connection &connection)
{
    run(connection, QStringLiteral("create exception E_TEST_REFUSED 'refused by the test'"));
    run(connection, QStringLiteral("create trigger T_TEST_REFUSE_READING for WYNIKI before insert as "
                                   "begin if (new.DANE2 = 666) then exception E_TEST_REFUSED; end"));
    run(connection,
        QStringLiteral("create trigger T_TEST_REFUSE_OBJECT for OBIEKTY before insert as "
                       "begin if (new.NAZWA_DEV = 'Refused') then exception E_TEST_REFUSED; end"));
}

} // namespace

class TestObjectImport : public QObject
{
    Q_OBJECT

private slots:
    void storesTheObjectWithItsReadingsInOrder();
    void committedWhenStoreReturns();
    void recognisesTheAnimalOfASlot_data();
    void recognisesTheAnimalOfASlot();
    void renamedAnimalKeepsTheUsersWork();
    void nameReadWithAnotherCodePageIsTheSameAnimal();
    void refusedReadingIsSkipped();
    void refusedObjectKeepsNothingOfItAndEndsWithTheError();
};

void TestObjectImport::storesTheObjectWithItsReadingsInOrder()
{
    TestDatabase db;
    store::ObjectImport import(db.connection());
    store::InstrumentObject ada = dog(13, QStringLiteral("Ada"), 3);
    std::swap(ada.readings[0], ada.readings[2]);
    const int idob = import.store(ada);

    QCOMPARE(
        rows(db.connection(), QStringLiteral("select IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, "
                                             "REZI1, REZI2 from OBIEKTY")),
        (QList<QVariantList>{{idob, 3, 13, "Ada", "", "", 0, 0}}));
    QCOMPARE(rows(db.connection(),
                  QStringLiteral("select CAST(DATACZAS AS VARCHAR(24)), DANE1, DANE2, DANE3, DANE4, REZI1, "
                                 "REZC from WYNIKI where IDOB = ? order by IDWYN"),
                  {idob}),
             (QList<QVariantList>{{"2024-03-12 08:15:00.0000", 0.0, 102.0, 2, 0, 0, ""},
                                  {"2024-03-11 08:15:00.0000", 0.0, 101.0, 1, 0, 0, ""},
                                  {"2024-03-10 08:15:00.0000", 0.0, 100.0, 0, 0, 0, ""}}));
}

// Another connection sees committed rows only.
void TestObjectImport::committedWhenStoreReturns()
{
    TestDatabase db;
    store::Connection observer;
    observer.open(db.filePath());
    store::ObjectImport import(db.connection());
    import.store(dog(1, QStringLiteral("Ada"), 2));
    QCOMPARE(scalar(observer, QStringLiteral("select count(*) from WYNIKI")), 2);
    import.store(dog(2, QStringLiteral("Bea"), 0));
    QCOMPARE(scalar(observer, QStringLiteral("select count(*) from OBIEKTY")), 2);
    // Nothing stays open between objects.
    QCOMPARE(scalar(db.connection(), QStringLiteral("select count(*) from MON$TRANSACTIONS "
                                                    "where MON$ATTACHMENT_ID = current_connection")),
             1);
}

void TestObjectImport::recognisesTheAnimalOfASlot_data()
{
    QTest::addColumn<QStringList>("earlierImports");
    QTest::addColumn<QString>("import");
    QTest::addColumn<int>("sameAnimalAsImport"); // -1: a new animal
    QTest::addColumn<QStringList>("namesAfter"); // of the slot's animals, oldest first
    QTest::addColumn<int>("readingsAfter");      // of the animal imported last

    QTest::newRow("same name, same readings")
        << QStringList{"Bela:1,2,3"} << "Bela:1,2,3" << 0 << QStringList{"Bela"} << 3;
    QTest::newRow("renamed, same readings")
        << QStringList{"Bela:1,2,3"} << "Bella:1,2,3" << 0 << QStringList{"Bella"} << 3;
    QTest::newRow("renamed, with a new reading")
        << QStringList{"Bela:1,2"} << "Bella:1,2,3" << 0 << QStringList{"Bella"} << 3;
    QTest::newRow("renamed, one old reading left")
        << QStringList{"Bela:1,2,3"} << "Bella:3,4" << 0 << QStringList{"Bella"} << 4;
    QTest::newRow("slot reused") << QStringList{"Bela:1,2"} << "Azor:7,8" << -1 << QStringList{"Bela", "Azor"}
                                 << 2;
    QTest::newRow("slot reused, no readings yet")
        << QStringList{"Bela:1,2"} << "Azor:" << -1 << QStringList{"Bela", "Azor"} << 0;
    QTest::newRow("same name, new readings only")
        << QStringList{"Bela:1,2"} << "Bela:7" << 0 << QStringList{"Bela"} << 3;
    QTest::newRow("readings decide over an older namesake")
        << QStringList{"Bella:1", "Bela:5,6"} << "Bella:5,6,7" << 1 << QStringList{"Bella", "Bella"} << 3;
    QTest::newRow("two instruments, each its own animal in the slot")
        << QStringList{"Ada:1,2", "Bob:5,6"} << "Ada:1,2" << 0 << QStringList{"Ada", "Bob"} << 2;
    QTest::newRow("two instruments, same slot and name")
        << QStringList{"Ada:1,2"} << "Ada:5,6" << 0 << QStringList{"Ada"} << 4;
}

void TestObjectImport::recognisesTheAnimalOfASlot()
{
    QFETCH(QStringList, earlierImports);
    QFETCH(QString, import);
    QFETCH(int, sameAnimalAsImport);
    QFETCH(QStringList, namesAfter);
    QFETCH(int, readingsAfter);
    TestDatabase db;
    store::ObjectImport objectImport(db.connection());
    QList<int> earlierIds;
    for (const QString &earlier : earlierImports)
        earlierIds.append(objectImport.store(slotFive(earlier)));

    const int id = objectImport.store(slotFive(import));

    if (sameAnimalAsImport >= 0)
        QCOMPARE(id, earlierIds.at(sameAnimalAsImport));
    else
        QVERIFY(!earlierIds.contains(id));
    QStringList names;
    for (const QVariantList &row :
         rows(db.connection(),
              QStringLiteral("select NAZWA_DEV from OBIEKTY where IDO_INDEV = 5 order by IDOB")))
        names.append(row.first().toString());
    QCOMPARE(names, namesAfter);
    QCOMPARE(scalar(db.connection(), QStringLiteral("select count(*) from WYNIKI where IDOB = ?"), {id}),
             readingsAfter);
    // No reading is stored twice for one animal.
    QCOMPARE(scalar(db.connection(), QStringLiteral("select count(*) from (select IDOB, DATACZAS from WYNIKI "
                                                    "group by IDOB, DATACZAS having count(*) > 1)")),
             0);
}

void TestObjectImport::renamedAnimalKeepsTheUsersWork()
{
    TestDatabase db;
    store::Connection &c = db.connection();
    store::ObjectImport objectImport(c);
    const int bela = objectImport.store(slotFive(QStringLiteral("Bela:1,2")));
    const QByteArray photo("\xff\xd8\xff\xe0 a photo", 12);
    store::SqlStatement::execute(
        c.database(), QStringLiteral("update OBIEKTY set OPIS = ?, REZI2 = 1, OBRAZEK = ? where IDOB = ?"),
        {QStringLiteral("calm"), photo, bela}, QStringLiteral("test"));
    store::SqlStatement::execute(c.database(),
                                 QStringLiteral("update WYNIKI set REZI1 = 1, REZC = 'peak' where IDOB = ?"),
                                 {bela}, QStringLiteral("test"));

    QCOMPARE(objectImport.store(slotFive(QStringLiteral("Bella:1,2"))), bela);

    QCOMPARE(rows(c, QStringLiteral("select NAZWA_DEV, OPIS, REZI2, OBRAZEK from OBIEKTY")),
             (QList<QVariantList>{{"Bella", "calm", 1, photo}}));
    QCOMPARE(rows(c, QStringLiteral("select REZI1, REZC from WYNIKI")),
             (QList<QVariantList>{{1, "peak"}, {1, "peak"}}));
}

// An animal without readings stored while names were read with code page
// 1252 arrives as Polish text once the program speaks Polish.
void TestObjectImport::nameReadWithAnotherCodePageIsTheSameAnimal()
{
    TestDatabase db;
    store::ObjectImport objectImport(db.connection());
    const int id = objectImport.store({3, 4, QStringLiteral(u"£atka"), {}, {}});
    const int again = objectImport.store(
        {3, 4, QStringLiteral(u"Łatka"), {QStringLiteral(u"Јatka"), QStringLiteral(u"£atka")}, {}});
    QCOMPARE(again, id);
    QCOMPARE(rows(db.connection(), QStringLiteral("select NAZWA_DEV from OBIEKTY")),
             (QList<QVariantList>{{QStringLiteral(u"Łatka")}}));
    // Another name of the slot is still another animal.
    QVERIFY(objectImport.store({3, 4, QStringLiteral("Azor"), {}, {}}) != id);
}

void TestObjectImport::refusedReadingIsSkipped()
{
    TestDatabase db;
    refuseSomeRows(db.connection());
    store::ObjectImport import(db.connection());
    store::InstrumentObject ada = dog(1, QStringLiteral("Ada"), 3);
    ada.readings[1].result = 666;
    const int idob = import.store(ada);
    QCOMPARE(rows(db.connection(), QStringLiteral("select DANE2 from WYNIKI where IDOB = ? order by IDWYN"),
                  {idob}),
             (QList<QVariantList>{{100.0}, {102.0}}));
}

void TestObjectImport::refusedObjectKeepsNothingOfItAndEndsWithTheError()
{
    TestDatabase db;
    refuseSomeRows(db.connection());
    store::ObjectImport import(db.connection());
    import.store(dog(1, QStringLiteral("Ada"), 1));
    QVERIFY_THROWS_EXCEPTION(store::DatabaseError, import.store(dog(2, QStringLiteral("Refused"), 2)));
    QCOMPARE(scalar(db.connection(), QStringLiteral("select count(*) from OBIEKTY")), 1);
    QCOMPARE(scalar(db.connection(), QStringLiteral("select count(*) from WYNIKI")), 1);
    // The connection is usable for the next import.
    import.store(dog(3, QStringLiteral("Cid"), 1));
    QCOMPARE(scalar(db.connection(), QStringLiteral("select count(*) from WYNIKI")), 2);
}

QTEST_GUILESS_MAIN(TestObjectImport)
#include "tst_store_object_import.moc"
