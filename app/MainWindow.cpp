/*
 * The trainer's main window. It builds its controls in code when constructed, and on creation it
 * loads the instructions, opens MIDI output device 0, then starts the MIDI keyboard input and the
 * sung answers. Every answer goes through Answer, whether it comes from a mouse click on a key, a
 * typed letter, a MIDI keyboard or the microphone. Answer sounds the note (except a sung one) and
 * hands it to the exercise last started. Each exercise reports its verdicts back through
 * RecordJudged, which writes a history row before passing the verdict on. A right click opens a
 * settings menu for the MIDI output and inputs, microphone, instrument and history, and it is
 * rebuilt each time so its check marks match the current state.
 */
#include "app/MainWindow.h"

#include "app/Accessibility.h"
#include "app/Instruments.h"
#include "app/IntervalDialog.h"
#include "app/KeyLook.h"
#include "app/MidiKeys.h"
#include "app/Settings.h"
#include "app/Trainer.h"
#include "app/VoiceAnswers.h"
#include "app/history/History.h"
#include "app/history/HistoryLocation.h"
#include "app/stats/StatisticsWindow.h"
#include "midiport/MidiIn.h"
#include "platform/runtime/TextFile.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace {

// Pen colour of the one-pixel line that CreateSettings draws between the note count and the answer
// lamps.
constexpr TColor kSeparatorColor = RGB(160, 150, 131);
// How long clearing the history may hold the window before the statistics
// window is left to follow later.
constexpr int kClearWaitMs = 500;

// Status-line texts of OpenMidi: the opening text shows first and is then replaced by the opened
// or not-opened text; the caption titles its error boxes.
const QString kMidiOpening = QStringLiteral("Открывается устройство MIDI");
const QString kMidiOpened = QStringLiteral("Устройство MIDI успешно открыто.");
const QString kMidiNotOpened =
    QStringLiteral("Устройство MIDI не открыто. Попробуйте выбрать другое в меню 'Настройки'");
const QString kMidiErrorCaption = QStringLiteral("Ошибка!");

// Times New Roman is used with the Russian charset for the Russian captions; MS Sans Serif is used
// with the default charset for the window and the "X" and "?" buttons.
const QString kTimes = QStringLiteral("Times New Roman");
const QString kSans = QStringLiteral("MS Sans Serif");

// Sets every font property in one call. Callers give a positive pixel size and the font receives
// it negated, so 13 becomes a height of -13.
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

// The window owns each control it makes and destroys it with itself, while the parent only decides
// where the control shows; the top-panel buttons are owned by the window but shown on the panel.
template <class T>
T* Make(TMainWindow* window, TWinControl* parent, const QString& name)
{
    auto* c = new T(window);  // owned by the window
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

// The look shared by the labels on the settings panels: top 10 and height 15 inside the 33-pixel
// panels, with only the position and width differing.
void SetSettingsLabel(TLabel& l, const QString& caption, int left, int width)
{
    l.SetBounds(left, 10, width, 15);
    l.SetCaption(caption);
    l.SetColor(clBtnFace);
    UseFont(l, kTimes, 12, 0, clWindowText);
}

// Turns a verdict into a history row: the time in milliseconds since the epoch, the exercise, the
// asked and answered values as decimal text, whether it was right, the response time, the octave
// and the input's name. The braced list fills the row in this order.
THistoryRow HistoryRowOf(const TJudgedAnswer& a, qint64 timeMs)
{
    return {timeMs,       a.exercise, QString::number(a.asked), QString::number(a.answered), a.correct,
            a.responseMs, a.octave,   InputName(a.input)};
}

// Right lights green and wrong lights red. None and any other value fall through to the
// button-face colour, which is the idle colour ClearIndicators also uses.
TColor LampColour(TAnswerState state)
{
    switch (state) {
    case TAnswerState::Right: return clGreen;
    case TAnswerState::Wrong: return clRed;
    case TAnswerState::None: break;
    }
    return clBtnFace;
}

}  // namespace

// Only builds the controls and wires the handlers. Work that needs the program directory, MIDI or
// the settings waits for FormCreate through OnCreate. settings may be null, and every later use
// checks it. Giving each exercise the observer sends all verdicts through RecordJudged.
TMainWindow::TMainWindow(TComponent* owner, const QString& programDir, TSettings* settings)
    : TForm(owner), programDirOverride_(programDir), settings_(settings)
{
    SetName(QStringLiteral("MainWindow"));
    // The title the window has always had; the desktop shows the
    // application's.
    SetCaption(QStringLiteral("Form1"));
    SetClientSize(657, 523);
    SetColor(clBlue);
    SetPosition(poDesktopCenter);
    // Key preview lets the form see typed characters before the focused control does, so
    // FormKeyPress can turn letters into notes whichever control has focus.
    SetKeyPreview(true);
    // No caption bar: the window is moved by its own surface.
    SetDragBySurface(true);
    // The window's own font, which child controls that do not set theirs keep.
    UseFont(*this, kSans, 11, 0, clWindowText, DEFAULT_CHARSET);
    CreateLayout();
    OnCreate = [this](TComponent* s) { FormCreate(s); };
    OnKeyPress = [this](TComponent* s, QChar& k) { FormKeyPress(s, k); };
    for (TExercise* e : exercises_)
        e->SetJudgedAnswerObserver([this](const TJudgedAnswer& a) { RecordJudged(a); });
}

