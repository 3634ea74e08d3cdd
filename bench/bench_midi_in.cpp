// MIDI input latency: a note-on received on the trainer's JACK input port →
// the note-on handed to device 0, through the whole path (the port's thread,
// the event queue, the main window's key handler). Needs a JACK server:
//   bench/run_midi_in.sh build/release
// starts a private one with the dummy driver and runs this.

#include "app/MainWindow.h"
#include "midiport/MidiIn.h"
#include "midiport/MidiOutTesting.h"

#include <RtMidi.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Number of note-ons the player thread sends; the report prints it beside the received and
// handed-over counts, so lost notes show up there.
constexpr int kNotes = 300;

// Filled from two threads: the JACK port's thread stamps arrivals, and the device stamps
// hand-overs. main pairs the two vectors by index, so the i-th arrival is matched with the i-th
// Send.
struct Times {
    std::mutex mutex;
    std::vector<Clock::time_point> received, sent;
};
Times times;

// The system's ports, noting when each message arrives.
class TimedPorts : public IMidiPorts {
public:
    std::vector<std::string> InputPorts() override { return SystemMidiPorts().InputPorts(); }
    std::vector<std::string> HardwareInputPorts() override { return {}; }
    std::vector<std::string> OutputPorts() override { return {}; }
    std::unique_ptr<TMidiInputPort> OpenInput(const std::string& name, TMidiInputHandler handler,
                                              std::string& reason) override
    {
        // Wraps the caller's handler so the arrival time is taken on the port's thread before the
        // message enters the measured path. The lock is released before the handler runs, so a
        // Send reached from the handler on the same thread can take the non-recursive mutex
        // without deadlock.
        return SystemMidiPorts().OpenInput(
            name,
            [handler](const unsigned char* b, std::size_t n) {
                {
                    std::lock_guard lock(times.mutex);
                    times.received.push_back(Clock::now());
                }
                handler(b, n);
            },
            reason);
    }
};

class TimedDevice : public TMidiDevice {
public:
    // Device 0 only records when a message reaches it; the message itself is dropped.
    void Send(std::uint32_t) override
    {
        std::lock_guard lock(times.mutex);
        times.sent.push_back(Clock::now());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TMessageBoxRecorder boxes;
    TimedPorts ports;
    // From here on the window sees the timed ports, and every output device it opens is a
    // TimedDevice that reports success.
    const TServiceScope installed(MidiPorts, ports);
    SetMidiOutFactory([] { return TMidiOutOpening{std::make_unique<TimedDevice>(), MMSYSERR_NOERROR}; });
    // A virtual JACK output plays the keyboard. The variable points the trainer's input at it, and
    // it must be set before the main window is created.
    RtMidiOut keys(RtMidi::UNIX_JACK, "bench-keys");
    keys.openVirtualPort("out");
    qputenv("LADOTON_MIDI_IN", "port:bench-keys:out");
    QTemporaryDir dir;
    auto* form = app.CreateForm<TMainWindow>(dir.path() + QLatin1Char('/'));
    // Without a JACK server no input port connects, so there would be nothing to measure.
    if (form->MidiInput()->ConnectedPorts().empty()) {
        std::fprintf(stderr, "bench_midi_in: no JACK server (start one, see bench/run_midi_in.sh)\n");
        return 1;
    }
    // Waits 300 ms for the window to start, then sends note-ons (0x90, velocity 127) cycling
    // through notes 48 to 59, 7 ms apart. After 500 ms for the last note to drain, it asks the
    // event loop to quit.
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < kNotes; ++i) {
            const unsigned char m[3] = {0x90, static_cast<unsigned char>(48 + i % 12), 0x7F};
            keys.sendMessage(m, 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The context object makes the lambda run on the main thread, so quit is not called from
        // the player thread.
        QTimer::singleShot(0, qApp, [] { qApp->quit(); });
    });
    form->Show();
    qApp->exec();
    player.join();
    std::vector<double> us;
    {
        std::lock_guard lock(times.mutex);
        // Only as many pairs as both lists hold; a note lost on either side shortens the sample.
        const std::size_t n = std::min(times.received.size(), times.sent.size());
        for (std::size_t i = 0; i < n; ++i)
            us.push_back(std::chrono::duration<double, std::micro>(times.sent[i] - times.received[i]).count());
        std::printf("notes sent %d, received %zu, handed to device 0 %zu\n", kNotes, times.received.size(),
                    times.sent.size());
    }
    if (us.empty())
        return 1;
    std::sort(us.begin(), us.end());
    // Median is us[n/2] and the 90th percentile is us[n*9/10]; with 300 pairs these are indices
    // 150 and 270. Only the median is judged against the 1000 us limit.
    std::printf(
        "MIDI input note-on received -> device 0: median %.1f us, 90%% %.1f us, max %.1f us (limit 1000 us) %s\n",
        us[us.size() / 2], us[us.size() * 9 / 10], us.back(), us[us.size() / 2] <= 1000 ? "ok" : "OVER");
    return 0;
}
