#include "Connection.h"
#include "Herd.h"
#include "SqlStatement.h"
#include "TestDatabase.h"
#include "VirtualInstrument.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <mutex>

namespace
{

// How long the program may take to end once it may end: idle at once, in
// an import once the exchange on the line is over.
constexpr int EndWithin = 2000;

// An exchange for one animal's readings lasts its reply, a second of
// silence and a settling pause.
constexpr int LongestExchange = 2500;

// A program folder holding a copy of the program (it finds its files beside
// its own executable), the program's files and a fresh database, and the
// user's folders, all in one temporary folder.
class Installation
{
public:
    explicit Installation(const QString &program)
    {
        QDir().mkpath(programFolder());
        copyProgramFiles();
        QFile::copy(program, programFolder() + QStringLiteral("/QEV_Data"));
        TestDatabase::createFile(databaseFile());
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString programFolder() const { return root_.filePath(QStringLiteral("program")); }
    QString executable() const { return programFolder() + QStringLiteral("/QEV_Data"); }
    QString databaseFile() const { return programFolder() + QStringLiteral("/ZRVbase.fb"); }
    QString runtimeFolder() const { return root_.filePath(QStringLiteral("runtime")); }
    QString stateFile() const { return root_.filePath(QStringLiteral("data/QEV_Data/ZorviQEV.cfp")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("HOME"), root_.path());
        // The program of a sanitized build needs the options the tests
        // start with (tests/support/SanitizerOptions.cpp).
        const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions +
                                                               (sanitizerOptions.isEmpty() ? "" : ":") +
                                                               QStringLiteral("intercept_tls_get_addr=0"));
        return environment;
    }

private:
    void copyProgramFiles()
    {
        const QDir resources(QStringLiteral(QEV_RESOURCES_DIR));
        QDirIterator files(resources.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString relative = resources.relativeFilePath(source);
            if (relative == QLatin1String("CMakeLists.txt") || relative == QLatin1String("README.md"))
                continue;
            const QString target = programFolder() + u'/' + relative;
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
    }

    QTemporaryDir root_;
};

bool holdsDatabaseOpen(qint64 pid, const QString &databaseFile)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::Files | QDir::System)) {
        if (descriptor.symLinkTarget() == databaseFile)
            return true;
    }
    return false;
}

// The processor time a process has used so far, in clock ticks.
qint64 processorTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which may hold blanks: state is
    // the first, user and system time the twelfth and thirteenth.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// Waits until the program has opened its database and then used no
// processor time for half a second: its start-up is over and it waits for
// the user.
bool waitUntilIdle(qint64 pid, const QString &databaseFile)
{
    QDeadlineTimer deadline(60000);
    while (!holdsDatabaseOpen(pid, databaseFile)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    int quietPolls = 0;
    qint64 used = processorTime(pid);
    while (quietPolls < 5) {
        if (deadline.hasExpired() || used < 0)
            return false;
        QTest::qWait(100);
        const qint64 now = processorTime(pid);
        quietPolls = now == used ? quietPolls + 1 : 0;
        used = now;
    }
    return true;
}

// Eight dogs with forty readings each.
Herd eightDogs()
{
    Herd herd;
    for (int dog = 0; dog < 8; ++dog) {
        HerdObject object;
        object.index = std::uint8_t(dog + 1);
        object.name = QByteArray("Dog ") + QByteArray::number(dog + 1);
        for (int reading = 0; reading < 40; ++reading) {
            HerdMeasurement measurement;
            measurement.dateWord = packDate(2026, 1 + reading % 12, 1 + dog);
            measurement.timeWord = packTime(QTime(8, reading, 0));
            measurement.result = std::int16_t(100 + 10 * reading + dog);
            measurement.dataValue = std::uint32_t(reading);
            object.measurements.append(measurement);
        }
        herd.objects.append(object);
    }
    return herd;
}

int scalar(store::Connection &connection, const QString &sql)
{
    return store::SqlStatement::select(connection.database(), sql, {}, QStringLiteral("test"))
        .rows.first()
        .first()
        .toInt();
}

} // namespace