TMainWindow::~TMainWindow()
{
    // No note may reach the keys once they start going.
    voice_.reset();
    // The inbox goes before the keys because its note callback calls midiKeys_->Note, which would
    // reach a destroyed object if the keys went first.
    midiIn_.reset();
    midiKeys_.reset();
    // Detaches the history callbacks, which capture this window.
    SetHistory(nullptr);
    // The settings object is not owned by the window, so its status callback, which captures this
    // window, is cleared here.
    if (settings_)
        settings_->OnStatus = nullptr;
}

// --- Layout -----------------------------------------------------------------

void TMainWindow::CreateLayout()
{
    // Shows the name of the current octave; SetOctave writes it from the hidden list of names.
    TMainWindowControls& c = controls_;
    c.octaveLabel = Make<TLabel>(this, this, QStringLiteral("OctaveLabel"));
    c.octaveLabel->SetAutoSize(false);
    c.octaveLabel->SetBounds(160, 216, 321, 15);
    c.octaveLabel->SetAlignment(taCenter);
    c.octaveLabel->SetColor(clBtnFace);
    UseFont(*c.octaveLabel, kTimes, 13, fsBold, clWindowText);

    // Docked at the bottom. OpenMidi, the settings, the history and the sung answers write to it
    // through SetStatus.
    c.statusLine = Make<TLabel>(this, this, QStringLiteral("StatusLine"));
    c.statusLine->SetAutoSize(false);
    c.statusLine->SetBounds(0, 508, 657, 15);
    c.statusLine->SetAlign(alBottom);
    c.statusLine->SetColor(clBtnFace);
    UseFont(*c.statusLine, kTimes, 13, fsBold, clWindowText);

    // The octave names and the settings panels come after these. The answer lamps are made later,
    // in FormCreate, because they are placed relative to the separator that CreateSettings makes.
    CreateKeys();
    CreateTopPanel();
    CreateOctaveArrows();

    // Never shown: it serves as the table of octave names. SetOctave reads a caption by index, and
    // OctaveUpClick takes its Count as the upper limit.
    c.octaveNames = Make<TListBox>(this, this, QStringLiteral("OctaveNames"));
    c.octaveNames->SetVisible(false);
    c.octaveNames->SetBounds(632, 168, 121, 97);
    UseFont(*c.octaveNames, kTimes, 11, 0, clWindowText);
    c.octaveNames->SetItemHeight(14);
    c.octaveNames->SetItems(OctaveNames());
    c.octaveNames->SetTabOrder(15);

    // Holds the instructions of the selected exercise, which LoadInstructions replaces whole.
    c.instructions = Make<TFlatMemo>(this, this, QStringLiteral("Instructions"));
    c.instructions->SetBounds(8, 48, 641, 105);
    c.instructions->SetColorFlat(clBtnFace);
    UseFont(*c.instructions, kTimes, 12, 0, clWindowText);
    // What shows when the instructions cannot be read.
    c.instructions->Lines().SetText(QStringLiteral("FlatMemo1"));
    c.instructions->SetReadOnly(true);
    c.instructions->SetScrollBars(ssVertical);
    c.instructions->SetTabOrder(16);

    CreateSettings();
}

void TMainWindow::CreateKeys()
{
    // The keys take tab orders from 0 in the order kNoteKeys lists them, ahead of the top panel
    // (12) and the arrows (13, 14).
    int tabOrder = 0;
    for (const TNoteKeySpec& k : kNoteKeys) {
        auto* b = Make<TfcShapeBtn>(this, this, QStringLiteral("NoteKey%1").arg(k.semitone));
        ConfigureKey(*b, k.colour, QString::fromUtf8(k.caption), k.left, k.top);
        // The tag carries the key's semitone.
        b->SetTag(k.semitone);
        b->SetTabOrder(tabOrder++);
        // The semitone is captured by value, so each key answers its own note as a mouse input.
        b->OnClick = [this, semitone = k.semitone](TComponent*) { Answer(semitone, TInput::Mouse); };
        // The keys are indexed by semitone, not by table order, so ShowKeyHeard can find the key
        // of a sung note.
        controls_.noteKeys[std::size_t(k.semitone)] = b;
    }
}

void TMainWindow::CreateOctaveArrows()
{
    TMainWindowControls& c = controls_;
    c.octaveDown = Make<TfcShapeBtn>(this, this, QStringLiteral("OctaveDown"));
    ConfigureArrow(*c.octaveDown, kOctaveDownArrow);
    c.octaveDown->SetTabOrder(13);
    // At the lowest or highest octave the arrows leave the octave and the label unchanged.
    c.octaveDown->OnClick = [this](TComponent* s) { OctaveDownClick(s); };
    c.octaveUp = Make<TfcShapeBtn>(this, this, QStringLiteral("OctaveUp"));
    ConfigureArrow(*c.octaveUp, kOctaveUpArrow);
    c.octaveUp->SetTabOrder(14);
    c.octaveUp->OnClick = [this](TComponent* s) { OctaveUpClick(s); };
}

