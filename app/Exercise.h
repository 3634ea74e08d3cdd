#pragma once

// An exercise is a state machine apart from any window: it asks, listens to
// answers, judges them and says how it went, all through a small host (the
// main window, or a test's fake).

#include "app/Answer.h"
#include "platform/runtime/Clock.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

// What an exercise may ask of the windows around it.
class IExerciseHost {
public:
    virtual ~IExerciseHost() = default;

    // Sends a note-on for a MIDI note number.
    virtual void PlayNote(int note) = 0;
    // The octave the keys play in now (0 to 8).
    virtual int Octave() const = 0;
    // The settings as the fields show them: the pause between notes in tens
    // of milliseconds, and how many notes a sequence has.
    virtual int PauseSetting() const = 0;
    virtual int NoteCountSetting() const = 0;

    // The answer lamp `index` (0 up) in a state; ClearIndicators puts every
    // lamp back to none.
    virtual void ShowIndicator(int index, TAnswerState state) = 0;
    virtual void ClearIndicators() = 0;
    // The application's message box; returns once it is closed.
    virtual void ShowBox(const QString& text, const QString& caption) = 0;
    virtual void SetStatus(const QString& text) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;
    // Opens the interval answer dialog modally; returns once it is closed.
    virtual void AskInterval() = 0;

    // Whether the program is ending: a playback then plays nothing more.
    virtual bool Ending() const = 0;
};

class TExercise {
public:
    explicit TExercise(IExerciseHost& host) : host_(host) {}
    virtual ~TExercise() = default;
    TExercise(const TExercise&) = delete;
    TExercise& operator=(const TExercise&) = delete;

    // What the selector lists, the instructions file beside the program, and
    // whether the note count and its lamps belong to the exercise.
    virtual QString Title() const = 0;
    virtual QString InstructionsFile() const = 0;
    virtual bool UsesNoteCount() const = 0;

    // "ЗАПУСТИТЬ": plays the question (and, for a dialog's exercise, asks it).
    virtual void Start() = 0;
    // A key answered a semitone (0 to 11) after its note sounded. An
    // exercise that asks nothing of the keys, or is not waiting for an
    // answer, ignores it.
    virtual void Answer(int semitone, TInput input) = 0;

    void SetJudgedAnswerObserver(TJudgedAnswerObserver observer) { observer_ = std::move(observer); }

protected:
    IExerciseHost& Host() const { return host_; }
    // The question has been played: the next answer's response time counts
    // from here.
    void PlaybackEnded() { answerClock_ = GetTickCount(); }
    // Every judged answer goes through here before its verdict is shown,
    // with its response time; the next one counts from it.
    void Judged(TJudgedAnswer answer)
    {
        const std::uint32_t now = GetTickCount();
        // The tick count wraps; the difference does not care.
        answer.responseMs = int(std::min<std::uint32_t>(now - answerClock_, std::numeric_limits<int>::max()));
        answerClock_ = now;
        if (observer_)
            observer_(answer);
    }

private:
    IExerciseHost& host_;
    TJudgedAnswerObserver observer_;
    std::uint32_t answerClock_ = 0;
};
