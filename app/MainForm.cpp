/*
 * Builds and runs the trainer's main window. The constructor lays out the piano keys, the octave
 * arrows, the top panel, the instruction memo and the settings panels. FormCreate then loads the
 * instructions, opens MIDI output, sets the starting octave and attaches MIDI input. Mouse clicks,
 * typed characters and MIDI notes all end in a key's click handler, which plays the note and,
 * during the notes exercise, judges it in CheckAnswer. The start button runs either the notes
 * exercise, which plays a random sequence and then waits for answers, or the intervals exercise
 * through Form2.
 */
#include "app/MainForm.h"

#include "app/Accessibility.h"
#include "app/MidiKeys.h"
#include "app/Trainer.h"
#include "app/Unit2.h"
#include "midiport/MidiIn.h"
#include "platform/mididevices/MidiDevice.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/TextFile.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

// Points to the live main window. The constructor sets it, and the destructor clears it only if it
// still points to that window.
TForm1* Form1 = nullptr;

namespace {

// Used as the face colour of the white keys and as the caption colour of the black keys.
constexpr TColor kLightKey = RGB(240, 202, 166);
constexpr TColor kSeparatorColor = RGB(160, 150, 131);

const QString kMidiOpening = QStringLiteral("Открывается устройство MIDI");
const QString kMidiOpened = QStringLiteral("Устройство MIDI успешно открыто.");
const QString kMidiNotOpened =
    QStringLiteral("Устройство MIDI не открыто. Попробуйте выбрать другое в меню 'Настройки'");
const QString kMidiErrorCaption = QStringLiteral("Ошибка!");

// Takes a positive pixel size and stores it as a negated height.
void UseFont(TControl& c, const QString& name, int pixels, TFontStyles style, TColor colour,
             std::uint8_t charset = RUSSIAN_CHARSET)
{
    TFont& f = c.Font();
    f.SetName(name);
    f.SetHeight(-pixels);
    f.SetStyle(style);
    f.SetCharset(charset);
    f.SetColor(colour);
}

const QString kTimes = QStringLiteral("Times New Roman");
const QString kSans = QStringLiteral("MS Sans Serif");

enum class KeyRole { White, Black };

// Gives each key the same diamond shape and size. White keys get light faces with raised dark
// captions; black keys get dark faces with outlined light captions.
void ConfigureKey(TfcShapeBtn& b, KeyRole role, const QString& caption, int left, int top, int semitone)
{
    b.SetBounds(left, top, 75, 150);
    b.SetCaption(caption);
    // The tag carries the key's semitone within the octave, from 0 to 11.
    b.SetTag(semitone);
    b.SetAllowAllUp(true);
    b.SetColor(role == KeyRole::White ? kLightKey : cl3DDkShadow);
    b.SetDitherColor(clWhite);
    b.SetNumGlyphs(0);
    b.SetParentClipping(true);
    b.SetRoundRectBias(25);
    b.SetShadeStyle(fbsNormal);
    b.SetShape(bsDiamond);
    b.SetSmoothFont(true);
    TfcCaptionText& t = b.TextOptions();
    t.SetAlignment(taCenter);
    t.SetVAlignment(vaVCenter);
    t.Shadow().SetEnabled(true);
    t.Shadow().SetXOffset(1);
    t.Shadow().SetYOffset(1);
    t.SetStyle(role == KeyRole::White ? fclsRaised : fclsOutline);
    UseFont(b, kTimes, 11, fsBold, role == KeyRole::White ? cl3DDkShadow : kLightKey);
}

// Both arrows sit on the same row at top 208. Only the direction and the left edge differ.
void ConfigureArrow(TfcShapeBtn& b, TfcShapeOrientation o, const QString& caption, int left)
{
    b.SetBounds(left, 208, 137, 33);
    b.SetCaption(caption);
    b.SetColor(clBtnFace);
    b.SetDitherColor(clWhite);
    b.SetOrientation(o);
    b.SetParentClipping(true);
    b.SetRoundRectBias(25);
    b.SetShadeStyle(fbsHighlight);
    b.SetShape(bsArrow);
    b.TextOptions().SetAlignment(taCenter);
    b.TextOptions().SetVAlignment(vaVCenter);
    UseFont(b, kTimes, 11, fsBold, clWindowText);
}

// Every control gets the form as owner, so the form frees it. The parent can be a different
// control, such as Panel1 or FlatPanel1, which decides where the control is shown.
template <class T>
T* Make(TForm1* form, TWinControl* parent, const char* name)
{
    auto* c = new T(form);  // owned by the form
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    return c;
}

// Every settings label sits at top 10 inside its panel and is 15 pixels high.
void SetSettingsLabel(TLabel& l, const QString& caption, int left, int width)
{
    l.SetBounds(left, 10, width, 15);
    l.SetCaption(caption);
    l.SetColor(clBtnFace);
    UseFont(l, kTimes, 12, 0, clWindowText);
}

}  // namespace