void TMainWindow::CreateTopPanel()
{
    TMainWindowControls& c = controls_;
    c.topPanel = Make<TPanel>(this, this, QStringLiteral("TopPanel"));
    c.topPanel->SetBounds(0, 0, 657, 41);
    c.topPanel->SetAlign(alTop);
    c.topPanel->SetBevelInner(bvRaised);
    c.topPanel->SetCaption(QString());
    c.topPanel->SetColor(clBtnFace);
    c.topPanel->SetTabOrder(12);

    // Each row names a field of the controls by member pointer, plus a handler by member-function
    // pointer, so one loop can create, place, wire and store all four buttons.
    struct ButtonSpec {
        TFlatSpeedButton* TMainWindowControls::*field;
        const char* name;
        const char* caption;
        int left, width;
        void (TMainWindow::*handler)(TComponent*);
    };
    static const ButtonSpec buttons[] = {
        {&TMainWindowControls::quitButton, "QuitButton", "X", 616, 25, &TMainWindow::QuitClick},
        {&TMainWindowControls::aboutButton, "AboutButton", "?", 584, 25, &TMainWindow::AboutClick},
        {&TMainWindowControls::startButton, "StartButton", "ЗАПУСТИТЬ", 216, 129, &TMainWindow::StartClick},
        {&TMainWindowControls::statisticsButton, "StatisticsButton", "СТАТИСТИКА", 352, 129,
         &TMainWindow::StatisticsClick},
    };
    for (const ButtonSpec& s : buttons) {
        auto* b = Make<TFlatSpeedButton>(this, c.topPanel, QString::fromLatin1(s.name));
        b->SetBounds(s.left, 8, s.width, 25);
        b->SetCaption(QString::fromUtf8(s.caption));
        // The handler is copied into the lambda and called on this window when the button is
        // clicked.
        b->OnClick = [this, h = s.handler](TComponent* sender) { (this->*h)(sender); };
        c.*s.field = b;
    }
    // The fields are filled only after the loop, so the fonts that differ per button are set here.
    c.quitButton->SetColor(clBtnFace);
    UseFont(*c.quitButton, kSans, 11, fsBold, clWindowText, DEFAULT_CHARSET);
    c.aboutButton->SetColor(clBtnFace);
    UseFont(*c.aboutButton, kSans, 11, fsBold, clWindowText, DEFAULT_CHARSET);
    UseFont(*c.startButton, kTimes, 11, fsBold, clWindowText);
    UseFont(*c.statisticsButton, kTimes, 11, fsBold, clWindowText);

    c.exerciseSelector = Make<TFlatComboBox>(this, c.topPanel, QStringLiteral("ExerciseSelector"));
    c.exerciseSelector->SetBounds(16, 8, 191, 23);
    c.exerciseSelector->SetStyle(csDropDownList);
    c.exerciseSelector->SetColor(clWindow);
    UseFont(*c.exerciseSelector, kTimes, 12, 0, clWindowText);
    c.exerciseSelector->SetItemHeight(15);
    // The titles follow the order of exercises_, so the selector's ItemIndex is an index into
    // exercises_, which SelectedExercise relies on.
    QStringList titles;
    for (const TExercise* e : exercises_)
        titles << e->Title();
    c.exerciseSelector->SetItems(titles);
    c.exerciseSelector->SetTabOrder(0);
    c.exerciseSelector->OnChange = [this](TComponent* s) { ExerciseSelectorChange(s); };
}