class TestSignalShutdown : public QObject
{
    Q_OBJECT

private slots:
    void idleProgramEndsCleanly_data();
    void idleProgramEndsCleanly();
    void importEndsAfterTheCurrentExchange();

private:
    // Starts the program and returns once its start-up is over.
    void start(QProcess &process, const Installation &installation, const QString &executable);
    // Waits for the program to end; false when it outlives the deadline.
    static bool endsWithin(QProcess &process, int milliseconds);
};

void TestSignalShutdown::start(QProcess &process, const Installation &installation, const QString &executable)
{
    process.setProcessEnvironment(installation.environment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(executable, {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    QVERIFY(waitUntilIdle(process.processId(), installation.databaseFile()));
}

bool TestSignalShutdown::endsWithin(QProcess &process, int milliseconds)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(milliseconds);
}

void TestSignalShutdown::idleProgramEndsCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The program ends through its own close path: the window state file is
// written, the database file is left closed and whole, and the exit status
// says all went well.
void TestSignalShutdown::idleProgramEndsCleanly()
{
    QFETCH(int, signalNumber);
    const Installation installation(QStringLiteral(QEV_DATA_PROGRAM));
    QProcess program;
    start(program, installation, installation.executable());
    QVERIFY(!QFile::exists(installation.stateFile()));

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY2(endsWithin(program, EndWithin), "the program was still running two seconds after the signal");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(installation.stateFile()));

    store::Connection connection;
    connection.open(installation.databaseFile());
    QCOMPARE(scalar(connection, QStringLiteral("SELECT COUNT(*) FROM ZRVDEVICES WHERE IDDEV = 3")), 1);
}

// A signal while the readings of the second dog are on the line: the
// import ends once that dog is stored, and every dog stored has all its
// readings.
void TestSignalShutdown::importEndsAfterTheCurrentExchange()
{
    Installation installation(QStringLiteral(QEV_DATA_PRESSING_START));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(installation.runtimeFolder()));
    std::mutex logMutex;
    QStringList commands;
    InstrumentOptions options;
    options.usbSerial = "PPSIG001";
    VirtualInstrument instrument(options, eightDogs(), [&](const QString &line) {
        std::lock_guard lock(logMutex);
        if (line.startsWith(QLatin1String("command ")))
            commands.append(line.mid(8).section(u':', 0, 0));
    });
    QString error;
    QVERIFY2(instrument.start(error), qPrintable(error));
    const auto received = [&] {
        std::lock_guard lock(logMutex);
        return commands;
    };

    QProcess program;
    start(program, installation, installation.executable());
    QTRY_VERIFY_WITH_TIMEOUT(received().contains(QStringLiteral("M 2")), 60000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY2(endsWithin(program, LongestExchange + EndWithin),
             qPrintable(QStringLiteral("the program was still running two seconds after the exchange on the "
                                       "line; the instrument received: ") +
                        received().join(u' ')));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(installation.stateFile()));
    QVERIFY2(!received().contains(QStringLiteral("M 3")), qPrintable(received().join(u' ')));

    store::Connection connection;
    connection.open(installation.databaseFile());
    const int stored = scalar(connection, QStringLiteral("SELECT COUNT(*) FROM OBIEKTY"));
    QCOMPARE(stored, 2);
    QCOMPARE(scalar(connection, QStringLiteral("SELECT COUNT(*) FROM WYNIKI")), 40 * stored);
    QCOMPARE(
        scalar(connection, QStringLiteral("SELECT COUNT(*) FROM OBIEKTY O WHERE "
                                          "(SELECT COUNT(*) FROM WYNIKI W WHERE W.IDOB = O.IDOB) <> 40")),
        0);
}

QTEST_GUILESS_MAIN(TestSignalShutdown)
#include "test_signal_shutdown.moc"
