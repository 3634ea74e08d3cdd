#include "app/history/ExitSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// A termination signal ends the event loop (so what lives in RunLadoton is
// destroyed and the history written) instead of the process.
TEST(ExitSignals, TerminationEndsTheEventLoop)
{
    QuitOnExitSignals();
    bool ranAfterSignal = false;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Should the signal not end the loop, this ends it and fails the test.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [&] {
        ranAfterSignal = true;
        QCoreApplication::quit();
    });
    failsafe.start(5000);
    QCoreApplication::exec();
    ::alarm(0);
    EXPECT_FALSE(ranAfterSignal);
}