// An empty programDir means FormCreate falls back to the executable's folder.
TForm1::TForm1(TComponent* owner, const QString& programDir) : TForm(owner), programDirOverride_(programDir)
{
    Form1 = this;
    SetName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Form1"));
    SetClientSize(657, 523);
    SetColor(clBlue);
    SetPosition(poDesktopCenter);
    SetKeyPreview(true);
    // No caption bar: the window is moved by its own surface.
    SetDragBySurface(true);
    UseFont(*this, kSans, 11, 0, clWindowText, DEFAULT_CHARSET);
    // The layout must exist before FormCreate runs through OnCreate, because FormCreate reads
    // ListBox1, Label1 and the spin edits.
    CreateLayout();
    OnCreate = [this](TComponent* s) { FormCreate(s); };
    // Key preview, set above, lets the form see typed characters even while a child control has
    // focus.
    OnKeyPress = [this](TComponent* s, QChar& k) { FormKeyPress(s, k); };
}

TForm1::~TForm1()
{
    // No note may reach the keys once they start going.
    midiIn_.reset();
    // This comes only after the inbox is gone, because the inbox's callback calls midiKeys_->Note.
    midiKeys_.reset();
    // If another window has taken over the global pointer, it is left alone.
    if (Form1 == this)
        Form1 = nullptr;
}

// --- Layout -----------------------------------------------------------------

void TForm1::CreateLayout()
{
    // Label1 shows the current octave's name, centred between the two octave arrows.
    Label1 = Make<TLabel>(this, this, "Label1");
    Label1->SetAutoSize(false);
    Label1->SetBounds(160, 216, 321, 15);
    Label1->SetAlignment(taCenter);
    Label1->SetColor(clBtnFace);
    UseFont(*Label1, kTimes, 13, fsBold, clWindowText);

    // Label2 is the status line along the bottom edge, used for MIDI status and exercise messages.
    Label2 = Make<TLabel>(this, this, "Label2");
    Label2->SetAutoSize(false);
    Label2->SetBounds(0, 508, 657, 15);
    Label2->SetAlign(alBottom);
    Label2->SetColor(clBtnFace);
    UseFont(*Label2, kTimes, 13, fsBold, clWindowText);

    // The keys are created first so they take tab orders 0 to 11. Panel1 takes 12, the arrows 13
    // and 14, the list 15, the memo 16, and the settings panels 17 and 18.
    CreateKeys();
    CreateTopPanel();

    fcShapeBtn13 = Make<TfcShapeBtn>(this, this, "fcShapeBtn13");
    ConfigureArrow(*fcShapeBtn13, soLeft, QStringLiteral("ОКТАВА ВНИЗ"), 8);
    fcShapeBtn13->SetTabOrder(13);
    fcShapeBtn13->OnClick = [this](TComponent* s) { fcShapeBtn13Click(s); };
    fcShapeBtn14 = Make<TfcShapeBtn>(this, this, "fcShapeBtn14");
    ConfigureArrow(*fcShapeBtn14, soRight, QStringLiteral("ОКТАВА ВВЕРХ"), 496);
    fcShapeBtn14->SetTabOrder(14);
    fcShapeBtn14->OnClick = [this](TComponent* s) { fcShapeBtn14Click(s); };

    // The octave names live in a list that is never shown.
    ListBox1 = Make<TListBox>(this, this, "ListBox1");
    ListBox1->SetVisible(false);
    ListBox1->SetBounds(632, 168, 121, 97);
    UseFont(*ListBox1, kTimes, 11, 0, clWindowText);
    ListBox1->SetItemHeight(14);
    // The list's order must match the octave numbers, because Label1's caption is read as
    // Items().at(Octave).
    ListBox1->SetItems(OctaveNames());
    ListBox1->SetTabOrder(15);

    FlatMemo1 = Make<TFlatMemo>(this, this, "FlatMemo1");
    FlatMemo1->SetBounds(8, 48, 641, 105);
    FlatMemo1->SetColorFlat(clBtnFace);
    UseFont(*FlatMemo1, kTimes, 12, 0, clWindowText);
    FlatMemo1->Lines().SetText(QStringLiteral("FlatMemo1"));
    FlatMemo1->SetReadOnly(true);
    FlatMemo1->SetScrollBars(ssVertical);
    FlatMemo1->SetTabOrder(16);

    CreateSettings();
}

