/*
 * Builds the intervals exercise's answer dialog in code: a replay button, four numbered answer
 * buttons and two labels, all owned by the dialog. Showing the dialog and pressing replay both
 * have the exercise play its question. An answer button passes the number on its caption to the
 * exercise and closes the modal dialog with OK. PlaceAtTop moves the dialog to a given top,
 * starting from its designed left, and keeps it inside the screen's available area.
 */
#include "app/IntervalDialog.h"

#include "app/Accessibility.h"
#include "app/IntervalsExercise.h"
#include "app/Trainer.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const QString kTimes = QStringLiteral("Times New Roman");

void UseFont(TControl& c, const QString& name, int pixels, std::uint8_t charset)
{
    TFont& f = c.Font();
    f.SetName(name);
    // The height is stored negated, so 12 pixels becomes -12, the form every other font in these
    // windows uses.
    f.SetHeight(-pixels);
    f.SetCharset(charset);
}

TLabel* MakeLabel(TIntervalDialog* dialog, const QString& name, int top, const QString& caption)
{
    auto* l = new TLabel(dialog);  // owned by the dialog
    l->SetName(name);
    l->SetParent(dialog);
    // With autosize off, each label keeps the 273-pixel width of the button row, and its text is
    // centred across it.
    l->SetAutoSize(false);
    l->SetBounds(24, top, 273, 17);
    l->SetAlignment(taCenter);
    l->SetCaption(caption);
    l->SetColor(clBtnFace);
    UseFont(*l, kTimes, 12, RUSSIAN_CHARSET);
    return l;
}

}  // namespace

TIntervalDialog::TIntervalDialog(TComponent* owner, TIntervalsExercise& exercise) : TForm(owner), exercise_(exercise)
{
    SetName(QStringLiteral("IntervalDialog"));
    // The title the dialog has always had; the desktop shows the
    // application's.
    SetCaption(QStringLiteral("Form2"));
    // kDesignedLeft is also the starting left that PlaceAtTop uses.
    SetBounds(kDesignedLeft, 209, 323, 118);
    SetColor(clAqua);
    UseFont(*this, QStringLiteral("MS Sans Serif"), 11, DEFAULT_CHARSET);
    CreateButtons();
    CreateLabels();
    // The question plays every time the dialog is shown, before any answer can be clicked.
    OnShow = [this](TComponent* s) { FormShow(s); };
    DescribeIntervalDialog(*this);
}

void TIntervalDialog::CreateButtons()
{
    struct ButtonSpec {
        const char* caption;
        int left, top, width;
        TModalResult result;
    };
    // The replay button first, then the answers: their creation order.
    static const ButtonSpec buttons[] = {
        {"ПРОСЛУШАТЬ ЕЩЕ РАЗ", 24, 88, 273, mrNone},
        {"1", 24, 32, 57, mrOk},
        {"2", 96, 32, 57, mrOk},
        {"3", 168, 32, 57, mrOk},
        {"4", 240, 32, 57, mrOk},
    };
    // Entry 0 becomes the replay button. Entries 1 to 4 fill answerButtons[0] to [3] and are named
    // AnswerButton1 to AnswerButton4.
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const ButtonSpec& s = buttons[i];
        auto* b = new TFlatSpeedButton(this);  // owned by the dialog
        b->SetName(i == 0 ? QStringLiteral("ReplayButton") : QStringLiteral("AnswerButton%1").arg(i));
        b->SetParent(this);
        b->SetBounds(s.left, s.top, s.width, 25);
        b->SetCaption(QString::fromUtf8(s.caption));
        b->SetColor(clBtnFace);
        UseFont(*b, kTimes, 11, RUSSIAN_CHARSET);
        // The replay button carries mrNone, so clicking it keeps the modal dialog open; every
        // answer button carries mrOk.
        b->SetModalResult(s.result);
        if (i == 0) {
            b->OnClick = [this](TComponent* sender) { ReplayClick(sender); };
            controls_.replayButton = b;
        } else {
            b->OnClick = [this](TComponent* sender) { AnswerClick(sender); };
            controls_.answerButtons[i - 1] = b;
        }
    }
}

void TIntervalDialog::CreateLabels()
{
    // The question label at top 8 and the unit label at top 64 sit above and below the answer row
    // at 32, so they read around the chosen number.
    controls_.unitLabel = MakeLabel(this, QStringLiteral("UnitLabel"), 64, QStringLiteral("полутона"));
    controls_.questionLabel = MakeLabel(this, QStringLiteral("QuestionLabel"), 8, QStringLiteral("\"Расстояние\" в "));
}

void TIntervalDialog::FormShow(TComponent*) { exercise_.PlayQuestion(); }

void TIntervalDialog::ReplayClick(TComponent*) { exercise_.PlayQuestion(); }

void TIntervalDialog::AnswerClick(TComponent* sender)
{
    auto* button = dynamic_cast<TControl*>(sender);
    if (!button)
        return;
    // The answer is the caption's number: "3" gives 3. A caption that is not a number would give
    // 0.
    exercise_.AnswerDistance(button->Caption().toInt());
    // The answer ends the question even if the button did not carry a result.
    if (ModalResult() == mrNone)
        SetModalResult(mrOk);
}

void TIntervalDialog::PlaceAtTop(int top, QScreen* screen)
{
    // The rectangle the dialog would take at the designed left and the requested top, at its
    // current size.
    const TRect designed = Bounds(kDesignedLeft, top, Width(), Height());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the designed rectangle is used unchanged.
    if (!screen) {
        SetBounds(designed.Left, designed.Top, Width(), Height());
        return;
    }
    const QRect a = screen->availableGeometry();
    // QRect's right and bottom edges are inclusive, so each gets +1 for TRect's exclusive edges: a
    // 1920-wide screen has right() 1919, which becomes 1920.
    const TPoint p = PlaceInside(designed, TRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1));
    SetBounds(p.x, p.y, Width(), Height());
}
