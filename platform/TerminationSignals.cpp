#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform
{
namespace
{

// The pipe's writing end, read by the handler. Lock-free, so reading it in
// a handler is safe; -1 while no object exists.
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to end; dropping one is fine.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

struct sigaction ourAction()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("TerminationSignals: cannot create the signal pipe");
    int expected = -1;
    if (!writeEnd.compare_exchange_strong(expected, ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::logic_error("TerminationSignals: only one object may exist at a time");
    }
    readEnd_ = ends[0];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    const struct sigaction action = ourAction();
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &action, &previous_[i]);
}

void TerminationSignals::reclaim()
{
    if (writeEnd.load() < 0)
        return;
    const struct sigaction action = ourAction();
    for (const int signalNumber : Handled) {
        struct sigaction current = {};
        ::sigaction(signalNumber, nullptr, &current);
        if (current.sa_handler != onSignal)
            ::sigaction(signalNumber, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &previous_[i], nullptr);
    delete notifier_;
    const int fd = writeEnd.exchange(-1);
    ::close(fd);
    ::close(readEnd_);
}

void TerminationSignals::readPending()
{
    unsigned char number = 0;
    while (::read(readEnd_, &number, 1) == 1)
        emit received(number);
}

} // namespace platform