void TForm1::CreateKeys()
{
    // Each row holds member pointers to its button field and its click handler, so one loop can
    // create all twelve keys.
    struct KeySpec {
        TfcShapeBtn* TForm1::*field;
        const char* name;
        const char* caption;
        KeyRole role;
        int left, top, semitone;
        void (TForm1::*handler)(TComponent*);
    };
    // In layout order: the black keys lie above the white ones.
    static const KeySpec keys[] = {
        {&TForm1::fcShapeBtn1, "fcShapeBtn1", "ДО", KeyRole::White, 24, 340, 0, &TForm1::fcShapeBtn1Click},
        {&TForm1::fcShapeBtn2, "fcShapeBtn2", "РЕ", KeyRole::White, 112, 340, 2, &TForm1::fcShapeBtn2Click},
        {&TForm1::fcShapeBtn3, "fcShapeBtn3", "МИ", KeyRole::White, 200, 340, 4, &TForm1::fcShapeBtn3Click},
        {&TForm1::fcShapeBtn4, "fcShapeBtn4", "ФА", KeyRole::White, 288, 340, 5, &TForm1::fcShapeBtn4Click},
        {&TForm1::fcShapeBtn5, "fcShapeBtn5", "СОЛЬ", KeyRole::White, 376, 340, 7, &TForm1::fcShapeBtn5Click},
        {&TForm1::fcShapeBtn6, "fcShapeBtn6", "ЛЯ", KeyRole::White, 464, 340, 9, &TForm1::fcShapeBtn6Click},
        {&TForm1::fcShapeBtn7, "fcShapeBtn7", "СИ", KeyRole::White, 552, 340, 11, &TForm1::fcShapeBtn7Click},
        {&TForm1::fcShapeBtn8, "fcShapeBtn8", "ДО #", KeyRole::Black, 67, 240, 1, &TForm1::fcShapeBtn8Click},
        {&TForm1::fcShapeBtn9, "fcShapeBtn9", "РЕ #", KeyRole::Black, 155, 240, 3, &TForm1::fcShapeBtn9Click},
        {&TForm1::fcShapeBtn10, "fcShapeBtn10", "ЛЯ #", KeyRole::Black, 506, 240, 10, &TForm1::fcShapeBtn10Click},
        {&TForm1::fcShapeBtn11, "fcShapeBtn11", "ФА #", KeyRole::Black, 332, 240, 6, &TForm1::fcShapeBtn11Click},
        {&TForm1::fcShapeBtn12, "fcShapeBtn12", "СОЛЬ #", KeyRole::Black, 420, 240, 8, &TForm1::fcShapeBtn12Click},
    };
    // Tab order follows the table's order, which is not pitch order: the white keys come first,
    // then the black ones.
    int tabOrder = 0;
    for (const KeySpec& k : keys) {
        TfcShapeBtn* b = Make<TfcShapeBtn>(this, this, k.name);
        ConfigureKey(*b, k.role, QString::fromUtf8(k.caption), k.left, k.top, k.semitone);
        b->SetTabOrder(tabOrder++);
        // The handler pointer is copied into each lambda, so every key keeps its own handler.
        b->OnClick = [this, h = k.handler](TComponent* s) { (this->*h)(s); };
        // Stores the button in its named member; for example, the "ДО #" row fills fcShapeBtn8.
        this->*k.field = b;
    }
}

