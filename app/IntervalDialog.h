#pragma once

// The interval dialog: it plays the pair of the intervals exercise's
// question before it shows, plays it again on request, and hands the
// distance the user answers to the exercise.

#include "controls/flat/FlatSpeedButton.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <array>

class QScreen;
class TIntervalsExercise;

// The dialog's controls, each named for what it is.
struct TIntervalDialogControls {
    TFlatSpeedButton* replayButton = nullptr;          // "ПРОСЛУШАТЬ ЕЩЕ РАЗ"
    std::array<TFlatSpeedButton*, 4> answerButtons{};  // "1" to "4" semitones
    TLabel* unitLabel = nullptr;                       // "полутона", under the answers
    TLabel* questionLabel = nullptr;                   // "\"Расстояние\" в ", above them
};

class TIntervalDialog : public TForm {
public:
    TIntervalDialog(TComponent* owner, TIntervalsExercise& exercise);

    QString ClassName() const override { return QStringLiteral("TIntervalDialog"); }

    const TIntervalDialogControls& Controls() const { return controls_; }

    // Puts the dialog at its designed left edge with its top edge at top
    // (screen pixels), moved into the available area of screen (null: the
    // primary screen) only when it would not fit there.
    void PlaceAtTop(int top, QScreen* screen);

    // The designed left edge on the screen.
    static constexpr int kDesignedLeft = 431;

private:
    void CreateButtons();
    void CreateLabels();
    // Plays the pair; runs before the dialog becomes visible.
    void FormShow(TComponent* sender);
    // The pair again; the dialog stays open.
    void ReplayClick(TComponent* sender);
    // The answer is the clicked button's caption.
    void AnswerClick(TComponent* sender);

    TIntervalsExercise& exercise_;
    TIntervalDialogControls controls_;
};
