// The recogniser on sounds made here, sample by sample: what it counts as a
// sung answer, and what it must let pass.

#include "platform/audio/SungNotes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;

// Converts a MIDI note number, fractional ones included, to Hz with note 69 at 440 Hz and twelve
// equal steps per octave; note 57 gives 220 Hz and note 60 about 261.63 Hz.
double HzOf(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A sound being written: tones, glides and silences one after another.
class TSound {
public:
    explicit TSound(unsigned rate = kRate) : rate_(rate) {}

    // A tone whose pitch follows note(t) (t in seconds from its start), of
    // the given harmonics (1: a sine) with amplitudes 1/k, at peak amplitude.
    template <class Pitch>
    TSound& Tone(double ms, Pitch note, int harmonics = 1, double amplitude = 0.5)
    {
        // norm is 1 + 1/2 + ... + 1/harmonics, which bounds the harmonic sum since each term
        // sin(k·phase)/k lies within ±1/k; dividing by it keeps samples within ±amplitude. For
        // seven harmonics norm is about 2.59.
        double norm = 0;
        for (int k = 1; k <= harmonics; ++k)
            norm += 1.0 / k;
        const std::size_t n = Frames(ms);
        for (std::size_t i = 0; i < n; ++i) {
            // The phase advances by the current frequency each sample instead of being computed
            // from t, so a gliding or vibrating pitch stays continuous; phase_ also carries over
            // from earlier calls, so joined tones have no jump. At 440 Hz and 48000 Hz each step
            // is about 0.0576 rad.
            phase_ += 2 * std::numbers::pi * HzOf(note(double(i) / rate_)) / rate_;
            double v = 0;
            for (int k = 1; k <= harmonics; ++k)
                v += std::sin(k * phase_) / k;
            // Samples are not limited to ±1, so an amplitude of 4.0 writes values up to ±4.
            samples_.push_back(float(amplitude * v / norm));
        }
        return *this;
    }
    TSound& Sine(double ms, double note, double amplitude = 0.5)
    {
        return Tone(
            ms, [note](double) { return note; }, 1, amplitude);
    }
    // Harmonics 1-7 with a 5 Hz vibrato of the given depth.
    TSound& Voice(double ms, double note, double vibratoCents = 20)
    {
        // Cents are divided by 100 to give semitones: the default 20 cents swings the pitch
        // between note - 0.2 and note + 0.2 five times a second.
        return Tone(
            ms, [=](double t) { return note + vibratoCents / 100 * std::sin(2 * std::numbers::pi * 5 * t); }, 7);
    }
    TSound& Glide(double ms, double from, double to)
    {
        const double seconds = ms / 1000;
        // Pitch moves linearly in note number, so exponentially in Hz; Glide(300, 55, 67) passes
        // note 61 at 150 ms, and its last sample falls just short of `to`.
        return Tone(ms, [=](double t) { return from + (to - from) * t / seconds; });
    }
    TSound& Silence(double ms)
    {
        // Zero samples leave phase_ untouched, so a tone after the silence continues the earlier
        // phase.
        samples_.insert(samples_.end(), Frames(ms), 0.0f);
        return *this;
    }
    TSound& Noise(double ms, double amplitude)
    {
        // A fixed seed, restarted on every call, makes each Noise call append the same sequence,
        // keeping the tests repeatable.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> uniform(-float(amplitude), float(amplitude));
        for (std::size_t i = 0, n = Frames(ms); i < n; ++i)
            samples_.push_back(uniform(random));
        return *this;
    }
    TSound& Click()
    {
        samples_.push_back(1.0f);
        samples_.push_back(-1.0f);
        return *this;
    }
    TSound& Sample(float v)
    {
        samples_.push_back(v);
        return *this;
    }

    const std::vector<float>& Samples() const { return samples_; }
    unsigned Rate() const { return rate_; }

private:
    // Truncates: 90 ms at 48000 Hz is 4320 frames, 400 ms at 44100 Hz is 17640.
    std::size_t Frames(double ms) const { return std::size_t(ms * rate_ / 1000); }

    unsigned rate_;
    double phase_ = 0;
    std::vector<float> samples_;
};

// Everything the recogniser reports for a sound, fed in blocks of an odd size
// so that no block lines up with its hop.
std::vector<TSungNoteEvent> Events(const TSound& sound, std::size_t block = 333)
{
    TSungNoteRecogniser recogniser(sound.Rate());
    std::vector<TSungNoteEvent> events;
    const std::vector<float>& s = sound.Samples();
    // The last block is whatever remains: Silence(100).Sine(400).Silence(200) at 48000 Hz is 33600
    // frames, fed as 100 blocks of 333 and one of 300.
    for (std::size_t i = 0; i < s.size(); i += block)
        recogniser.Feed(s.data() + i, std::min(block, s.size() - i), events);
    return events;
}

std::vector<int> Sung(const TSound& sound)
{
    std::vector<int> sung;
    for (const TSungNoteEvent& e : Events(sound))
        if (e.kind == TSungNoteEvent::TKind::Sung)
            sung.push_back(e.semitone);
    return sung;
}

TEST(SungNotes, EveryNoteOfTheRangeCountsOnceAsItsSemitone)
{
    for (int note = 40; note <= 84; ++note) {
        SCOPED_TRACE("MIDI note " + std::to_string(note));
        // The expected semitone is the pitch class with C as 0: note 40 gives 4, note 69 gives 9,
        // note 84 gives 0.
        const int semitone = note % 12;
        EXPECT_EQ(Sung(TSound().Silence(100).Sine(400, note).Silence(200)), std::vector<int>{semitone}) << "sine";
        EXPECT_EQ(Sung(TSound().Silence(100).Voice(400, note).Silence(200)), std::vector<int>{semitone})
            << "voice with vibrato";
    }
}

TEST(SungNotes, SoundsThatAreNoSungNoteCountNothing)
{
    struct Case {
        const char* name;
        TSound sound;
    };
    // Each case must produce no Sung event at all; Heard events are not checked, since Sung drops
    // them.
    const Case cases[] = {
        {"silence", TSound().Silence(2000)},
        {"white noise", TSound().Noise(2000, 0.5)},
        {"a click", TSound().Silence(300).Click().Silence(300)},
        {"a glide over an octave in 300 ms", TSound().Silence(100).Glide(300, 55, 67).Silence(200)},
        {"a glide down over an octave in 300 ms", TSound().Silence(100).Glide(300, 79, 67).Silence(200)},
        {"a note held for less than the hold", TSound().Silence(100).Sine(90, 60).Silence(200)},
        {"a note below the range", TSound().Sine(400, 36)},
        {"a note above the range", TSound().Sine(400, 90)},
        {"a pitch half-way between semitones", TSound().Sine(400, 60.5)},
        {"a note below the noise floor", TSound().Sine(400, 60, 0.0005)},
        {"non-numbers", TSound().Sample(NAN).Sample(INFINITY).Sample(-INFINITY).Silence(300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sung(c.sound), std::vector<int>{}) << c.name;
}

TEST(SungNotes, NotesCountInTheOrderSungAndAgainAfterAnOnset)
{
    struct Case {
        const char* name;
        TSound sound;
        std::vector<int> sung;
    };
    // Expected semitones in order: returning to note 60 after 62 counts again, while 30 ms of note
    // 72 inside note 60 adds nothing, since 72 and 60 share semitone 0.
    const Case cases[] = {
        {"two notes one after another", TSound().Voice(300, 60).Voice(300, 64).Silence(200), {0, 4}},
        {"the same note twice, 100 ms apart", TSound().Voice(300, 57).Silence(100).Voice(300, 57).Silence(200), {9, 9}},
        {"a note held for 5 s", TSound().Voice(5000, 62).Silence(200), {2}},
        {"a vibrato of 30 cents", TSound().Voice(1000, 65, 30).Silence(200), {5}},
        {"a return to a note after another", TSound().Sine(300, 60).Sine(300, 62).Sine(300, 60), {0, 2, 0}},
        {"a dip of 12 dB for 80 ms", TSound().Sine(300, 69, 0.5).Sine(80, 69, 0.1).Sine(300, 69, 0.5), {9, 9}},
        {"a dip too short for an onset", TSound().Sine(300, 69, 0.5).Silence(30).Sine(300, 69, 0.5), {9}},
        {"a glide that ends on a held note", TSound().Glide(300, 55, 67).Sine(400, 67), {7}},
        {"a note clipped at full scale", TSound().Sine(400, 52, 4.0).Silence(200), {4}},
        {"an octave error is the same note", TSound().Sine(200, 60).Sine(30, 72).Sine(200, 60), {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sung(c.sound), c.sung) << c.name;
}

TEST(SungNotes, SourceRatesFromTelephoneToStudio)
{
    // Notes 45 and 83 sit near the ends of the range, semitones 9 and 11; the hop must also stay
    // within kMaxHop at every rate.
    for (unsigned rate : {8000u, 16000u, 44100u, 48000u, 96000u, 192000u}) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(Sung(TSound(rate).Silence(100).Voice(400, 45).Silence(200)), std::vector<int>{9});
        EXPECT_EQ(Sung(TSound(rate).Silence(100).Voice(400, 83).Silence(200)), std::vector<int>{11});
        TSungNoteRecogniser r(rate);
        EXPECT_LE(r.HopSize(), TSungNoteRecogniser::kMaxHop);
    }
}

TEST(SungNotes, TheHeldKeyFollowsTheNoteUntilItEnds)
{
    using K = TSungNoteEvent::TKind;
    const std::vector<TSungNoteEvent> events = Events(TSound().Voice(300, 60).Voice(300, 64).Silence(200));
    // In the expected events, Heard with a note comes before its Sung, and Heard -1 follows when
    // that note ends, before the next note's Heard.
    const std::vector<TSungNoteEvent> expected = {
        {K::Heard, 0}, {K::Sung, 0}, {K::Heard, -1}, {K::Heard, 4}, {K::Sung, 4}, {K::Heard, -1},
    };
    EXPECT_EQ(events, expected);
}

TEST(SungNotes, AResetCountsANoteHeldOnAgain)
{
    TSound note;
    note.Voice(300, 60);
    TSungNoteRecogniser r(kRate);
    std::vector<TSungNoteEvent> events;
    const std::vector<float>& s = note.Samples();
    // The 300 ms tone has no silence after it, so the note is still heard when feeding stops.
    r.Feed(s.data(), s.size(), events);
    EXPECT_EQ(r.Heard(), 0);
    r.Reset();
    EXPECT_EQ(r.Heard(), -1);
    events.clear();
    // After Reset the same samples must end in a Sung event again, although the note never
    // stopped.
    r.Feed(s.data(), s.size(), events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (TSungNoteEvent{TSungNoteEvent::TKind::Sung, 0}));
}

}  // namespace