void TForm1::CreateTopPanel()
{
    Panel1 = Make<TPanel>(this, this, "Panel1");
    Panel1->SetBounds(0, 0, 657, 41);
    Panel1->SetAlign(alTop);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetCaption(QString());
    Panel1->SetColor(clBtnFace);
    Panel1->SetTabOrder(12);

    struct ButtonSpec {
        TFlatSpeedButton* TForm1::*field;
        const char* name;
        const char* caption;
        int left, width;
        void (TForm1::*handler)(TComponent*);
    };
    // "X" ends the application, "?" shows the about window, and "ЗАПУСТИТЬ" starts the selected
    // exercise.
    static const ButtonSpec buttons[] = {
        {&TForm1::FlatSpeedButton1, "FlatSpeedButton1", "X", 616, 25, &TForm1::FlatSpeedButton1Click},
        {&TForm1::FlatSpeedButton2, "FlatSpeedButton2", "?", 584, 25, &TForm1::FlatSpeedButton2Click},
        {&TForm1::FlatSpeedButton3, "FlatSpeedButton3", "ЗАПУСТИТЬ", 216, 129, &TForm1::FlatSpeedButton3Click},
    };
    for (const ButtonSpec& s : buttons) {
        // The buttons are placed on Panel1 but owned by the form.
        TFlatSpeedButton* b = Make<TFlatSpeedButton>(this, Panel1, s.name);
        b->SetBounds(s.left, 8, s.width, 25);
        b->SetCaption(QString::fromUtf8(s.caption));
        b->OnClick = [this, h = s.handler](TComponent* sender) { (this->*h)(sender); };
        this->*s.field = b;
    }
    // Only the "X" and "?" buttons get the button-face colour and the sans font; the start button
    // keeps Times with the Cyrillic charset.
    FlatSpeedButton1->SetColor(clBtnFace);
    UseFont(*FlatSpeedButton1, kSans, 11, fsBold, clWindowText, DEFAULT_CHARSET);
    FlatSpeedButton2->SetColor(clBtnFace);
    UseFont(*FlatSpeedButton2, kSans, 11, fsBold, clWindowText, DEFAULT_CHARSET);
    UseFont(*FlatSpeedButton3, kTimes, 11, fsBold, clWindowText);

    FlatComboBox1 = Make<TFlatComboBox>(this, Panel1, "FlatComboBox1");
    FlatComboBox1->SetBounds(16, 8, 191, 23);
    FlatComboBox1->SetStyle(csDropDownList);
    FlatComboBox1->SetColor(clWindow);
    UseFont(*FlatComboBox1, kTimes, 12, 0, clWindowText);
    FlatComboBox1->SetItemHeight(15);
    // The order of the items matters: FlatComboBox1Change and FlatSpeedButton3Click treat index 0
    // as the notes exercise and index 1 as the intervals exercise.
    FlatComboBox1->SetItems(
        {QStringLiteral("Упражнение \"ноты\""), QStringLiteral("Упражнение \"интервалы\"")});
    FlatComboBox1->SetTabOrder(0);
    FlatComboBox1->OnChange = [this](TComponent* s) { FlatComboBox1Change(s); };
}

void TForm1::CreateSettings()
{
    // FlatPanel1 holds the note count and the answer indicators. It is hidden while the intervals
    // exercise is selected.
    FlatPanel1 = Make<TFlatPanel>(this, this, "FlatPanel1");
    FlatPanel1->SetBounds(128, 160, 522, 33);
    FlatPanel1->SetCaption(QString());
    FlatPanel1->SetParentColor(true);
    FlatPanel1->SetTabOrder(17);

    Label3 = Make<TLabel>(this, FlatPanel1, "Label3");
    SetSettingsLabel(*Label3, QStringLiteral(" Количество нот:  "), 5, 91);

    // A one-pixel rectangle: the line between the count and the indicators.
    Shape2 = Make<TShape>(this, FlatPanel1, "Shape2");
    // Shape2's left edge is the anchor for the indicators: CreateIndicators places circle i at
    // Shape2->Left() + 15 + 30 * i.
    Shape2->SetBounds(154, 0, 1, 33);
    Shape2->Pen().SetColor(kSeparatorColor);

    FlatSpinEditInteger1 = Make<TFlatSpinEditInteger>(this, FlatPanel1, "FlatSpinEditInteger1");
    FlatSpinEditInteger1->SetBounds(107, 7, 43, 20);
    FlatSpinEditInteger1->SetColorFlat(clBtnFace);
    FlatSpinEditInteger1->SetAutoSize(false);
    FlatSpinEditInteger1->SetEditorEnabled(false);
    // This is the same 1-to-10 range that NoteCountSetting reads back.
    FlatSpinEditInteger1->SetMaxValue(10);
    FlatSpinEditInteger1->SetMinValue(1);
    FlatSpinEditInteger1->SetValue(1);
    FlatSpinEditInteger1->SetTabOrder(0);
    FlatSpinEditInteger1->OnChange = [this](TComponent* s) { FlatSpinEditInteger1Change(s); };

    FlatPanel2 = Make<TFlatPanel>(this, this, "FlatPanel2");
    FlatPanel2->SetBounds(8, 160, 121, 33);
    FlatPanel2->SetCaption(QString());
    FlatPanel2->SetParentColor(true);
    FlatPanel2->SetTabOrder(18);

    Label4 = Make<TLabel>(this, FlatPanel2, "Label4");
    SetSettingsLabel(*Label4, QStringLiteral("Пауза: "), 8, 37);

    FlatSpinEditInteger2 = Make<TFlatSpinEditInteger>(this, FlatPanel2, "FlatSpinEditInteger2");
    FlatSpinEditInteger2->SetBounds(55, 7, 56, 20);
    FlatSpinEditInteger2->SetColorFlat(clBtnFace);
    FlatSpinEditInteger2->SetAutoSize(false);
    // The exercises multiply this value by ten, so the pause given to Sleep runs from 100 to 5000.
    FlatSpinEditInteger2->SetMaxValue(500);
    FlatSpinEditInteger2->SetMinValue(10);
    FlatSpinEditInteger2->SetValue(100);
    FlatSpinEditInteger2->SetTabOrder(0);
}

