// One PC of a kennel, for test_shared_database: the real main window
// (offscreen) on the server database its settings file names, with a
// virtual instrument of its own, driven by commands on standard input,
// one a line, each answered by one line on standard output:
//
//   start                    presses START and answers when the import ended
//   refresh                  presses F5
//   describe <slot> <text>   sets the description of the listed animal
//   description <slot>       the description the list shows
//   delete <slot>            deletes the listed animal with its readings
//   listed                   how many animals the list shows
//   quit
//
// shared_database_peer <program folder> <herd file> <USB serial number>
#include "Dataset.h"
#include "HerdFile.h"
#include "MainUniQEV.h"
#include "QevApplication.h"
#include "UnInfo.h"
#include "UnProgres.h"
#include "VirtualInstrument.h"

#include <QFile>
#include <QPushButton>
#include <QShortcut>
#include <QSocketNotifier>

#include <cstdio>
#include <deque>
#include <unistd.h>

namespace
{

void answer(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

class Peer
{
public:
    explicit Peer(TMainUniQEVForm &window) : window_(window) {}

    // Commands that arrive while one runs (an import serves events) wait
    // their turn.
    void take(const QString &command)
    {
        waiting_.push_back(command);
        if (busy_)
            return;
        busy_ = true;
        while (!waiting_.empty()) {
            const QString next = waiting_.front();
            waiting_.pop_front();
            try {
                answer(run(next.split(u' ')));
            } catch (const std::exception &error) {
                answer(QStringLiteral("error: ") + QString::fromUtf8(error.what()).replace(u'\n', u' '));
            }
        }
        busy_ = false;
    }

private:
    QString run(const QStringList &words)
    {
        const QString &verb = words.first();
        if (verb == QLatin1String("start")) {
            window_.ButtonConnect->click();
            return QStringLiteral("imported %1").arg(window_.FDQObiekty->recordCount());
        }
        if (verb == QLatin1String("refresh")) {
            window_.findChild<QShortcut *>(QStringLiteral("ShortcutRefresh"))->activated();
            return QStringLiteral("refreshed %1").arg(window_.FDQObiekty->recordCount());
        }
        if (verb == QLatin1String("listed"))
            return QStringLiteral("listed %1").arg(window_.FDQObiekty->recordCount());
        if (verb == QLatin1String("quit")) {
            window_.close();
            QCoreApplication::quit();
            return QStringLiteral("bye");
        }
        store::Dataset &animals = *window_.FDQObiekty;
        if (!animals.locate(QStringLiteral("IDO_INDEV"), words.value(1).toInt()))
            return QStringLiteral("not listed");
        if (verb == QLatin1String("describe")) {
            animals.edit();
            animals.setValue(QStringLiteral("OPIS"), words.mid(2).join(u' '));
            animals.post();
            return QStringLiteral("described");
        }
        if (verb == QLatin1String("description"))
            return QStringLiteral("description ") + animals.asString(QStringLiteral("OPIS"));
        if (verb == QLatin1String("delete")) {
            store::Dataset &readings = *window_.FDQWyniki;
            while (!readings.isEmpty())
                readings.deleteRecord();
            animals.deleteRecord();
            return QStringLiteral("deleted");
        }
        return QStringLiteral("unknown command");
    }

    TMainUniQEVForm &window_;
    std::deque<QString> waiting_;
    bool busy_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QevApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: shared_database_peer <program folder> <herd file> <USB serial>\n");
        return 2;
    }
    // What the window would show in a message box goes to the test.
    QevApplication::setErrorDisplay([](const QString &message) {
        answer(QStringLiteral("error: ") + QString(message).replace(u'\n', u' '));
    });

    QFile herdFile(QString::fromLocal8Bit(argv[2]));
    herdFile.open(QIODevice::ReadOnly);
    const HerdFileResult herd = parseHerd(herdFile.readAll(), AnsiText::activeCodePage());
    InstrumentOptions options;
    options.usbSerial = argv[3];
    VirtualInstrument instrument(options, *herd.herd);
    QString error;
    if (!herd.herd || !instrument.start(error)) {
        std::fprintf(stderr, "no instrument: %s %s\n", qPrintable(herd.error), qPrintable(error));
        return 1;
    }

    TMainUniQEVForm window(QString::fromLocal8Bit(argv[1]));
    MainUniQEVForm = &window;
    ProgresForm = new TProgresForm(&window);
    InfoForm = new TInfoForm(&window);
    window.show();

    Peer peer(window);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[4096];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            peer.take(line);
        }
    });
    answer(QStringLiteral("ready %1").arg(window.FDQObiekty->recordCount()));
    return QevApplication::exec();
}
