/*
 * Builds the interval dialog in code, then plays and judges the main window's current question.
 * Every note and answer goes through Main(): the given main form or else the global Form1, whose
 * Octave, FirstNote, SecondNote and PauseMs hold the question, with NoteNumber set before each
 * PlayNote. Showing the dialog plays the pair, the wide button plays it again, and each numbered
 * button compares its caption with the distance and ends the question.
 */
#include "app/Unit2.h"

#include "app/Accessibility.h"
#include "app/MainForm.h"
#include "app/Trainer.h"
#include "platform/runtime/Clock.h"

#include <QGuiApplication>
#include <QScreen>

TForm2* Form2 = nullptr;

namespace {

const QString kTimes = QStringLiteral("Times New Roman");

void UseFont(TControl& c, const QString& name, int pixels, std::uint8_t charset)
{
    TFont& f = c.Font();
    f.SetName(name);
    f.SetHeight(-pixels);
    f.SetCharset(charset);
}

// Labels span x 24 to 297, the width of the replay button, so centred text sits over the button
// row: Label2 above the numbered buttons, Label1 below them.
void ConfigureLabel(TLabel& l, int top, const QString& caption)
{
    l.SetAutoSize(false);
    l.SetBounds(24, top, 273, 17);
    l.SetAlignment(taCenter);
    l.SetCaption(caption);
    l.SetColor(clBtnFace);
    UseFont(l, kTimes, 12, RUSSIAN_CHARSET);
}

}  // namespace

TForm2::TForm2(TComponent* owner, TForm1* mainForm) : TForm(owner), mainForm_(mainForm)
{
    Form2 = this;
    SetName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("Form2"));
    SetBounds(kDesignedLeft, 209, 323, 118);
    SetColor(clAqua);
    UseFont(*this, QStringLiteral("MS Sans Serif"), 11, DEFAULT_CHARSET);

    struct ButtonSpec {
        TFlatSpeedButton* TForm2::*field;
        const char* name;
        const char* caption;
        int left, top, width;
        TModalResult result;
    };
    static const ButtonSpec buttons[] = {
        {&TForm2::FlatSpeedButton1, "FlatSpeedButton1", "ПРОСЛУШАТЬ ЕЩЕ РАЗ", 24, 88, 273, mrNone},
        {&TForm2::FlatSpeedButton3, "FlatSpeedButton3", "1", 24, 32, 57, mrOk},
        {&TForm2::FlatSpeedButton4, "FlatSpeedButton4", "2", 96, 32, 57, mrOk},
        {&TForm2::FlatSpeedButton5, "FlatSpeedButton5", "3", 168, 32, 57, mrOk},
        {&TForm2::FlatSpeedButton6, "FlatSpeedButton6", "4", 240, 32, 57, mrOk},
    };
    for (const ButtonSpec& s : buttons) {
        auto* b = new TFlatSpeedButton(this);  // owned by the dialog
        b->SetName(QString::fromLatin1(s.name));
        b->SetParent(this);
        b->SetBounds(s.left, s.top, s.width, 25);
        b->SetCaption(QString::fromUtf8(s.caption));
        b->SetColor(clBtnFace);
        UseFont(*b, kTimes, 11, RUSSIAN_CHARSET);
        b->SetModalResult(s.result);
        // The table's modal result picks the handler: only the mrNone button replays, and each
        // mrOk button answers.
        if (s.result == mrNone)
            b->OnClick = [this](TComponent* sender) { FlatSpeedButton1Click(sender); };
        else
            b->OnClick = [this](TComponent* sender) { FlatSpeedButton3Click(sender); };
        // Stores the button through the member pointer, so each table row fills its own declared
        // field.
        this->*s.field = b;
    }

    Label1 = new TLabel(this);  // owned by the dialog
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(this);
    ConfigureLabel(*Label1, 64, QStringLiteral("полутона"));
    Label2 = new TLabel(this);  // owned by the dialog
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetParent(this);
    ConfigureLabel(*Label2, 8, QStringLiteral("\"Расстояние\" в "));

    OnShow = [this](TComponent* s) { FormShow(s); };
    DescribeIntervalDialog(*this);
}

TForm2::~TForm2()
{
    // Cleared only while it still names this dialog, so destroying an older dialog does not forget
    // a newer one.
    if (Form2 == this)
        Form2 = nullptr;
}

TForm1* TForm2::Main() const
{
    return mainForm_ ? mainForm_ : Form1;
}

void TForm2::PlayPair()
{
    TForm1* m = Main();
    if (!m)
        return;
    m->NoteNumber = NoteNumberOf(m->Octave, m->FirstNote);
    m->PlayNote();
    Sleep(unsigned(m->PauseMs));
    // When the program is asked to quit during the pause, the second note is not played.
    if (Application->Terminated())
        return;
    m->NoteNumber = NoteNumberOf(m->Octave, m->SecondNote);
    m->PlayNote();
}

void TForm2::FormShow(TComponent*)
{
    PlayPair();
}

void TForm2::FlatSpeedButton1Click(TComponent*)
{
    PlayPair();
}

void TForm2::FlatSpeedButton3Click(TComponent* sender)
{
    auto* button = dynamic_cast<TControl*>(sender);
    TForm1* m = Main();
    if (!button || !m)
        return;
    // Captions "1" to "4" give the answer; with first note 1 and second note 4 the distance is 3,
    // so only the "3" button is judged right.
    const int answer = button->Caption().toInt();
    const int distance = TIntervalQuestion{m->FirstNote, m->SecondNote}.Distance();
    Application->MessageBox(answer == distance ? QStringLiteral("Правильно!") : QStringLiteral("Не правильно..."),
                            QString());
    // The answer ends the question even if the button did not carry a result.
    if (ModalResult() == mrNone)
        SetModalResult(mrOk);
}

void TForm2::PlaceAtTop(int top)
{
    const TRect designed = Bounds(kDesignedLeft, top, Width(), Height());
    QScreen* screen = nullptr;
    if (TForm1* m = Main())
        screen = m->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the designed place is used unchanged.
    if (!screen) {
        SetBounds(designed.Left, designed.Top, Width(), Height());
        return;
    }
    // QRect's right() and bottom() are the last pixels inside, hence +1 for the exclusive edges
    // PlaceInside compares with. On a 1920×1080 area a dialog asked for top 1000 with height 118
    // would end at 1118, so it moves up to 962; left 431 with width 323 fits and stays.
    const QRect a = screen->availableGeometry();
    const TPoint p = PlaceInside(designed, TRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1));
    SetBounds(p.x, p.y, Width(), Height());
}