// --- Start-up -----------------------------------------------------------------

void TForm1::FormCreate(TComponent*)
{
    // The trailing slash lets ProgramDir + "note.txt" form a valid path.
    ProgramDir = programDirOverride_.isEmpty() ? TApplication::ExeDir() : programDirOverride_;
    if (!ProgramDir.endsWith(QLatin1Char('/')))
        ProgramDir += QLatin1Char('/');
    // Without its instructions the trainer still works: report the file and
    // go on, so the keys sound and both exercises can be started.
    try {
        // ReadTextFile can throw. The exception is reported to the user and start-up continues.
        LoadInstructions(QStringLiteral("note.txt"));
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    // When no choice is stored, this becomes an empty string, which ChooseMidiOutput later
    // compares against.
    midiOutput_ = MidiOutChoice().value_or(std::string());
    OpenMidi();
    Octave = kStartOctave;
    // Shows the name of the starting octave; ListBox1 was filled in the constructor.
    Label1->SetCaption(ListBox1->Items().at(Octave));
    Velocity = kFullVelocity;
    // Starts on the notes exercise, which matches the note.txt just loaded and FlatPanel1 being
    // shown.
    FlatComboBox1->SetItemIndex(0);
    CreateIndicators();
    // Only the first indicator is shown, matching the spin edit's starting value of 1.
    Indicators[0]->SetVisible(true);
    DescribeMainWindow(*this);
    // A MIDI keyboard plays the keys once the window is ready for them.
    midiKeys_ = std::make_unique<TMidiKeys>(this, [this](int semitone) { ClickNoteKey(semitone); });
    midiIn_ = std::make_unique<TMidiNoteInbox>(MidiPorts(), [this](int semitone) { midiKeys_->Note(semitone); });
    midiIn_->OpenFromEnvironment();
}

void TForm1::LoadInstructions(const QString& fileName)
{
    FlatMemo1->Lines().SetText(ReadTextFile(ProgramDir + fileName));
}

// The status line first reads "opening", then either the failure text or "opened".
void TForm1::OpenMidi()
{
    Label2->SetCaption(kMidiOpening);
    try {
        // Opens output device 0 with no callback and keeps the result, which later decides whether
        // reopening can be skipped.
        MidiOpenResult = midiOutOpen(&MidiOut, 0, 0, 0, CALLBACK_NULL);
        if (MidiOpenResult != MMSYSERR_NOERROR) {
            Application->MessageBox(QString::fromLatin1(MidiOpenErrorText(MidiOpenResult)), kMidiErrorCaption);
            Label2->SetCaption(kMidiNotOpened);
        }
    } catch (...) {
        // Nothing was opened: say so instead of leaving the result at
        // "success".
        if (MidiOpenResult == MMSYSERR_NOERROR)
            MidiOpenResult = MMSYSERR_ERROR;
        Application->MessageBox(QStringLiteral("неизвестная ошибка MIDI"), kMidiErrorCaption);
        Label2->SetCaption(kMidiNotOpened);
    }
    // Reached after both the error path and the success path; only a successful open changes the
    // caption to "opened".
    if (MidiOpenResult == MMSYSERR_NOERROR)
        Label2->SetCaption(kMidiOpened);
}

void TForm1::CreateIndicators()
{
    for (int i = 0; i < int(Indicators.size()); ++i) {
        // The circles are owned by FlatPanel1, so they go away with the panel.
        auto* s = new TShape(FlatPanel1);  // owned by the panel that shows it
        s->SetParent(FlatPanel1);
        s->SetShape(stCircle);
        s->Brush().SetColor(clBtnFace);
        // Circles are 20 pixels wide and 30 apart. With Shape2 at 154, circle 2 starts at 154 + 15
        // + 60 = 229.
        s->SetBounds(Shape2->Left() + 15 + 30 * i, 7, 20, 20);
        s->SetVisible(false);
        Indicators[std::size_t(i)] = s;
    }
}

// --- Notes and octaves ----------------------------------------------------------

void TForm1::PlayNote()
{
    StatusByte = kNoteOnStatus;
    // The status byte, note number and velocity are packed into one short message and also kept in
    // LastMessage.
    LastMessage = std::int32_t(PackShortMessage(StatusByte, NoteNumber, Velocity));
    midiOutShortMsg(MidiOut, DWORD(LastMessage));
}

void TForm1::NoteKeyClicked(int semitone)
{
    // The note sounds first; the answer is judged after.
    NoteNumber = NoteNumberOf(Octave, semitone);
    PlayNote();
    CheckAnswer(semitone);
}

// Each handler passes its key's semitone; the numbers match the tags set in CreateKeys, where
// button 8 is semitone 1.
void TForm1::fcShapeBtn1Click(TComponent*) { NoteKeyClicked(0); }
void TForm1::fcShapeBtn8Click(TComponent*) { NoteKeyClicked(1); }
void TForm1::fcShapeBtn2Click(TComponent*) { NoteKeyClicked(2); }
void TForm1::fcShapeBtn9Click(TComponent*) { NoteKeyClicked(3); }
void TForm1::fcShapeBtn3Click(TComponent*) { NoteKeyClicked(4); }
void TForm1::fcShapeBtn4Click(TComponent*) { NoteKeyClicked(5); }
void TForm1::fcShapeBtn11Click(TComponent*) { NoteKeyClicked(6); }
void TForm1::fcShapeBtn5Click(TComponent*) { NoteKeyClicked(7); }
void TForm1::fcShapeBtn12Click(TComponent*) { NoteKeyClicked(8); }
void TForm1::fcShapeBtn6Click(TComponent*) { NoteKeyClicked(9); }
void TForm1::fcShapeBtn10Click(TComponent*) { NoteKeyClicked(10); }
void TForm1::fcShapeBtn7Click(TComponent*) { NoteKeyClicked(11); }

void TForm1::fcShapeBtn13Click(TComponent*)
{
    // At the lowest octave OctaveBelow returns the same value, and the click does nothing.
    const int next = OctaveBelow(Octave);
    if (next == Octave)
        return;
    Octave = std::uint8_t(next);
    Label1->SetCaption(ListBox1->Items().at(Octave));
}

void TForm1::fcShapeBtn14Click(TComponent*)
{
    // The upper limit is the number of octave names, so Octave always stays a valid index into
    // ListBox1.
    const int next = OctaveAbove(Octave, ListBox1->Count());
    if (next == Octave)
        return;
    Octave = std::uint8_t(next);
    Label1->SetCaption(ListBox1->Items().at(Octave));
}

void TForm1::KeyDown(TKeyCode& key, TShiftState shift)
{
    // The modifiers are saved here because FormKeyPress receives only the character; it reads
    // typingShift_ afterwards.
    typingShift_ = shift;
    TForm::KeyDown(key, shift);
}

void TForm1::FormKeyPress(TComponent*, QChar& key)
{
    // Ctrl or Alt being held is passed on as a flag. A negative result means the character plays
    // no note.
    const int semitone = SemitoneForTypedChar(key, (typingShift_ & (ssCtrl | ssAlt)) != 0);
    if (semitone < 0)
        return;
    // The character is not used up: it still reaches the focused control.
    ClickNoteKey(semitone);
}

void TForm1::ClickNoteKey(int semitone)
{
    // The key's own click handler, as a click on it would run it.
    switch (semitone) {
    case 0: fcShapeBtn1Click(fcShapeBtn1); break;
    case 1: fcShapeBtn8Click(fcShapeBtn8); break;
    case 2: fcShapeBtn2Click(fcShapeBtn2); break;
    case 3: fcShapeBtn9Click(fcShapeBtn9); break;
    case 4: fcShapeBtn3Click(fcShapeBtn3); break;
    case 5: fcShapeBtn4Click(fcShapeBtn4); break;
    case 6: fcShapeBtn11Click(fcShapeBtn11); break;
    case 7: fcShapeBtn5Click(fcShapeBtn5); break;
    case 8: fcShapeBtn12Click(fcShapeBtn12); break;
    case 9: fcShapeBtn6Click(fcShapeBtn6); break;
    case 10: fcShapeBtn10Click(fcShapeBtn10); break;
    case 11: fcShapeBtn7Click(fcShapeBtn7); break;
    default: break;
    }
}

// --- Selector and settings ----------------------------------------------------

void TForm1::FlatComboBox1Change(TComponent*)
{
    // The two checks are separate, so an index other than 0 or 1 changes nothing.
    if (FlatComboBox1->ItemIndex() == 0) {
        FlatPanel1->Show();
        LoadInstructions(QStringLiteral("note.txt"));
    }
    if (FlatComboBox1->ItemIndex() == 1) {
        // The note count and the indicators do not apply to intervals, so their panel is hidden.
        FlatPanel1->Hide();
        LoadInstructions(QStringLiteral("interv.txt"));
    }
}

void TForm1::FlatSpinEditInteger1Change(TComponent*)
{
    // Shows the first n indicators and hides the rest; with n = 3, indicators 0 to 2 are shown.
    const int n = NoteCountSetting();
    for (int i = 0; i < n; ++i)
        Indicators[std::size_t(i)]->SetVisible(true);
    for (int i = n; i < int(Indicators.size()); ++i)
        Indicators[std::size_t(i)]->SetVisible(false);
}

int TForm1::NoteCountSetting() const
{
    // Reads the spin edit's text rather than its value, bounded to 1 and 10.
    return SettingFromText(FlatSpinEditInteger1->Text(), 1, 10);
}

int TForm1::PauseSetting() const
{
    return SettingFromText(FlatSpinEditInteger2->Text(), 10, 500);
}

// --- Window buttons -------------------------------------------------------------

void TForm1::FlatSpeedButton1Click(TComponent*)
{
    Application->Terminate();
}

void TForm1::FlatSpeedButton2Click(TComponent*)
{
    // With no about window set, the button does nothing.
    if (aboutWindow_)
        aboutWindow_->ShowModal();
}

// --- Exercises ------------------------------------------------------------------

void TForm1::FlatSpeedButton3Click(TComponent*)
{
    // Any index other than 0 starts the intervals exercise.
    if (FlatComboBox1->ItemIndex() == 0)
        StartNotesExercise();
    else
        StartIntervalsExercise();
}

void TForm1::StartNotesExercise()
{
    FlatSpeedButton3->SetEnabled(false);
    Randomize();
    Label2->SetCaption(QStringLiteral("Запущено упражнение \"ноты\""));
    SequenceLength = NoteCountSetting();
    // Pause and length are fixed at the start, so changing the settings mid-exercise does not
    // affect the current run.
    PauseMs = PauseSetting() * 10;
    NotesActive = true;
    // Targets holds one semitone per note played; CheckAnswer compares each answer against the
    // entry at AnswerIndex.
    Targets.assign(std::size_t(SequenceLength), 0);
    RightCount = 0;
    WrongCount = 0;
    AnswerIndex = 0;
    for (int i = 0; i < SequenceLength; ++i) {
        const int t = Random(kSemitonesPerOctave);
        Targets[std::size_t(i)] = t;
        NoteNumber = NoteNumberOf(Octave, t);
        PlayNote();
        Sleep(unsigned(PauseMs));
        // Stops playing the sequence once the application has been told to end.
        if (Application->Terminated())
            return;
    }
    // The start button stays disabled: the exercise now waits for answers.
}

void TForm1::StartIntervalsExercise()
{
    FlatSpeedButton3->SetEnabled(false);
    Randomize();
    Label2->SetCaption(QStringLiteral("Запущено упражнение \"интервалы\""));
    PauseMs = PauseSetting() * 10;
    const TIntervalQuestion q = DrawIntervalQuestion();
    // The drawn pair is kept in fields on the form.
    FirstNote = q.firstNote;
    SecondNote = q.secondNote;
    // Without Form2 no question is asked, and the button is re-enabled straight away.
    if (Form2) {
        try {
            // The dialog's top is the window's top plus the memo's top minus 4: with the window at
            // 100 and the memo at 48, the dialog goes to 144.
            Form2->PlaceAtTop(Top() + FlatMemo1->Top() - 4);
            Form2->ShowModal();
        } catch (...) {
            // The question is over either way; the start button must not
            // stay disabled for the rest of the run.
            FlatSpeedButton3->SetEnabled(true);
            // The exception is re-thrown after the button is restored, so callers still see it.
            throw;
        }
    }
    Label2->SetCaption(QStringLiteral("Упражнение \"интервалы\" Закончено"));
    FlatSpeedButton3->SetEnabled(true);
}

void TForm1::CheckAnswer(int semitone)
{
    // Answers that come while the result box is up belong to no question.
    if (!NotesActive || AnswerIndex >= SequenceLength)
        return;
    // The indicator at the same index as the answer is coloured, so the row fills from left to
    // right.
    TShape* indicator = Indicators[std::size_t(AnswerIndex)];
    if (semitone == Targets[std::size_t(AnswerIndex)]) {
        indicator->Brush().SetColor(clGreen);
        ++RightCount;
    } else {
        indicator->Brush().SetColor(clRed);
        ++WrongCount;
    }
    ++AnswerIndex;
    // With a length of 3, the third answer brings AnswerIndex to 3 and falls through to the result
    // box.
    if (AnswerIndex < SequenceLength)
        return;
    // The coloured row stays visible while the result box is up.
    const TResultBox box = NotesResultBox(RightCount, SequenceLength);
    Application->MessageBox(box.text, box.caption);
    // During the box AnswerIndex equals SequenceLength, so the guard above drops answers; only
    // after the box are the colours reset and the exercise closed.
    ResetIndicators();
    NotesActive = false;
    Label2->SetCaption(QStringLiteral("Упражнение \"ноты\" закончено"));
    FlatSpeedButton3->SetEnabled(true);
}

void TForm1::ResetIndicators()
{
    // Slots without a circle are skipped.
    for (TShape* s : Indicators)
        if (s)
            s->Brush().SetColor(clBtnFace);
}

// --- The settings menu ------------------------------------------------------------

void TForm1::contextMenuEvent(QContextMenuEvent* e)
{
    // The window's own surface and the status line offer the settings; the
    // controls keep their own menus (or none).
    QWidget* under = childAt(e->pos());
    // Children other than the status line get the default context-menu handling.
    if (under && under != Label2) {
        TForm::contextMenuEvent(e);
        return;
    }
    // The menu lives only until exec returns, and it is freed when the unique_ptr goes out of
    // scope.
    std::unique_ptr<QMenu> menu = CreateSettingsMenu();
    menu->exec(e->globalPos());
}

std::unique_ptr<QMenu> TForm1::CreateSettingsMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setTitle(QStringLiteral("Настройки"));
    // The title is a plain label, not an item one could choose.
    auto* title = new QWidgetAction(menu.get());  // owned by the menu
    auto* label = new QLabel(QStringLiteral("Настройки"));  // owned by the action
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(8, 3, 8, 3);
    title->setDefaultWidget(label);
    menu->addAction(title);
    menu->addSeparator();
    // Uses the inbox's ports when the inbox exists, and MidiPorts() otherwise.
    IMidiPorts& ports = midiIn_ ? midiIn_->Ports() : MidiPorts();
    FillMidiOutputMenu(*menu->addMenu(QStringLiteral("Выход MIDI")), ports);
    FillMidiInputMenu(*menu->addMenu(QStringLiteral("Вход MIDI")), ports);
    return menu;
}

