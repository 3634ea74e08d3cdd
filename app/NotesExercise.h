#pragma once

// The notes exercise: the program plays a sequence of random notes of the
// current octave, and each key played afterwards answers the next of them;
// the lamps show each verdict, and a box the result once all are answered.

#include "app/Exercise.h"

#include <vector>

class TNotesExercise : public TExercise {
public:
    explicit TNotesExercise(IExerciseHost& host) : TExercise(host) {}

    QString Title() const override;
    QString InstructionsFile() const override;
    bool UsesNoteCount() const override { return true; }

    void Start() override;
    void Answer(int semitone, TInput input) override;

    // Between the start and the last answer's box.
    bool Active() const { return active_; }
    // The semitones played, in order, and which of them the next answer is for.
    const std::vector<int>& Targets() const { return targets_; }
    int AnswerIndex() const { return answerIndex_; }

private:
    void Finish();

    bool active_ = false;
    std::vector<int> targets_;
    int answerIndex_ = 0;
    int rightCount_ = 0;
};
