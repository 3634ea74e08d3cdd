#pragma once

// A system service that tests swap for one of their own: the clock, the
// message boxes, the desktop the flat buttons ask, the MIDI input ports.
//
// Each service is one object named for what it serves, and calling it gives
// the service in use: the real one unless something has replaced it.
//
//     extern TService<IClock> Clock;                 // the header
//     constinit TService<IClock> Clock(&SystemClock); // the source file
//     Clock().Sleep(10);                             // any caller
//     TServiceScope installed(Clock, fakeClock);     // a test
//
// The real one comes from a function, so it is made when first used (the
// MIDI ports open the sequencer) and never before main. The object itself is
// constant-initialised: a service called while other globals are being
// constructed is already there.
//
// Threads: calling the service is safe on any thread, and a replacement made
// before a thread starts is seen by it. What it cannot make safe is the
// replacement's lifetime: it must outlive every use, so a test replaces a
// service before starting what uses it and puts it back after that has
// stopped. (The MIDI input ports' threads never ask for a service: each port
// reaches only the inbox it was opened for.)

#include <atomic>
#include <type_traits>

template <class T>
class TService {
public:
    using TRealService = T& (*)();

    constexpr explicit TService(TRealService real) noexcept : real_(real) {}
    TService(const TService&) = delete;
    TService& operator=(const TService&) = delete;

    // The service in use.
    T& operator()() const
    {
        T* replaced = replaced_.load(std::memory_order_acquire);
        return replaced ? *replaced : real_();
    }

    // Puts service in the real one's place (nullptr: the real one again) and
    // returns what was in use before, as a pointer to hand back to Replace
    // (nullptr: it was the real one).
    T* Replace(T* service) noexcept { return replaced_.exchange(service, std::memory_order_acq_rel); }

private:
    TRealService real_;
    std::atomic<T*> replaced_{nullptr};
};

// Installs a service for its lifetime and then puts back whatever was in use
// before it. Scopes nest: the innermost one is in use. A fake that installs
// itself keeps one as its last member, so it is installed once complete and
// taken out before any of it goes.
template <class T>
class TServiceScope {
public:
    TServiceScope(TService<T>& service, std::type_identity_t<T>& replacement) noexcept
        : service_(service), previous_(service.Replace(&replacement))
    {
    }
    ~TServiceScope() { service_.Replace(previous_); }
    TServiceScope(const TServiceScope&) = delete;
    TServiceScope& operator=(const TServiceScope&) = delete;

private:
    TService<T>& service_;
    T* previous_;
};
