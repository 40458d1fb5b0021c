#include "SqlStatement.h"
#include "TerminationSignals.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void eachSignalArrivesOnTheEventLoop_data();
    void eachSignalArrivesOnTheEventLoop();
    void databaseSurvivesTheSignal_data();
    void databaseSurvivesTheSignal();
    void previousHandlersComeBack();
};

void TestTerminationSignals::eachSignalArrivesOnTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestTerminationSignals::eachSignalArrivesOnTheEventLoop()
{
    QFETCH(int, signalNumber);
    platform::TerminationSignals signalSource;
    QSignalSpy received(&signalSource, &platform::TerminationSignals::received);
    ::raise(signalNumber);
    ::raise(signalNumber);
    QVERIFY(received.isEmpty()); // nothing runs inside the handler
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
}

void TestTerminationSignals::databaseSurvivesTheSignal_data()
{
    eachSignalArrivesOnTheEventLoop_data();
}

// The engine, loaded by the first connection, takes SIGINT and SIGTERM and
// shuts itself down on them. After the signal the program still has its
// database, with the transaction it had open.
void TestTerminationSignals::databaseSurvivesTheSignal()
{
    QFETCH(int, signalNumber);
    platform::TerminationSignals signalSource;
    QSignalSpy received(&signalSource, &platform::TerminationSignals::received);
    TestDatabase database;
    store::Connection &connection = database.connection();
    connection.beginTransaction();
    store::SqlStatement::execute(connection.database(), QStringLiteral("UPDATE KONFIGURACJA SET LANG = 2"),
                                 {}, QStringLiteral("test"));

    ::raise(signalNumber);
    QTRY_COMPARE(received.size(), 1);
    QTest::qWait(200); // the engine's own shutdown, were it to run, runs on a thread of its own

    connection.commitTransaction();
    const auto rows =
        store::SqlStatement::select(connection.database(), QStringLiteral("SELECT LANG FROM KONFIGURACJA"),
                                    {}, QStringLiteral("test"))
            .rows;
    QCOMPARE(rows.first().first().toInt(), 2);
}

void TestTerminationSignals::previousHandlersComeBack()
{
    struct sigaction before = {};
    ::sigaction(SIGHUP, nullptr, &before);
    {
        platform::TerminationSignals signalSource;
        struct sigaction during = {};
        ::sigaction(SIGHUP, nullptr, &during);
        QVERIFY(during.sa_handler != before.sa_handler);
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    QVERIFY(after.sa_handler == before.sa_handler);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "test_termination_signals.moc"