// Two panels: the note count (from 1 to 10, starting at 1), where the answer lamps appear later,
// and the pause (from 10 to 500, starting at 100).
void TMainWindow::CreateSettings()
{
    TMainWindowControls& c = controls_;
    c.noteCountPanel = Make<TFlatPanel>(this, this, QStringLiteral("NoteCountPanel"));
    c.noteCountPanel->SetBounds(128, 160, 522, 33);
    c.noteCountPanel->SetCaption(QString());
    c.noteCountPanel->SetParentColor(true);
    c.noteCountPanel->SetTabOrder(17);

    c.noteCountLabel = Make<TLabel>(this, c.noteCountPanel, QStringLiteral("NoteCountLabel"));
    SetSettingsLabel(*c.noteCountLabel, QStringLiteral(" Количество нот:  "), 5, 91);

    // A one-pixel rectangle: the line between the count and the lamps.
    c.lampSeparator = Make<TShape>(this, c.noteCountPanel, QStringLiteral("LampSeparator"));
    c.lampSeparator->SetBounds(154, 0, 1, 33);
    c.lampSeparator->Pen().SetColor(kSeparatorColor);

    c.noteCount = Make<TFlatSpinEditInteger>(this, c.noteCountPanel, QStringLiteral("NoteCount"));
    c.noteCount->SetBounds(107, 7, 43, 20);
    c.noteCount->SetColorFlat(clBtnFace);
    c.noteCount->SetAutoSize(false);
    c.noteCount->SetEditorEnabled(false);
    c.noteCount->SetMaxValue(10);
    c.noteCount->SetMinValue(1);
    c.noteCount->SetValue(1);
    c.noteCount->SetTabOrder(0);
    // Only the note count reacts at once, by showing its lamps. The pause has no handler and is
    // read through PauseSetting when needed.
    c.noteCount->OnChange = [this](TComponent* s) { NoteCountChange(s); };

    c.pausePanel = Make<TFlatPanel>(this, this, QStringLiteral("PausePanel"));
    c.pausePanel->SetBounds(8, 160, 121, 33);
    c.pausePanel->SetCaption(QString());
    c.pausePanel->SetParentColor(true);
    c.pausePanel->SetTabOrder(18);

    c.pauseLabel = Make<TLabel>(this, c.pausePanel, QStringLiteral("PauseLabel"));
    SetSettingsLabel(*c.pauseLabel, QStringLiteral("Пауза: "), 8, 37);

    c.pause = Make<TFlatSpinEditInteger>(this, c.pausePanel, QStringLiteral("Pause"));
    c.pause->SetBounds(55, 7, 56, 20);
    c.pause->SetColorFlat(clBtnFace);
    c.pause->SetAutoSize(false);
    c.pause->SetMaxValue(500);
    c.pause->SetMinValue(10);
    c.pause->SetValue(100);
    c.pause->SetTabOrder(0);
}

// One hidden circle for each slot of answerLamps. Each lamp's left is the separator's left + 15 +
// 30 × i: with the separator at 154, the lamps sit at 169, 199, 229 and so on, 20 wide with 10
// between them. The panel owns them, unlike the other controls.
void TMainWindow::CreateAnswerLamps()
{
    TFlatPanel* panel = controls_.noteCountPanel;
    for (std::size_t i = 0; i < controls_.answerLamps.size(); ++i) {
        auto* s = new TShape(panel);  // owned by the panel that shows it
        s->SetParent(panel);
        s->SetShape(stCircle);
        s->Brush().SetColor(clBtnFace);
        s->SetBounds(controls_.lampSeparator->Left() + 15 + 30 * int(i), 7, 20, 20);
        s->SetVisible(false);
        controls_.answerLamps[i] = s;
    }
}

// --- Start-up -----------------------------------------------------------------

