#include "platform/audio/SungNotes.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kNoLevel = -std::numeric_limits<double>::infinity();
// yinfft's estimate of a long period is the poorer the fewer periods fit
// into its window: four of the lowest pitch keep it within half a semitone.
constexpr double kLowestHz = 82.4;
constexpr double kPeriodsInWindow = 4;
constexpr unsigned kMinWindow = 256;

unsigned WindowFor(unsigned rate)
{
    const double needed = kPeriodsInWindow * rate / kLowestHz;
    unsigned window = kMinWindow;
    while (window < needed)
        window *= 2;
    return window;
}

double LevelDb(const float* samples, unsigned count)
{
    double sum = 0;
    for (unsigned i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / count + 1e-20);
}

double HzOf(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
double NoteOfHz(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

// How far from yinfft's period the difference is searched: two semitones
// each way (its estimate may be that far off while a note begins).
constexpr double kRefineBelow = 0.89;
constexpr double kRefineAbove = 1.12;

float Clean(float sample)
{
    if (!std::isfinite(sample))
        return 0.0f;
    return std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace

struct TSungNoteRecogniser::TAubio {
    aubio_pitch_t* pitch = nullptr;
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;

    TAubio(unsigned window, unsigned hop, unsigned rate)
        : pitch(new_aubio_pitch("yinfft", window, hop, rate)), in(new_fvec(hop)), out(new_fvec(1))
    {
        if (!pitch || !in || !out) {
            Free();
            throw std::bad_alloc();
        }
        aubio_pitch_set_unit(pitch, "midi");
        // Silence is judged here, by the level of each block; aubio's own
        // gate would hide the pitch of a soft voice.
        aubio_pitch_set_silence(pitch, -200);
    }
    ~TAubio() { Free(); }
    TAubio(const TAubio&) = delete;
    TAubio& operator=(const TAubio&) = delete;

    void Free()
    {
        if (pitch)
            del_aubio_pitch(pitch);
        if (in)
            del_fvec(in);
        if (out)
            del_fvec(out);
        pitch = nullptr;
        in = out = nullptr;
    }
};

TSungNoteRecogniser::TSungNoteRecogniser(unsigned sampleRate, const TSungNoteRules& rules)
    : rules_(rules),
      sampleRate_(std::clamp(sampleRate, kMinRate, kMaxRate)),
      decimation_((sampleRate_ + kAnalysisRate - 1) / kAnalysisRate),
      rate_(sampleRate_ / decimation_),
      window_(WindowFor(rate_)),
      hop_(std::min(kMaxHop / decimation_, window_ / 4)),
      aubio_(std::make_unique<TAubio>(window_, hop_, rate_)),
      recent_(window_, 0.0f),
      frameMs_(1000.0 * hop_ / rate_),
      peakDb_(kNoLevel)
{
}

TSungNoteRecogniser::~TSungNoteRecogniser() = default;

void TSungNoteRecogniser::Reset()
{
    aubio_ = std::make_unique<TAubio>(window_, hop_, rate_);
    filled_ = 0;
    summed_ = 0;
    summedCount_ = 0;
    std::fill(recent_.begin(), recent_.end(), 0.0f);
    runSemitone_ = challenger_ = -1;
    runHeld_ = false;
    heardSemitone_ = -1;
    countedSemitone_ = -1;
    peakDb_ = kNoLevel;
    quietMs_ = 0;
}

void TSungNoteRecogniser::Feed(const float* samples, std::size_t count, std::vector<TSungNoteEvent>& events)
{
    smpl_t* block = aubio_->in->data;
    for (std::size_t i = 0; i < count; ++i) {
        // Above the analysis rate each few samples are averaged into one: a
        // voice has nothing the analysis needs up there, and the cost of
        // the pitch search grows with the square of the rate.
        summed_ += Clean(samples[i]);
        if (++summedCount_ < decimation_)
            continue;
        block[filled_++] = float(summed_ / decimation_);
        summed_ = 0;
        summedCount_ = 0;
        if (filled_ == hop_) {
            filled_ = 0;
            Analyse(events);
        }
    }
}

void TSungNoteRecogniser::Analyse(std::vector<TSungNoteEvent>& events)
{
    const float* block = aubio_->in->data;
    std::copy(recent_.begin() + hop_, recent_.end(), recent_.begin());
    std::copy(block, block + hop_, recent_.end() - hop_);
    aubio_pitch_do(aubio_->pitch, aubio_->in, aubio_->out);
    TFrame frame{LevelDb(block, hop_), 0, 0};
    const double found = aubio_->out->data[0];
    if (found > 0 && std::isfinite(found))
        Refine(rate_ / HzOf(found), frame);
    nowMs_ += frameMs_;
    Judge(frame, events);
}

// yinfft finds the period, but the window it weighs the block with pulls
// long periods short (most of a semitone at the bottom of the range), and
// its confidence is not usable: both come from the plain difference of the
// recent samples at lags around the period it found.
void TSungNoteRecogniser::Refine(double period, TFrame& frame) const
{
    const int lo = std::max(2, int(std::floor(period * kRefineBelow)));
    const int hi = int(std::ceil(period * kRefineAbove)) + 1;
    // Two periods compared with the two before them: enough to tell a
    // pitch, short enough to see it soon after a note begins.
    const int length = std::min(int(window_) - hi, 2 * hi);
    if (length < hi)
        return;
    std::optional<double> lag = DipBetween(lo, hi, length);
    if (!lag)
        return;
    // A period twice the true one fits as well: the half is the pitch when
    // the samples repeat there just as clearly.
    if (const std::optional<double> half = DipBetween(int(*lag / 2) - 1, int(*lag / 2) + 2, length);
        half && 1.0 - Difference(int(std::lround(*half)), length) >= rules_.minConfidence)
        lag = half;
    frame.note = NoteOfHz(rate_ / *lag);
    frame.confidence = 1.0 - Difference(int(std::lround(*lag)), length);
}

// The normalised difference of the newest length samples and those lag
// before them: 0 when they repeat exactly, about 1 when unrelated.
double TSungNoteRecogniser::Difference(int lag, int length) const
{
    const float* a = recent_.data() + window_ - length;
    const float* b = a - lag;
    double diff = 0, energy = 0;
    for (int i = 0; i < length; ++i) {
        const double x = double(a[i]) - b[i];
        diff += x * x;
        energy += double(a[i]) * a[i] + double(b[i]) * b[i];
    }
    return diff / (energy + 1e-20);
}

// The lag of the deepest dip strictly inside lo..hi, to a fraction of a
// sample; none when the difference only falls towards an end.
std::optional<double> TSungNoteRecogniser::DipBetween(int lo, int hi, int length) const
{
    lo = std::max(lo, 2);
    hi = std::min(hi, int(window_) - length);
    if (hi - lo < 2)
        return std::nullopt;
    std::vector<double> d;
    for (int lag = lo; lag <= hi; ++lag)
        d.push_back(Difference(lag, length));
    const std::size_t best = std::size_t(std::min_element(d.begin(), d.end()) - d.begin());
    if (best == 0 || best + 1 == d.size())
        return std::nullopt;
    // The dip's bottom between lags, on a parabola through three points.
    const double l = d[best - 1], m = d[best], r = d[best + 1];
    const double denominator = l - 2 * m + r;
    const double offset = denominator > 0 ? 0.5 * (l - r) / denominator : 0;
    return lo + double(best) + offset;
}

void TSungNoteRecogniser::TrackLevel(double levelDb)
{
    const bool quiet = levelDb < rules_.noiseFloorDb || levelDb <= peakDb_ - rules_.onsetDropDb;
    if (!quiet) {
        quietMs_ = 0;
        peakDb_ = std::max(peakDb_, levelDb);
        return;
    }
    quietMs_ += frameMs_;
    // Long enough below the note: whatever comes next is a new onset, even
    // the same note again.
    if (quietMs_ >= rules_.onsetQuietMs - 1e-9) {
        countedSemitone_ = -1;
        peakDb_ = kNoLevel;
    }
}

int TSungNoteRecogniser::SemitoneOf(const TFrame& frame) const
{
    if (!(frame.confidence >= rules_.minConfidence) || !std::isfinite(frame.note))
        return -1;
    if (frame.levelDb < rules_.noiseFloorDb || quietMs_ > 0)
        return -1;
    const double nearest = std::round(frame.note);
    if (nearest < rules_.lowestNote || nearest > rules_.highestNote)
        return -1;
    if (std::abs(frame.note - nearest) * 100.0 > rules_.toleranceCents)
        return -1;
    return SemitoneOfNote(int(nearest));
}

void TSungNoteRecogniser::Judge(const TFrame& frame, std::vector<TSungNoteEvent>& events)
{
    TrackLevel(frame.levelDb);
    const int semitone = SemitoneOf(frame);
    if (semitone >= 0 && semitone == runSemitone_) {
        runLastMs_ = nowMs_;
        challenger_ = -1;
    } else if (semitone >= 0) {
        // Another semitone starts; it takes over once the one held is gone.
        if (semitone != challenger_ || nowMs_ - challengerLastMs_ > Gap()) {
            challenger_ = semitone;
            challengerStartMs_ = nowMs_ - frameMs_;
        }
        challengerLastMs_ = nowMs_;
    }
    if (runSemitone_ >= 0 && nowMs_ - runLastMs_ > Gap())
        EndRun(events);
    if (runSemitone_ < 0 && challenger_ >= 0 && nowMs_ - challengerLastMs_ <= Gap()) {
        runSemitone_ = challenger_;
        runStartMs_ = challengerStartMs_;
        runLastMs_ = challengerLastMs_;
        challenger_ = -1;
    }
    // A note counts on a frame that holds it, never on a gap.
    if (runSemitone_ >= 0 && !runHeld_ && runLastMs_ == nowMs_ && nowMs_ - runStartMs_ >= rules_.holdMs - 1e-9) {
        runHeld_ = true;
        Hear(runSemitone_, events);
        if (countedSemitone_ != runSemitone_) {
            countedSemitone_ = runSemitone_;
            events.push_back({TSungNoteEvent::TKind::Sung, runSemitone_});
        }
    }
}

void TSungNoteRecogniser::EndRun(std::vector<TSungNoteEvent>& events)
{
    runSemitone_ = -1;
    runHeld_ = false;
    Hear(-1, events);
}

void TSungNoteRecogniser::Hear(int semitone, std::vector<TSungNoteEvent>& events)
{
    if (semitone == heardSemitone_)
        return;
    heardSemitone_ = semitone;
    events.push_back({TSungNoteEvent::TKind::Heard, semitone});
}
