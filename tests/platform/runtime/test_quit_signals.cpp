// The signals that ask the program to end reach its event loop, and only
// there: a signal handler itself can do next to nothing safely.
#include "platform/runtime/QuitSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>
#include <vector>

TEST(QuitSignals, EachReachesTheEventLoopOnceAndTheOldHandlingComesBack)
{
    for (const int signal : TQuitSignals::kSignals) {
        SCOPED_TRACE(signal);
        struct sigaction before {};
        ASSERT_EQ(::sigaction(signal, nullptr, &before), 0);
        std::vector<int> got;
        {
            const TQuitSignals watch([&](int s) { got.push_back(s); });
            std::raise(signal);
            EXPECT_TRUE(got.empty());
            for (int i = 0; i < 100 && got.empty(); ++i)
                QCoreApplication::processEvents();
        }
        EXPECT_EQ(got, std::vector<int>{signal});
        struct sigaction after {};
        ASSERT_EQ(::sigaction(signal, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}
