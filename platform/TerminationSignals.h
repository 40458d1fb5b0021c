#pragma once

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace platform
{

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl+C in a
// terminal, a closed terminal) as a Qt signal on the thread that created
// this object. The handlers only write the signal's number into a pipe,
// which is all a handler may safely do; the event loop reads the pipe.
//
// The embedded database engine takes SIGINT and SIGTERM when it starts,
// for a shutdown of its own that would close the program's database under
// it; whoever loads the engine calls reclaim() afterwards. One object at a
// time; the destructor puts the previous handlers back.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    static constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

    // Sets this object's handlers again where someone else has replaced
    // them. Does nothing while no object exists.
    static void reclaim();

signals:
    void received(int signalNumber);

private:
    void readPending();

    int readEnd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    struct sigaction previous_[std::size(Handled)] = {};
};

} // namespace platform
