/*
 * Runs one question of the intervals exercise through the host. Start draws the question, opens it
 * by setting asking_, and blocks in the host's AskInterval until that returns, then re-enables the
 * start button whether AskInterval returned or threw. While the question is open, PlayQuestion
 * sounds its two notes and AnswerDistance judges a single answer, with asking_ and answered_
 * deciding whether an answer counts.
 */
#include "app/IntervalsExercise.h"

#include "platform/runtime/Clock.h"

QString TIntervalsExercise::Title() const { return QStringLiteral("Упражнение \"интервалы\""); }

QString TIntervalsExercise::InstructionsFile() const { return QStringLiteral("interv.txt"); }

void TIntervalsExercise::Start()
{
    IExerciseHost& host = Host();
    host.SetStartEnabled(false);
    Randomize();
    host.SetStatus(QStringLiteral("Запущено упражнение \"интервалы\""));
    // The setting is scaled by ten before it reaches Sleep: a pause setting of 100 becomes 1000.
    pauseMs_ = unsigned(host.PauseSetting() * 10);
    question_ = DrawIntervalQuestion();
    asking_ = true;
    // Cleared for each new question, so each question accepts exactly one answer.
    answered_ = false;
    try {
        host.AskInterval();
    } catch (...) {
        // The question is over either way; the start button must not stay
        // disabled for the rest of the run.
        asking_ = false;
        host.SetStartEnabled(true);
        throw;
    }
    asking_ = false;
    host.SetStatus(QStringLiteral("Упражнение \"интервалы\" Закончено"));
    host.SetStartEnabled(true);
}

void TIntervalsExercise::PlayQuestion()
{
    IExerciseHost& host = Host();
    host.PlayNote(NoteNumberOf(host.Octave(), question_.firstNote));
    Sleep(pauseMs_);
    // A program asked to end plays no second note.
    if (host.Ending())
        return;
    host.PlayNote(NoteNumberOf(host.Octave(), question_.secondNote));
    PlaybackEnded();
}

void TIntervalsExercise::AnswerDistance(int distance)
{
    // Drops answers that arrive outside an open question or after the first one, so a second click
    // is never judged twice.
    if (!asking_ || answered_)
        return;
    answered_ = true;
    const bool correct = distance == question_.Distance();
    Judged({QStringLiteral("intervals"), question_.Distance(), distance, correct, TInput::Mouse, Host().Octave()});
    Host().ShowBox(correct ? QStringLiteral("Правильно!") : QStringLiteral("Не правильно..."), QString());
}
