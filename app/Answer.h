#pragma once

// What an answer is, wherever it comes from: the input that gave it, and the
// record every judged answer leaves for whoever keeps a history.

#include <QString>

#include <functional>

// Where an answer came from. Every kind reaches the exercise through the
// same path.
enum class TInput { Mouse, Keyboard, Midi, Voice };
// How the history names an input: "mouse", "keyboard", "midi", "voice".
QString InputName(TInput input);

// One judged answer. Notes: what was asked and answered are MIDI note
// numbers in the current octave. Intervals: the distance asked and the
// distance chosen, in semitones.
struct TJudgedAnswer {
    QString exercise;  // "notes" | "intervals"
    int asked = 0;
    int answered = 0;
    bool correct = false;
    TInput input = TInput::Mouse;
    int octave = 0;
    // From the end of the question's playback (or the answer before this
    // one) to this answer.
    int responseMs = 0;

    bool operator==(const TJudgedAnswer&) const = default;
};

// Told of every judged answer before its verdict is shown.
using TJudgedAnswerObserver = std::function<void(const TJudgedAnswer&)>;

// What an answer lamp shows.
enum class TAnswerState { None, Right, Wrong };