// Outputs: one of them is device 0.
void TForm1::FillMidiOutputMenu(QMenu& outputs, IMidiPorts& ports)
{
    // The group makes the output choices exclusive, so only one can be checked at a time.
    auto* group = new QActionGroup(&outputs);  // owned by the menu
    const TMidiOutChoice current = ParseMidiOutChoice(midiOutput_);
    const std::vector<std::string> names = ports.OutputPorts();
    // A port is looked up only for a valid choice of port kind; otherwise no port entry is
    // checked.
    const std::optional<std::size_t> currentPort =
        current.Valid() && current.kind == mokPort ? FindPortName(names, current.argument) : std::nullopt;
    auto add = [&](const QString& text, const std::string& value, bool checked) {
        QAction* a = outputs.addAction(text);
        a->setCheckable(true);
        a->setChecked(checked);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, value] { ChooseMidiOutput(value); });
    };
    // The values given here ("synth" and "port:" followed by the name) are what midiOutput_ holds
    // and ParseMidiOutChoice reads back when the menu is built again.
    add(QStringLiteral("Встроенный синтезатор"), "synth", current.Valid() && current.kind == mokSynth);
    for (std::size_t i = 0; i < names.size(); ++i)
        add(QString::fromStdString(names[i]), "port:" + names[i], currentPort == i);
}

