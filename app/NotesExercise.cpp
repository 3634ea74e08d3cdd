#include "app/NotesExercise.h"

#include "app/Trainer.h"
#include "platform/runtime/Clock.h"

QString TNotesExercise::Title() const { return QStringLiteral("Упражнение \"ноты\""); }

QString TNotesExercise::InstructionsFile() const { return QStringLiteral("note.txt"); }

void TNotesExercise::Start()
{
    IExerciseHost& host = Host();
    host.SetStartEnabled(false);
    Randomize();
    host.SetStatus(QStringLiteral("Запущено упражнение \"ноты\""));
    const int length = host.NoteCountSetting();
    const unsigned pauseMs = unsigned(host.PauseSetting() * 10);
    active_ = true;
    targets_.assign(std::size_t(length), 0);
    answerIndex_ = 0;
    rightCount_ = 0;
    // By index: the pauses run the event loop, so nothing here may hold on
    // to the list across them.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        // A program asked to end plays no more of the sequence.
        if (host.Ending())
            return;
        targets_[i] = Random(kSemitonesPerOctave);
        host.PlayNote(NoteNumberOf(host.Octave(), targets_[i]));
        Sleep(pauseMs);
    }
    PlaybackEnded();
    // The start button stays disabled: the exercise now waits for answers.
}

void TNotesExercise::Answer(int semitone, TInput input)
{
    // Answers that come while the result box is up belong to no question.
    if (!active_ || answerIndex_ >= int(targets_.size()))
        return;
    const int target = targets_[std::size_t(answerIndex_)];
    const int octave = Host().Octave();
    const bool correct = semitone == target;
    Judged({QStringLiteral("notes"), NoteNumberOf(octave, target), NoteNumberOf(octave, semitone), correct, input,
            octave});
    Host().ShowIndicator(answerIndex_, correct ? TAnswerState::Right : TAnswerState::Wrong);
    rightCount_ += correct;
    ++answerIndex_;
    if (answerIndex_ == int(targets_.size()))
        Finish();
}

void TNotesExercise::Finish()
{
    IExerciseHost& host = Host();
    // The coloured row stays visible while the result box is up.
    const TResultBox box = NotesResultBox(rightCount_, int(targets_.size()));
    host.ShowBox(box.text, box.caption);
    host.ClearIndicators();
    active_ = false;
    host.SetStatus(QStringLiteral("Упражнение \"ноты\" закончено"));
    host.SetStartEnabled(true);
}
