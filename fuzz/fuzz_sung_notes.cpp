// The recogniser of sung notes on arbitrary sound: the first two bytes pick
// the rate (any, even out of range), the third the block size and whether
// the rest is 16-bit samples (sound that may hold tones) or raw floats
// (non-numbers, huge values). No fault, no answer out of range, and the
// held key reported is the one it says it holds.

#include "fuzz/FuzzCheck.h"
#include "platform/audio/SungNotes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<float> Samples(const std::uint8_t* data, std::size_t size, bool rawFloats)
{
    std::vector<float> samples;
    if (rawFloats) {
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            float f;
            std::memcpy(&f, data + i, 4);
            samples.push_back(f);
        }
    } else {
        for (std::size_t i = 0; i + 2 <= size; i += 2)
            samples.push_back(float(std::int16_t(data[i] | data[i + 1] << 8)) / 32768.0f);
    }
    return samples;
}

void CheckEvents(const std::vector<TSungNoteEvent>& events, const TSungNoteRecogniser& r)
{
    int heard = -2;
    for (const TSungNoteEvent& e : events) {
        if (e.kind == TSungNoteEvent::TKind::Sung) {
            FUZZ_CHECK(e.semitone >= 0 && e.semitone < 12);
            // A note counts only while it is the one held.
            FUZZ_CHECK(heard == -2 || heard == e.semitone);
        } else {
            FUZZ_CHECK(e.semitone >= -1 && e.semitone < 12);
            heard = e.semitone;
        }
    }
    if (heard != -2)
        FUZZ_CHECK(r.Heard() == heard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned rate = unsigned(data[0] | data[1] << 8) * 8u;
    const std::size_t block = 1 + (data[2] & 0x7f) * 17;
    const std::vector<float> samples = Samples(data + 3, size - 3, (data[2] & 0x80) != 0);

    TSungNoteRecogniser r(rate);
    FUZZ_CHECK(r.SampleRate() >= TSungNoteRecogniser::kMinRate && r.SampleRate() <= TSungNoteRecogniser::kMaxRate);
    FUZZ_CHECK(r.HopSize() >= 1 && r.HopSize() <= TSungNoteRecogniser::kMaxHop);
    std::vector<TSungNoteEvent> events;
    for (std::size_t i = 0; i < samples.size(); i += block) {
        r.Feed(samples.data() + i, std::min(block, samples.size() - i), events);
        CheckEvents(events, r);
        events.clear();
    }
    r.Reset();
    FUZZ_CHECK(r.Heard() == -1);
    return 0;
}
