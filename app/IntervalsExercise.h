#pragma once

// The intervals exercise: two notes of the current octave (the second may
// reach into the next), and the answer dialog asks how many semitones lie
// between them. The dialog plays the pair, replays it on request and hands
// the chosen distance here.

#include "app/Exercise.h"
#include "app/Trainer.h"

class TIntervalsExercise : public TExercise {
public:
    explicit TIntervalsExercise(IExerciseHost& host) : TExercise(host) {}

    QString Title() const override;
    QString InstructionsFile() const override;
    bool UsesNoteCount() const override { return false; }

    // Draws a question and opens the answer dialog; returns once it closes.
    void Start() override;
    // The keys answer no interval question.
    void Answer(int, TInput) override {}

    // The pair of the question, the pause apart.
    void PlayQuestion();
    // The dialog's answer: a distance in semitones. Judged once per
    // question; outside a question it is ignored.
    void AnswerDistance(int distance);

    const TIntervalQuestion& Question() const { return question_; }
    // Between the start and the closing of the dialog.
    bool Asking() const { return asking_; }

private:
    TIntervalQuestion question_;
    unsigned pauseMs_ = 0;
    bool asking_ = false;
    bool answered_ = false;
};
