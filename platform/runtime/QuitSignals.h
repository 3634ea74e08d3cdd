#pragma once

// The signals that ask the program to end: SIGTERM (the session or the
// system ending it), SIGINT (Ctrl+C in its terminal) and SIGHUP (its
// terminal gone). They are turned into a call from the event loop of the
// thread that watches them, so the program can end as it does when its
// window is closed: files finished, devices closed.

#include "platform/runtime/FileDescriptor.h"

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class QSocketNotifier;

class TQuitSignals {
public:
    // Called from the event loop, once for each signal that came.
    using THandler = std::function<void(int signal)>;

    // Installs the handlers; one watch exists at a time. A second signal of
    // the same kind acts as if the program had none: ending hangs on nothing.
    explicit TQuitSignals(THandler onSignal);
    // Puts back what handled the signals before.
    ~TQuitSignals();
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Deliver();

    THandler onSignal_;
    TFileDescriptor readEnd_;
    TFileDescriptor writeEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[std::size(kSignals)]{};
};

// The exit code of a program that ended on a signal it handled: 130 for
// SIGINT, as a shell reports an interrupted command; 0 for the others, which
// ask the program to end (and it did).
int QuitExitCode(int signal);
