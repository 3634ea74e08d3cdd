#pragma once

// Sung notes in a stream of mono samples: the pitch of each block (aubio's
// yinfft), and the rules that turn a steady pitch into one answer.
//
// A note counts when it is held steadily for the hold time within reach of
// a semitone of the singing range, loud enough and with a clear pitch. It
// counts once however long it lasts; it counts again after a new onset (the
// level falls well below the note for a moment, then rises again) or after
// another semitone was held in between. Vibrato stays one note, and a glide
// counts none of the semitones it passes on the way.
//
// Pure code over sample blocks: no sound server, no thread of its own.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

struct TSungNoteEvent {
    enum class TKind {
        // A sung answer: the semitone (0 is ДО, 11 is СИ).
        Sung,
        // The semitone held now (the key to show pressed), or -1: none.
        Heard,
    };
    TKind kind = TKind::Sung;
    int semitone = -1;

    bool operator==(const TSungNoteEvent&) const = default;
};

struct TSungNoteRules {
    // The singing range, as MIDI notes (82 Hz to 1 047 Hz).
    int lowestNote = 40;
    int highestNote = 84;
    // How far from the semitone a steady pitch may lie.
    double toleranceCents = 40;
    // How long a semitone must be held to count.
    double holdMs = 120;
    // A pitch may be missing or out of tune this long without breaking the
    // note (a breath in a vibrato, a frame of rough voice).
    double gapMs = 40;
    // A new onset: the level falls this far below the note's for this long.
    double onsetDropDb = 12;
    double onsetQuietMs = 60;
    // Blocks quieter than this (RMS, dB below full scale) hold no note.
    double noiseFloorDb = -55;
    // How clearly periodic the recent samples are at the pitch found (0..1:
    // one minus their normalised difference one period apart).
    double minConfidence = 0.8;
};

class TSungNoteRecogniser {
public:
    // Rates this far apart are accepted; the analysis window grows with the
    // rate so the lowest note always fits twice.
    static constexpr unsigned kMinRate = 4000;
    static constexpr unsigned kMaxRate = 384000;
    // At most this many frames per pitch estimate.
    static constexpr unsigned kMaxHop = 512;
    // Faster sound is averaged down to at most this rate before analysis.
    static constexpr unsigned kAnalysisRate = 48000;

    // sampleRate is clamped to kMinRate..kMaxRate.
    explicit TSungNoteRecogniser(unsigned sampleRate, const TSungNoteRules& rules = TSungNoteRules());
    ~TSungNoteRecogniser();
    TSungNoteRecogniser(const TSungNoteRecogniser&) = delete;
    TSungNoteRecogniser& operator=(const TSungNoteRecogniser&) = delete;

    // The rate of the samples fed (what the source delivers).
    unsigned SampleRate() const { return sampleRate_; }
    // Frames of the source per pitch estimate.
    unsigned HopSize() const { return hop_ * decimation_; }
    unsigned WindowSize() const { return window_; }

    // Takes any number of samples (nominally -1..1; out-of-range values are
    // clipped, non-numbers taken as silence) and appends what they completed
    // to events, in order.
    void Feed(const float* samples, std::size_t count, std::vector<TSungNoteEvent>& events);
    // Forgets everything heard so far, as if the stream started now (after
    // the microphone was deaf). A note held on counts anew.
    void Reset();

    // The semitone held now, or -1.
    int Heard() const { return heardSemitone_; }

private:
    struct TFrame {
        double levelDb;
        double note;  // MIDI note, fractional; 0 when no pitch was found
        double confidence;
    };
    void Analyse(std::vector<TSungNoteEvent>& events);
    void Refine(double period, TFrame& frame) const;
    double Difference(int lag, int length) const;
    std::optional<double> DipBetween(int lo, int hi, int length) const;
    void Judge(const TFrame& frame, std::vector<TSungNoteEvent>& events);
    // The semitone a frame holds within tolerance, or -1. The octave is
    // left out: a pitch estimate that jumps an octave for a frame is still
    // the same note.
    int SemitoneOf(const TFrame& frame) const;
    void TrackLevel(double levelDb);
    void EndRun(std::vector<TSungNoteEvent>& events);
    void Hear(int semitone, std::vector<TSungNoteEvent>& events);
    double Gap() const { return rules_.gapMs + 1e-9; }

    struct TAubio;
    TSungNoteRules rules_;
    unsigned sampleRate_;
    unsigned decimation_;
    // The analysis rate.
    unsigned rate_;
    unsigned window_;
    unsigned hop_;
    std::unique_ptr<TAubio> aubio_;
    // The last window of samples, oldest first.
    std::vector<float> recent_;
    std::size_t filled_ = 0;
    double summed_ = 0;
    unsigned summedCount_ = 0;
    double frameMs_;
    double nowMs_ = 0;

    // The semitone being held: which, since when, when last in tune.
    int runSemitone_ = -1;
    double runStartMs_ = 0;
    double runLastMs_ = 0;
    bool runHeld_ = false;
    // Another semitone heard meanwhile: it takes over when the held one is
    // gone.
    int challenger_ = -1;
    double challengerStartMs_ = 0;
    double challengerLastMs_ = 0;
    int heardSemitone_ = -1;
    // The semitone last counted; -1 once an onset makes any note count.
    int countedSemitone_ = -1;
    // The loudest level since the last onset, and how long it has been
    // quiet since.
    double peakDb_;
    double quietMs_ = 0;
};

// A note's semitone (0..11) whatever its octave.
constexpr int SemitoneOfNote(int note) { return ((note % 12) + 12) % 12; }