void TMainWindow::FormCreate(TComponent*)
{
    // The program directory is the override, or else the executable's directory. It always ends in
    // "/" so LoadInstructions can append a file name directly.
    programDir_ = programDirOverride_.isEmpty() ? TApplication::ExeDir() : programDirOverride_;
    if (!programDir_.endsWith(QLatin1Char('/')))
        programDir_ += QLatin1Char('/');
    // Without its instructions the trainer still works: report the file and
    // go on, so the keys sound and both exercises can be started.
    try {
        LoadInstructions(notes_.InstructionsFile());
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    // No remembered choice leaves the output choice empty.
    midiOutput_ = MidiOutChoice().value_or(std::string());
    if (settings_) {
        // Taken before OpenMidi, so a successful opening already sends this instrument.
        instrument_ = settings_->Instrument();
        settings_->OnStatus = [this](const QString& text) { SetStatus(text); };
    }
    OpenMidi();
    // Shown after OpenMidi, so a settings reading problem replaces the MIDI status text.
    if (settings_ && !settings_->ReadProblem().isEmpty())
        SetStatus(settings_->ReadProblem());
    SetOctave(kStartOctave);
    // Starts on the first exercise. Its count of 1 is why only the first lamp is shown.
    controls_.exerciseSelector->SetItemIndex(0);
    CreateAnswerLamps();
    controls_.answerLamps[0]->SetVisible(true);
    DescribeMainWindow(*this);
    // A MIDI keyboard plays the keys once the window is ready for them.
    midiKeys_ = std::make_unique<TMidiKeys>(this, [this](int semitone) { Answer(semitone, TInput::Midi); });
    midiIn_ = std::make_unique<TMidiNoteInbox>(MidiPorts(), [this](int semitone) { midiKeys_->Note(semitone); });
    midiIn_->SetPedalHandler([this] { PedalPressed(); });
    // MIDI inputs are connected only once the keys exist to receive their notes.
    ConnectStartingMidiInputs();
    // Made last, after device 0 is open, because its host ends notes on that device.
    CreateVoiceAnswers();
}

// The inputs remembered in the settings are used only when there are settings and the
// kMidiInVariable environment variable is unset. Otherwise the inbox opens the inputs from the
// environment. A remembered but empty list connects no input.
void TMainWindow::ConnectStartingMidiInputs()
{
    const std::optional<std::vector<std::string>> remembered =
        settings_ && !std::getenv(kMidiInVariable) ? StartingMidiInputs(*settings_, midiIn_->Ports()) : std::nullopt;
    if (!remembered) {
        midiIn_->OpenFromEnvironment();
        return;
    }
    for (const std::string& name : *remembered)
        midiIn_->Connect(name);
}

// Reading errors are not caught here. FormCreate reports them and goes on, while the selector's
// change handler lets them propagate.
void TMainWindow::LoadInstructions(const QString& fileName)
{
    controls_.instructions->Lines().SetText(ReadTextFile(programDir_ + fileName));
}

// Opens output device 0 with no callback and records the result in midiOpenResult_. On a failure
// code it shows the error text for that code in a box and sets the not-opened status. On success
// it sets the opened status and sends the chosen instrument. Program 0 is not sent.
void TMainWindow::OpenMidi()
{
    controls_.statusLine->SetCaption(kMidiOpening);
    try {
        // midiOutOpen writes the new handle into midiOut_; PlayNote, EndNote and SendInstrument
        // all send through it.
        midiOpenResult_ = midiOutOpen(&midiOut_, 0, 0, 0, CALLBACK_NULL);
        if (midiOpenResult_ != MMSYSERR_NOERROR) {
            Application->MessageBox(QString::fromLatin1(MidiOpenErrorText(midiOpenResult_)), kMidiErrorCaption);
            controls_.statusLine->SetCaption(kMidiNotOpened);
        }
    } catch (...) {
        // Nothing was opened: say so instead of leaving the result at
        // "success".
        if (midiOpenResult_ == MMSYSERR_NOERROR)
            midiOpenResult_ = MMSYSERR_ERROR;
        Application->MessageBox(QStringLiteral("неизвестная ошибка MIDI"), kMidiErrorCaption);
        controls_.statusLine->SetCaption(kMidiNotOpened);
    }
    if (midiOpenResult_ == MMSYSERR_NOERROR) {
        controls_.statusLine->SetCaption(kMidiOpened);
        // The instrument chosen sounds from the first note on, whatever the
        // device.
        if (instrument_ != 0)
            SendInstrument();
    }
}

// A program change with the instrument number as its data byte; like every message sent, it is
// kept in lastMessage_.
void TMainWindow::SendInstrument()
{
    lastMessage_ = PackShortMessage(kProgramChangeStatus, instrument_, 0);
    midiOutShortMsg(midiOut_, lastMessage_);
}

// An unchanged program or a number with no instrument name is ignored. With the device closed the
// program is only stored, and the next successful OpenMidi sends it. Either way it is saved in the
// settings.
void TMainWindow::ChooseInstrument(int program)
{
    if (program == instrument_ || !InstrumentName(program))
        return;
    instrument_ = program;
    if (MidiOpened())
        SendInstrument();
    if (settings_)
        settings_->SetInstrument(program);
}

// --- Answers, notes and octaves ---------------------------------------------------

void TMainWindow::Answer(int semitone, TInput input)
{
    // Semitones outside 0 to kSemitonesPerOctave − 1 are dropped before anything sounds.
    if (semitone < 0 || semitone >= kSemitonesPerOctave)
        return;
    // The note sounds first; the answer is judged after. A sung answer is
    // not sounded: the singer has just heard it.
    if (input != TInput::Voice)
        PlayNote(NoteNumberOf(octave_, semitone));
    // Before the first start there is no exercise: the note sounds but nothing is judged.
    if (running_)
        running_->Answer(semitone, input);
}

void TMainWindow::PlayNote(int note)
{
    // A note-on at full velocity. Only EndNote, used by the sung answers, sends a note-off.
    lastMessage_ = PackShortMessage(kNoteOnStatus, note, kFullVelocity);
    midiOutShortMsg(midiOut_, lastMessage_);
    if (voice_)
        voice_->NoteSounded(note);
}

// The octave is used as an index into the hidden list of names, so it must be one of that list's
// positions.
void TMainWindow::SetOctave(int octave)
{
    octave_ = octave;
    controls_.octaveLabel->SetCaption(controls_.octaveNames->Items().at(octave));
}

void TMainWindow::OctaveDownClick(TComponent*)
{
    const int next = OctaveBelow(octave_);
    if (next != octave_)
        SetOctave(next);
}

void TMainWindow::OctaveUpClick(TComponent*)
{
    // The list's Count is the limit passed to OctaveAbove; when it returns the same octave,
    // nothing changes.
    const int next = OctaveAbove(octave_, controls_.octaveNames->Count());
    if (next != octave_)
        SetOctave(next);
}

void TMainWindow::KeyDown(TKeyCode& key, TShiftState shift)
{
    // Keeps the modifiers for the FormKeyPress that follows, which has only the character.
    typingShift_ = shift;
    TForm::KeyDown(key, shift);
}

void TMainWindow::FormKeyPress(TComponent*, QChar& key)
{
    // Passing true for Ctrl or Alt lets SemitoneForTypedChar treat such a letter as a shortcut. A
    // negative result means the character is not a note.
    const int semitone = SemitoneForTypedChar(key, (typingShift_ & (ssCtrl | ssAlt)) != 0);
    // The character is not used up: it still reaches the focused control.
    if (semitone >= 0)
        Answer(semitone, TInput::Keyboard);
}

// --- Selector and settings ----------------------------------------------------

TExercise* TMainWindow::SelectedExercise() const
{
    // With no selection (index −1) or an index past exercises_, there is no exercise and the
    // callers do nothing.
    const int index = controls_.exerciseSelector->ItemIndex();
    return index >= 0 && index < int(exercises_.size()) ? exercises_[std::size_t(index)] : nullptr;
}

void TMainWindow::ExerciseSelectorChange(TComponent*)
{
    const TExercise* e = SelectedExercise();
    if (!e)
        return;
    // The note count panel, and with it the lamps, shows only for exercises that use a note count.
    controls_.noteCountPanel->SetVisible(e->UsesNoteCount());
    LoadInstructions(e->InstructionsFile());
}

void TMainWindow::NoteCountChange(TComponent*)
{
    // For example, n = 3 shows lamps 0, 1 and 2 and hides the rest.
    const int n = NoteCountSetting();
    for (int i = 0; i < int(controls_.answerLamps.size()); ++i)
        controls_.answerLamps[std::size_t(i)]->SetVisible(i < n);
}

// Reads the spin edit's text within the same bounds the edit was given: 1 to 10 for the count, and
// 10 to 500 for the pause below.
int TMainWindow::NoteCountSetting() const { return SettingFromText(controls_.noteCount->Text(), 1, 10); }

int TMainWindow::PauseSetting() const { return SettingFromText(controls_.pause->Text(), 10, 500); }

// --- Window buttons and exercises ---------------------------------------------------

void TMainWindow::QuitClick(TComponent*) { Application->Terminate(); }

void TMainWindow::AboutClick(TComponent*)
{
    // Does nothing until the program entry has set the About window.
    if (aboutWindow_)
        aboutWindow_->ShowModal();
}

void TMainWindow::StartClick(TComponent*)
{
    TExercise* e = SelectedExercise();
    if (!e)
        return;
    // Its answers are about to be kept: the history opens while the
    // question plays.
    if (history_)
        history_->EnsureOpen();
    // Set before Start, so answers given while the question plays reach this exercise. It stays
    // the target after the exercise ends, until another one is started.
    running_ = e;
    e->Start();
}

void TMainWindow::ShowIndicator(int index, TAnswerState state)
{
    // An index outside the lamps is ignored.
    if (index >= 0 && index < int(controls_.answerLamps.size()))
        controls_.answerLamps[std::size_t(index)]->Brush().SetColor(LampColour(state));
}

void TMainWindow::ClearIndicators()
{
    // Slots still null, as before FormCreate makes the lamps, are skipped.
    for (TShape* s : controls_.answerLamps)
        if (s)
            s->Brush().SetColor(clBtnFace);
}

void TMainWindow::ShowBox(const QString& text, const QString& caption) { Application->MessageBox(text, caption); }

void TMainWindow::SetStatus(const QString& text) { controls_.statusLine->SetCaption(text); }

void TMainWindow::SetStartEnabled(bool enabled) { controls_.startButton->SetEnabled(enabled); }

void TMainWindow::AskInterval()
{
    // Does nothing until an interval dialog is set.
    if (!intervalDialog_)
        return;
    // Places the dialog's top 4 pixels above the instructions: the window's top plus the memo's
    // top minus 4.
    intervalDialog_->PlaceAtTop(Top() + controls_.instructions->Top() - 4, screen());
    intervalDialog_->ShowModal();
}

// False while there is no Application. True once it has been told to terminate.
bool TMainWindow::Ending() const { return Application && Application->Terminated(); }

// --- The settings menu ------------------------------------------------------------

void TMainWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // The window's own surface and the status line offer the settings; the
    // controls keep their own menus (or none).
    QWidget* under = childAt(e->pos());
    // childAt gives the innermost child under the pointer. A right click on any control other than
    // the status line gets the base behaviour.
    if (under && under != controls_.statusLine) {
        TForm::contextMenuEvent(e);
        return;
    }
    // The menu is built afresh for each click and destroyed when exec returns, so its check marks
    // always match the current state.
    std::unique_ptr<QMenu> menu = CreateSettingsMenu();
    menu->exec(e->globalPos());
}

