#pragma once

// The trainer's main window: the piano octave, the octave arrows, the
// exercise selector with its start button, the instructions, the settings,
// the answer lamps and the status line. It hosts the exercises: they play,
// judge and report through it, and every answer reaches them through Answer.

#include "app/Answer.h"
#include "app/Exercise.h"
#include "app/IntervalsExercise.h"
#include "app/NotesExercise.h"
#include "controls/flat/FlatComboBox.h"
#include "controls/flat/FlatMemo.h"
#include "controls/flat/FlatPanel.h"
#include "controls/flat/FlatSpeedButton.h"
#include "controls/flat/FlatSpinEdit.h"
#include "controls/shaped/fcShapeBtn.h"
#include "midiport/MidiOut.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <memory>
#include <string>

class IMidiPorts;
class QMenu;
class THistory;
class TSettings;
class TStatisticsWindow;
class TIntervalDialog;
class TMidiKeys;
class TMidiNoteInbox;
class TVoiceAnswers;

// The main window's controls, each named for what it is.
struct TMainWindowControls {
    std::array<TfcShapeBtn*, 12> noteKeys{};  // by semitone: 0 is ДО, 11 is СИ
    TfcShapeBtn* octaveDown = nullptr;
    TfcShapeBtn* octaveUp = nullptr;
    TLabel* octaveLabel = nullptr;
    // The octave names, in a list that is never shown.
    TListBox* octaveNames = nullptr;
    TPanel* topPanel = nullptr;
    TFlatComboBox* exerciseSelector = nullptr;
    TFlatSpeedButton* startButton = nullptr;       // "ЗАПУСТИТЬ"
    TFlatSpeedButton* statisticsButton = nullptr;  // "СТАТИСТИКА"
    TFlatSpeedButton* aboutButton = nullptr;       // "?"
    TFlatSpeedButton* quitButton = nullptr;        // "X"
    TFlatMemo* instructions = nullptr;
    // The note count, the line after it and the answer lamps.
    TFlatPanel* noteCountPanel = nullptr;
    TLabel* noteCountLabel = nullptr;
    TFlatSpinEditInteger* noteCount = nullptr;
    TShape* lampSeparator = nullptr;
    std::array<TShape*, 10> answerLamps{};
    TFlatPanel* pausePanel = nullptr;
    TLabel* pauseLabel = nullptr;
    TFlatSpinEditInteger* pause = nullptr;
    TLabel* statusLine = nullptr;
};

class TMainWindow : public TForm, private IExerciseHost {
public:
    // programDir: where the instruction files lie, ending with "/"; empty
    // means beside the program file. settings: the choices remembered from
    // the last run, and where new ones are kept (nullptr: none).
    explicit TMainWindow(TComponent* owner, const QString& programDir = QString(), TSettings* settings = nullptr);
    ~TMainWindow() override;

    QString ClassName() const override { return QStringLiteral("TMainWindow"); }

    const TMainWindowControls& Controls() const { return controls_; }

    // Every answer comes in here, whatever gave it: the semitone's note
    // sounds in the current octave, then the exercise last started judges it.
    void Answer(int semitone, TInput input);
    // Told of every judged answer of every exercise (unset: nobody), after
    // the history has it.
    void SetJudgedAnswerObserver(const TJudgedAnswerObserver& observer) { judgedObserver_ = observer; }

    // The answer history: every judged answer is recorded in it before its
    // verdict shows, its messages go to the status line, and the settings
    // menu offers it. It must outlive the window's use (nullptr: none).
    void SetHistory(THistory* history);
    // "СТАТИСТИКА": opens the statistics window (made on first use) or
    // brings it to the front.
    void ShowStatistics();
    TStatisticsWindow* StatisticsWindow() const { return statistics_.get(); }

    // The windows the program entry hands over once they exist: the dialog
    // the intervals exercise asks in, and the About window "?" shows.
    void SetIntervalDialog(TIntervalDialog* dialog) { intervalDialog_ = dialog; }
    void SetAboutWindow(TForm* about) { aboutWindow_ = about; }

    TNotesExercise& Notes() { return notes_; }
    TIntervalsExercise& Intervals() { return intervals_; }

    int Octave() const override { return octave_; }
    bool MidiOpened() const { return midiOpenResult_ == MMSYSERR_NOERROR; }
    // The last message sent to device 0 (0: none yet).
    DWORD LastMessage() const { return lastMessage_; }
    // The General MIDI program the notes sound with (0: the piano, and then
    // no program change is ever sent).
    int Instrument() const { return instrument_; }
    void ChooseInstrument(int program);

