// Sung answers: the recogniser's share of one core while it listens (a minute
// of a voice-like tone, fed as the sound server hands it over), and, with a
// PulseAudio server that has the null sink "ladoton_test" (run_voice.sh
// starts one), the time from the end of a tone's 120 ms hold to its sung
// answer, through the sink and its monitor.

#include "platform/audio/PulseCapture.h"
#include "platform/audio/SungNotes.h"

#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Pitch is a MIDI note number (69 = 440 Hz), e.g. note 57 gives 440·2^(−12/12) = 220 Hz. A 5 Hz
// vibrato of ±0.2 semitone is added, and seven harmonics at 1/k are summed and scaled by 0.2.
std::vector<float> VoiceTone(unsigned rate, double note, double seconds)
{
    std::vector<float> s;
    double phase = 0;
    for (std::size_t i = 0, n = std::size_t(rate * seconds); i < n; ++i) {
        const double t = double(i) / rate;
        const double pitch = note + 0.2 * std::sin(2 * std::numbers::pi * 5 * t);
        // Phase is accumulated sample by sample rather than computed as sin(2πft), so the waveform
        // stays continuous while the vibrato changes the frequency.
        phase += 2 * std::numbers::pi * 440.0 * std::pow(2.0, (pitch - 69) / 12) / rate;
        double v = 0;
        for (int k = 1; k <= 7; ++k)
            v += std::sin(k * phase) / k;
        s.push_back(float(0.2 * v));
    }
    return s;
}

// Counts only the calling thread's CPU time, so work on other threads does not enter the share.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void CpuShare(unsigned rate)
{
    constexpr double kSeconds = 60;
    // Notes of a second each with a breath between, over the whole range.
    std::vector<float> sound;
    // Notes run 40 + (i·7) mod 45; since 7 and 45 share no factor, 45 successive notes visit every
    // value from 40 to 84. Each 0.8 s tone plus 0.2 s of silence (rate/5 samples) makes one
    // second, and the loop stops once at least 60 s of samples exist.
    for (int i = 0; sound.size() < rate * kSeconds; ++i) {
        const std::vector<float> tone = VoiceTone(rate, 40 + (i * 7) % 45, 0.8);
        sound.insert(sound.end(), tone.begin(), tone.end());
        sound.insert(sound.end(), std::size_t(rate / 5), 0.0f);
    }
    TSungNoteRecogniser r(rate);
    std::vector<TSungNoteEvent> events;
    const double cpu0 = ThreadCpuSeconds();
    // Fed one hop at a time, with a shorter final slice, like blocks handed over by a sound
    // server.
    for (std::size_t i = 0; i < sound.size(); i += r.HopSize())
        r.Feed(sound.data() + i, std::min<std::size_t>(r.HopSize(), sound.size() - i), events);
    const double cpu = ThreadCpuSeconds() - cpu0;
    const double heard = double(sound.size()) / rate;
    // Share is CPU seconds over seconds of sound; e.g. 0.6 s of CPU for 60 s of sound prints 1.00
    // %. Only Sung events are counted as answers.
    std::printf("recogniser at %6u Hz: %5.2f %% of one core (%.2f s for %.0f s of sound, %zu answers)\n", rate,
                100 * cpu / heard, cpu, heard, std::size_t(std::count_if(events.begin(), events.end(), [](auto& e) {
                    return e.kind == TSungNoteEvent::TKind::Sung;
                })));
}

// Shared between the listener's callback thread and the trial loop; changed is notified after
// every event, so a waiter re-checks both sung and failure.
struct Answers {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Clock::time_point> sung;
    std::optional<std::string> failure;
};

// Slices are 480 float frames, i.e. 10 ms of mono 48 kHz. Writing stops at the first failed write
// and returns false.
bool Write(pa_simple* play, const std::vector<float>& s)
{
    int error = 0;
    // In slices of 10 ms, so the server's queue stays short and known.
    for (std::size_t i = 0; i < s.size(); i += 480)
        if (pa_simple_write(play, s.data() + i, std::min<std::size_t>(480, s.size() - i) * sizeof(float), &error) < 0)
            return false;
    return true;
}