std::unique_ptr<QMenu> TMainWindow::CreateSettingsMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setTitle(QStringLiteral("Настройки"));
    // The title is a plain label, not an item one could choose.
    auto* title = new QWidgetAction(menu.get());            // owned by the menu
    auto* label = new QLabel(QStringLiteral("Настройки"));  // owned by the action
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(8, 3, 8, 3);
    title->setDefaultWidget(label);
    menu->addAction(title);
    menu->addSeparator();
    // The ports come from the inbox once it exists, and from MidiPorts() before that.
    IMidiPorts& ports = midiIn_ ? midiIn_->Ports() : MidiPorts();
    FillMidiOutputMenu(*menu->addMenu(QStringLiteral("Выход MIDI")), ports);
    FillMidiInputMenu(*menu->addMenu(QStringLiteral("Вход MIDI")), ports);
    FillMicrophoneMenu(*menu->addMenu(QStringLiteral("Микрофон")));
    FillInstrumentMenu(*menu->addMenu(QStringLiteral("Инструмент")));
    menu->addSeparator();
    FillHistoryMenu(*menu);
    return menu;
}

// Outputs: one of them is device 0.
void TMainWindow::FillMidiOutputMenu(QMenu& outputs, IMidiPorts& ports)
{
    auto* group = new QActionGroup(&outputs);  // owned by the menu
    const std::vector<std::string> names = ports.OutputPorts();
    const std::optional<std::string> portPart = MidiOutPortPart(midiOutput_);
    const std::optional<std::size_t> currentPort = portPart ? FindPortName(names, *portPart) : std::nullopt;
    auto add = [&](const QString& text, const std::string& value, bool checked) {
        QAction* a = outputs.addAction(text);
        a->setCheckable(true);
        a->setChecked(checked);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, value] { ChooseMidiOutput(value); });
    };
    add(QStringLiteral("Встроенный синтезатор"), "synth", MidiOutChoosesSynth(midiOutput_));
    for (std::size_t i = 0; i < names.size(); ++i)
        add(QString::fromStdString(names[i]), "port:" + names[i], currentPort == i);
}

