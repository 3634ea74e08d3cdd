/*
 * Provides the clock behind a replaceable service and the process-wide random generator. The
 * system clock sleeps by running a nested Qt event loop, or a plain thread sleep when there is no
 * application, and reads steady_clock for both counters. The free Sleep wraps whichever clock is
 * installed, counting nested calls so the ended handler runs once the outermost returns. Running
 * sleep loops are kept so that SetSleepsInterrupted can end them all; TFakeClock gives tests time
 * that moves only when told.
 */
#include "platform/runtime/Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Depth of nested free Sleep calls; the ended handler runs each time it drops back to zero.
int g_sleepsRunning = 0;
void (*g_sleepsEnded)() = nullptr;
bool g_sleepsInterrupted = false;
// The event loops of the system clock's running sleeps, innermost last.
std::vector<QEventLoop*> g_sleepLoops;

class TSystemClock : public IClock {
public:
    void Sleep(unsigned ms) override
    {
        // Once interrupted, no new sleep starts, so shutdown never waits out a pause.
        if (g_sleepsInterrupted)
            return;
        // With no QCoreApplication there is no event loop to run, so the thread simply blocks.
        if (!QCoreApplication::instance()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        // Keep painting and answering the desktop, but hold the user's input:
        // it is handled after the sleep, in the order it was made.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // QTimer takes an int, so longer waits are clamped instead of turning negative: 4294967295
        // ms becomes 2147483647.
        timer.start(int(std::min<unsigned>(ms, 0x7FFFFFFF)));
        // Registered before exec so that SetSleepsInterrupted can exit this loop; a sleep nested
        // inside it pushes after it.
        g_sleepLoops.push_back(&loop);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        g_sleepLoops.erase(std::find(g_sleepLoops.begin(), g_sleepLoops.end(), &loop));
        // The X11 back end leaves held input queued until some other event
        // wakes the dispatcher; wake it so the input is handled right away.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            d->wakeUp();
    }

    bool QueryPerformanceCounter(std::int64_t& count) override
    {
        // steady_clock is always there, so the system clock always reports a counter.
        count =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        return true;
    }

    std::uint32_t GetTickCount() override
    {
        // Truncation to 32 bits gives the wrap at 2^32 milliseconds.
        return std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
};

IClock& SystemClock()
{
    static TSystemClock clock;
    return clock;
}

}  // namespace

// constinit makes the service constant-initialised, so it holds the system clock factory before
// any dynamic initialisation runs.
constinit TService<IClock> Clock(&SystemClock);

bool SleepRunning() { return g_sleepsRunning > 0; }

void SetSleepsEndedHandler(void (*handler)()) { g_sleepsEnded = handler; }

void SetSleepsInterrupted(bool interrupted)
{
    // Only a change acts: setting it exits the running loops, clearing it just lets later sleeps
    // wait again.
    if (interrupted == g_sleepsInterrupted)
        return;
    g_sleepsInterrupted = interrupted;
    if (interrupted)
        for (QEventLoop* loop : g_sleepLoops)
            loop->exit(0);
}

bool SleepsInterrupted() { return g_sleepsInterrupted; }

void Sleep(unsigned ms)
{
    ++g_sleepsRunning;
    // The destructor also runs if the clock throws; with one sleep nested in another's loop the
    // count goes 1, 2, 1, 0 and the handler runs once.
    struct TEnd {
        ~TEnd()
        {
            if (--g_sleepsRunning == 0 && g_sleepsEnded)
                g_sleepsEnded();
        }
    } end;
    Clock().Sleep(ms);
}

bool QueryPerformanceCounter(std::int64_t& count) { return Clock().QueryPerformanceCounter(count); }

std::uint32_t GetTickCount() { return Clock().GetTickCount(); }

void TFakeClock::Sleep(unsigned ms)
{
    sleeps.push_back(ms);
    nowMs_ += ms;
}

bool TFakeClock::QueryPerformanceCounter(std::int64_t& count)
{
    if (!hasPerformanceCounter)
        return false;
    count = performanceCount;
    return true;
}

std::uint32_t TFakeClock::GetTickCount() { return std::uint32_t(nowMs_); }

std::uint32_t RandSeed = 0;

void Randomize()
{
    std::int64_t count = 0;
    // Only the counter's low 32 bits seed the generator.
    if (QueryPerformanceCounter(count))
        RandSeed = std::uint32_t(std::uint64_t(count));
    else
        RandSeed = GetTickCount();
}

int Random(int n)
{
    // The seed steps even when n < 1.
    RandSeed = RandSeed * 134775813u + 1u;
    if (n < 1)
        return 0;
    // The upper 32 bits of seed * n fall in 0..n-1: seed 0x80000000 with n = 10 gives 5.
    return int((std::uint64_t(RandSeed) * std::uint64_t(n)) >> 32);
}