    // The "Настройки" menu a right click on the surface or the status line
    // opens: the MIDI output and the MIDI inputs.
    std::unique_ptr<QMenu> CreateSettingsMenu();
    TMidiNoteInbox* MidiInput() const { return midiIn_.get(); }
    TMidiKeys* MidiKeys() const { return midiKeys_.get(); }
    TVoiceAnswers* Voice() const { return voice_.get(); }

protected:
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // --- Layout
    void CreateLayout();
    void CreateKeys();
    void CreateOctaveArrows();
    void CreateTopPanel();
    void CreateSettings();
    void CreateAnswerLamps();

    // --- Handlers
    void FormCreate(TComponent* sender);
    void FormKeyPress(TComponent* sender, QChar& key);
    void OctaveDownClick(TComponent* sender);
    void OctaveUpClick(TComponent* sender);
    void ExerciseSelectorChange(TComponent* sender);
    void NoteCountChange(TComponent* sender);
    void StartClick(TComponent* sender);
    void AboutClick(TComponent* sender);
    void StatisticsClick(TComponent* sender);
    void QuitClick(TComponent* sender);

    void SetOctave(int octave);
    TExercise* SelectedExercise() const;
    void LoadInstructions(const QString& fileName);

    // --- Device 0 and the settings menu
    void OpenMidi();
    void FillMidiOutputMenu(QMenu& outputs, IMidiPorts& ports);
    void FillMidiInputMenu(QMenu& inputs, IMidiPorts& ports);
    void FillInstrumentMenu(QMenu& instruments);
    void SendInstrument();
    void ConnectStartingMidiInputs();
    void RememberMidiInputs();
    // Closes device 0 and opens the output a value of LADOTON_MIDI_OUT names
    // (synth, port:NAME, ...), with the status lines and boxes of start-up.
    void ChooseMidiOutput(const std::string& value);
    void ToggleMidiInput(const std::string& port);
    void DisconnectMidiInputs();

    // --- The history
    void RecordJudged(const TJudgedAnswer& answer);
    void FillHistoryMenu(QMenu& menu);
    void ClearHistory();
    // The file the statistics window reads.
    QString StatisticsPath() const;

    // --- Sung answers
    void CreateVoiceAnswers();
    void FillMicrophoneMenu(QMenu& microphones);
    void ShowKeyHeard(int semitone, bool down);
    void EndNote(int note);

    // The sustain pedal replays the question where the exercise has a replay.
    void PedalPressed();

    // --- What the exercises ask of the window
    void PlayNote(int note) override;
    int PauseSetting() const override;
    int NoteCountSetting() const override;
    void ShowIndicator(int index, TAnswerState state) override;
    void ClearIndicators() override;
    void ShowBox(const QString& text, const QString& caption) override;
    void SetStatus(const QString& text) override;
    void SetStartEnabled(bool enabled) override;
    void AskInterval() override;
    bool Ending() const override;

    TMainWindowControls controls_;
    QString programDirOverride_;
    TSettings* settings_ = nullptr;
    int instrument_ = 0;
    QString programDir_;
    int octave_ = 0;

    // The selector's exercises, in its order; the one last started takes the
    // answers.
    TNotesExercise notes_{*this};
    TIntervalsExercise intervals_{*this};
    const std::array<TExercise*, 2> exercises_{&notes_, &intervals_};
    TExercise* running_ = nullptr;

    TIntervalDialog* intervalDialog_ = nullptr;
    TForm* aboutWindow_ = nullptr;
    TJudgedAnswerObserver judgedObserver_;
    THistory* history_ = nullptr;
    std::unique_ptr<TStatisticsWindow> statistics_;

    HMIDIOUT midiOut_ = nullptr;
    MMRESULT midiOpenResult_ = MMSYSERR_NOERROR;
    DWORD lastMessage_ = 0;
    // The output device 0 was last opened with (a LADOTON_MIDI_OUT value).
    std::string midiOutput_;
    // Modifiers of the key being typed: a letter typed with Ctrl or Alt is a
    // shortcut, not a note.
    TShiftState typingShift_ = 0;
    std::unique_ptr<TMidiKeys> midiKeys_;
    std::unique_ptr<TMidiNoteInbox> midiIn_;
    std::unique_ptr<TVoiceAnswers> voice_;
};