// Inputs: any number of them play the keys.
void TMainWindow::FillMidiInputMenu(QMenu& inputs, IMidiPorts& ports)
{
    QAction* none = inputs.addAction(QStringLiteral("Нет"));
    none->setCheckable(true);
    none->setChecked(!midiIn_ || midiIn_->ConnectedPorts().empty());
    connect(none, &QAction::triggered, this, [this] { DisconnectMidiInputs(); });
    for (const std::string& name : ports.InputPorts()) {
        QAction* a = inputs.addAction(QString::fromStdString(name));
        a->setCheckable(true);
        a->setChecked(midiIn_ && midiIn_->Connected(name));
        connect(a, &QAction::triggered, this, [this, name] { ToggleMidiInput(name); });
    }
}

// The General MIDI instruments by family; the one in use is checked.
void TMainWindow::FillInstrumentMenu(QMenu& instruments)
{
    auto* group = new QActionGroup(&instruments);  // owned by the menu
    int program = 0;
    for (const TInstrumentFamily& family : InstrumentFamilies()) {
        QMenu* sub = instruments.addMenu(QCoreApplication::translate("Instruments", family.name));
        for (const char* name : family.instruments) {
            QAction* a = sub->addAction(QCoreApplication::translate("Instruments", name));
            a->setCheckable(true);
            a->setChecked(program == instrument_);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, program] { ChooseInstrument(program); });
            ++program;
        }
    }
}

// The choice is saved even when nothing reopens. Device 0 is reopened unless the same value is
// already open: the old handle is closed and cleared, the value is recorded, and OpenMidi opens it
// with the usual status lines and boxes.
void TMainWindow::ChooseMidiOutput(const std::string& value)
{
    if (settings_)
        settings_->SetMidiOutput(value);
    if (value == midiOutput_ && MidiOpened())
        return;
    if (midiOut_)
        midiOutClose(midiOut_);
    midiOut_ = nullptr;
    midiOutput_ = value;
    SetMidiOutChoice(value);
    OpenMidi();
}

void TMainWindow::ToggleMidiInput(const std::string& port)
{
    if (!midiIn_)
        return;
    if (midiIn_->Connected(port))
        midiIn_->Disconnect(port);
    else
        midiIn_->Connect(port);
    // Saves the whole list of connected ports after each change.
    RememberMidiInputs();
}

void TMainWindow::DisconnectMidiInputs()
{
    if (!midiIn_)
        return;
    midiIn_->DisconnectAll();
    RememberMidiInputs();
}

void TMainWindow::RememberMidiInputs()
{
    if (settings_ && midiIn_)
        settings_->SetMidiInputs(midiIn_->ConnectedPorts());
}

// --- The history ------------------------------------------------------------------

void TMainWindow::SetHistory(THistory* history)
{
    if (history_ == history)
        return;
    if (history_) {
        history_->OnStatus = nullptr;
        history_->OnRecorded = nullptr;
    }
    history_ = history;
    if (!history_)
        return;
    history_->OnStatus = [this](const QString& text) { SetStatus(text); };
    // Lets an open statistics window take in each answer as it is written.
    history_->OnRecorded = [this] {
        if (statistics_)
            statistics_->FollowNewAnswers();
    };
}

void TMainWindow::RecordJudged(const TJudgedAnswer& answer)
{
    // Committed before the verdict shows: a program killed once it is
    // visible has kept the answer.
    if (history_)
        history_->Record(HistoryRowOf(answer, QDateTime::currentMSecsSinceEpoch()));
    // The extra observer hears the verdict only after the history row is written.
    if (judgedObserver_)
        judgedObserver_(answer);
}

void TMainWindow::StatisticsClick(TComponent*) { ShowStatistics(); }

QString TMainWindow::StatisticsPath() const
{
    // Opened first, so that Path reflects the file actually in use.
    if (history_)
        history_->EnsureOpen();
    if (history_ && !history_->Path().isEmpty())
        return history_->Path();
    // Not recording (turned off, or the file could not be used): what was
    // kept before is still worth seeing.
    return HistoryPathToRead();
}