// Inputs: any number of them play the keys.
void TForm1::FillMidiInputMenu(QMenu& inputs, IMidiPorts& ports)
{
    QAction* none = inputs.addAction(QStringLiteral("Нет"));
    none->setCheckable(true);
    // "Нет" is checked when no input is connected. Inputs have no group, so several can be checked
    // at once.
    none->setChecked(!midiIn_ || midiIn_->ConnectedPorts().empty());
    connect(none, &QAction::triggered, this, [this] { DisconnectMidiInputs(); });
    for (const std::string& name : ports.InputPorts()) {
        QAction* a = inputs.addAction(QString::fromStdString(name));
        a->setCheckable(true);
        a->setChecked(midiIn_ && midiIn_->Connected(name));
        connect(a, &QAction::triggered, this, [this, name] { ToggleMidiInput(name); });
    }
}

void TForm1::ChooseMidiOutput(const std::string& value)
{
    // Reopening is skipped only when the choice is unchanged and the last open succeeded, so after
    // a failed open the same choice can be retried.
    if (value == midiOutput_ && MidiOpenResult == MMSYSERR_NOERROR)
        return;
    // The old device is closed before reopening, and the handle is cleared even when none was
    // open.
    if (MidiOut)
        midiOutClose(MidiOut);
    MidiOut = nullptr;
    midiOutput_ = value;
    // Saves the choice so that FormCreate reads it back through MidiOutChoice.
    SetMidiOutChoice(value);
    OpenMidi();
}

void TForm1::ToggleMidiInput(const std::string& port)
{
    if (!midiIn_)
        return;
    // Each click toggles one port and leaves the other connected ports as they are.
    if (midiIn_->Connected(port))
        midiIn_->Disconnect(port);
    else
        midiIn_->Connect(port);
}

void TForm1::DisconnectMidiInputs()
{
    if (midiIn_)
        midiIn_->DisconnectAll();
}