void ThroughTheSink()
{
    // The target length is two slices (20 ms), keeping the queue ahead of a tone small. The fields
    // set to −1 take the server's defaults.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
    pa_buffer_attr attr{};
    attr.maxlength = attr.minreq = attr.prebuf = std::uint32_t(-1);
    attr.tlength = 480 * 2 * sizeof(float);
    int error = 0;
    pa_simple* play = pa_simple_new(nullptr, "bench_voice", PA_STREAM_PLAYBACK, "ladoton_test", "tone", &spec, nullptr,
                                    &attr, &error);
    if (!play) {
        std::printf("through the sink: no sink ladoton_test (%s); run bench/run_voice.sh\n", pa_strerror(error));
        return;
    }
    Answers answers;
    // Listens on the sink's monitor, so it hears exactly what is played into the sink.
    auto listener = std::make_unique<TPulseListener>("ladoton_test.monitor", [&](const TVoiceEvent& e) {
        std::lock_guard lock(answers.mutex);
        if (e.kind == TVoiceEvent::TKind::Sung)
            answers.sung.push_back(Clock::now());
        else if (e.kind == TVoiceEvent::TKind::Failed)
            answers.failure = e.reason;
        answers.changed.notify_all();
    });
    // Half a second of silence before the first trial and before each tone separates the tones.
    const std::vector<float> silence(48000 / 2, 0.0f);
    Write(play, silence);
    std::vector<double> delays;
    for (int trial = 0; trial < 15; ++trial) {
        const std::vector<float> tone = VoiceTone(48000, 57 + trial % 12, 0.4);
        Write(play, silence);
        // Latency here is what is already queued ahead of the tone. The tone therefore starts that
        // long after now, and its 120 ms hold ends 120 ms later; the delay is measured from that
        // instant.
        const pa_usec_t queued = pa_simple_get_latency(play, &error);
        const Clock::time_point holdEnd =
            Clock::now() + std::chrono::microseconds(queued) + std::chrono::milliseconds(120);
        // The answer count before the tone is written lets the wait look for a new answer, and
        // sung[before] is the first answer that arrived after it.
        std::size_t before;
        {
            std::lock_guard lock(answers.mutex);
            before = answers.sung.size();
        }
        Write(play, tone);
        std::unique_lock lock(answers.mutex);
        // A trial with no answer within 2 s is skipped; a reported failure ends all trials.
        if (!answers.changed.wait_for(lock, std::chrono::seconds(2),
                                      [&] { return answers.sung.size() > before || answers.failure; })) {
            std::printf("trial %d: no answer\n", trial);
            continue;
        }
        if (answers.failure) {
            std::printf("through the sink: %s\n", answers.failure->c_str());
            break;
        }
        delays.push_back(std::chrono::duration<double, std::milli>(answers.sung[before] - holdEnd).count());
    }
    listener.reset();
    pa_simple_free(play);
    if (delays.empty())
        return;
    // Sorted so the median is delays[n/2] and front and back give the minimum and maximum.
    std::sort(delays.begin(), delays.end());
    std::printf("end of the 120 ms hold to the sung answer, through the null sink: median %.1f ms "
                "(min %.1f, max %.1f, %zu tones)\n",
                delays[delays.size() / 2], delays.front(), delays.back(), delays.size());
}

}  // namespace

int main(int argc, char** argv)
{
    // The CPU share is always measured at three rates; the sink test runs only with --sink.
    for (unsigned rate : {8000u, 48000u, 192000u})
        CpuShare(rate);
    if (argc > 1 && std::strcmp(argv[1], "--sink") == 0)
        ThroughTheSink();
    return 0;
}