// The statistics window is created once, with the path known at that moment. Later calls only show
// it and bring it to the front.
void TMainWindow::ShowStatistics()
{
    if (!statistics_) {
        statistics_ = std::make_unique<TStatisticsWindow>(StatisticsPath());
        statistics_->setWindowIcon(windowIcon());
        // The piano letters typed there answer as they do here.
        statistics_->OnNoteKey = [this](QChar typed) {
            const int semitone = SemitoneForTypedChar(typed, false);
            if (semitone >= 0)
                Answer(semitone, TInput::Keyboard);
            // Returns true only when the typed character was a note and was answered here.
            return semitone >= 0;
        };
    }
    // Shown again, it reads the figures again.
    statistics_->show();
    statistics_->raise();
    statistics_->activateWindow();
}

void TMainWindow::FillHistoryMenu(QMenu& menu)
{
    // Opened first, so that Available reflects whether the history file can be used.
    if (history_)
        history_->EnsureOpen();
    connect(menu.addAction(QStringLiteral("Статистика…")), &QAction::triggered, this, [this] { ShowStatistics(); });
    QAction* keep = menu.addAction(QStringLiteral("Сохранять историю"));
    keep->setCheckable(true);
    keep->setEnabled(history_ && history_->Available());
    // Recording is read only when the action is enabled, which requires a history. The check is
    // set before toggled is connected, so it does not write the setting back.
    keep->setChecked(keep->isEnabled() && history_->Recording());
    connect(keep, &QAction::toggled, this, [this](bool on) {
        if (history_)
            history_->SetRecording(on);
    });
    QAction* clear = menu.addAction(QStringLiteral("Очистить историю…"));
    clear->setEnabled(history_ && history_->Available());
    connect(clear, &QAction::triggered, this, [this] { ClearHistory(); });
}

void TMainWindow::ClearHistory()
{
    if (!history_ || !Application->Confirm(QStringLiteral("Удалить все сохраненные ответы? Это нельзя отменить."),
                                           QStringLiteral("Очистить историю")))
        return;
    // After clearing, Flush waits up to kClearWaitMs, and only if it finishes in time is the open
    // statistics window refreshed now.
    history_->Clear();
    // The window shows the empty history once the rows are gone.
    if (history_->Flush(kClearWaitMs) && statistics_)
        statistics_->Refresh();
}

// --- Sung answers -------------------------------------------------------------

void TMainWindow::CreateVoiceAnswers()
{
    // The host routes sung notes through Answer as voice input, which is judged but not sounded.
    // It also lights the heard key, ends notes on device 0 and writes the status line.
    TVoiceAnswers::THost host;
    host.answer = [this](int semitone) { Answer(semitone, TInput::Voice); };
    host.showKey = [this](int semitone, bool down) { ShowKeyHeard(semitone, down); };
    host.noteOff = [this](int note) { EndNote(note); };
    host.status = [this](const QString& text) { SetStatus(text); };
    voice_ = std::make_unique<TVoiceAnswers>(this, std::move(host));
    voice_->OpenFromEnvironment();
}

// "Нет" and the sound server's sources, asked only when the sub-menu opens:
// the microphone module is not loaded before anyone looks for it.
void TMainWindow::FillMicrophoneMenu(QMenu& microphones)
{
    connect(&microphones, &QMenu::aboutToShow, this, [this, menu = &microphones] {
        if (!menu->isEmpty() || !voice_)
            return;
        auto* group = new QActionGroup(menu);  // owned by the menu
        std::optional<std::size_t> current;
        const std::vector<std::string> names = voice_->Sources(current);
        auto add = [&](const QString& text, std::optional<std::string> choice, bool checked) {
            QAction* a = menu->addAction(text);
            a->setCheckable(true);
            a->setChecked(checked);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, choice] { voice_->Choose(choice); });
        };
        add(QStringLiteral("Нет"), std::nullopt, !voice_->Choice());
        for (std::size_t i = 0; i < names.size(); ++i)
            add(QString::fromStdString(names[i]), names[i], current == i);
    });
}

void TMainWindow::ShowKeyHeard(int semitone, bool down)
{
    // The key is looked up by semitone, the same index CreateKeys stored it under; a missing key
    // is skipped.
    TfcShapeBtn* key = controls_.noteKeys[std::size_t(semitone)];
    // The mouse holding the key decides how it looks.
    if (key && !key->MousePressed())
        key->SetDownState(down, TfcBroadcast::No, TfcRepaint::Yes);
}

void TMainWindow::EndNote(int note)
{
    // A note-off with velocity 0 on device 0.
    lastMessage_ = PackShortMessage(kNoteOffStatus, note, 0);
    midiOutShortMsg(midiOut_, lastMessage_);
}

// --- The sustain pedal ------------------------------------------------------------

void TMainWindow::PedalPressed()
{
    // As "ПРОСЛУШАТЬ ЕЩЕ РАЗ" while the interval dialog asks; a press while
    // the question is playing already adds nothing.
    if (intervals_.Asking() && !SleepRunning())
        intervals_.PlayQuestion();
}
