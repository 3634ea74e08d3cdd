/*
 * Turns the quit signals into event-loop calls through a self-pipe. The handler writes the signal
 * number as one byte into a nonblocking pipe. A QSocketNotifier on the read end wakes Deliver,
 * which passes each byte to the stored handler. g_writeEnd points at the pipe only while an object
 * is installed.
 */
#include "platform/runtime/QuitSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Where the handler writes the signal's number: a signal handler may do
// little more than that safely.
std::atomic<int> g_writeEnd{-1};

extern "C" void OnQuitSignal(int signal)
{
    // write may change errno, and the interrupted code must see errno as it was.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    const int fd = g_writeEnd.load();
    // The pipe is nonblocking, so a full pipe makes the write fail instead of stalling inside the
    // handler.
    if (fd >= 0 && ::write(fd, &number, 1) < 0) {
        // A full pipe already holds signals enough to end the program.
    }
    errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals(THandler onSignal) : onSignal_(std::move(onSignal))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default action
    readEnd_ = TFileDescriptor(ends[0]);
    writeEnd_ = TFileDescriptor(ends[1]);
    g_writeEnd = writeEnd_.Get();
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.Get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Deliver(); });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

TQuitSignals::~TQuitSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    g_writeEnd = -1;
}

void TQuitSignals::Deliver()
{
    unsigned char numbers[16];
    // Reads until read answers -1 (nothing left in the nonblocking pipe) or 0, 16 bytes at a time,
    // so one wake-up drains several signals.
    for (;;) {
        const ssize_t n = RetryInterrupted([&] { return ::read(readEnd_.Get(), numbers, sizeof numbers); });
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_)
                onSignal_(numbers[i]);
    }
}

int QuitExitCode(int signal) { return signal == SIGINT ? 128 + SIGINT : 0; }
