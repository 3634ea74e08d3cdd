#pragma once

// Answers sung into a microphone. LADOTON_AUDIO_IN (or the "Микрофон" menu)
// chooses a source of the sound server; the module listens to it on its own
// thread, and each sung note comes here through the event queue, on the
// window's thread, to answer as a key would, without sounding.
//
// The trainer must never take its own sound for an answer: while a
// microphone is chosen every note it sounds is ended 500 ms after it
// starts, and the microphone is deaf from the note-on until 250 ms after the
// note-off. The key of the note being sung shows pressed while it is held;
// a sung answer shows its key pressed for 150 ms.

#include "app/MidiKeys.h"
#include "platform/audio/VoiceInput.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

inline constexpr const char* kAudioInVariable = "LADOTON_AUDIO_IN";

// What LADOTON_AUDIO_IN asks for: no microphone (unset, empty or off), the
// server's default source (default) or the first whose name contains TEXT
// (source:TEXT). A value not understood gives no microphone and an error.
struct TAudioInChoice {
    bool listen = false;
    // Empty: the default source.
    std::string namePart;
    std::string error;

    bool operator==(const TAudioInChoice&) const = default;
};
TAudioInChoice ParseAudioInChoice(std::optional<std::string_view> value);

class TVoiceAnswers : public QObject {
public:
    // What the microphone asks of the main window.
    struct THost {
        // A sung answer: judged as a typed letter would be, but not sounded.
        std::function<void(int semitone)> answer;
        // A key shown pressed or released (not clicked).
        std::function<void(int semitone, bool down)> showKey;
        // Ends a note the trainer sounded.
        std::function<void(int note)> noteOff;
        std::function<void(const QString& text)> status;
    };
    static constexpr std::uint32_t kNoteLengthMs = 500;
    static constexpr std::uint32_t kDeafAfterNoteOffMs = 250;
    static constexpr std::uint32_t kPressMs = 150;

    // window: the main window (sung answers count only while no other
    // window is modal). The module comes from VoiceModules.
    TVoiceAnswers(QObject* window, THost host);
    ~TVoiceAnswers() override;

    void OpenFromEnvironment();
    // Listens to the default source (empty) or the first source whose name
    // contains namePart; nullopt stops listening. Choosing what is chosen
    // already starts again only when listening had stopped (a failure).
    void Choose(std::optional<std::string> namePart);
    const std::optional<std::string>& Choice() const { return choice_; }
    bool Listening() const { return listener_ != nullptr; }

    // The sources for the menu, and which of them the choice is (none:
    // nullopt). Loads the module.
    std::vector<std::string> Sources(std::optional<std::size_t>& current);

    // The trainer sounded a note (a MIDI note number).
    void NoteSounded(int note);
    // Does what is due by now: note-offs, ends of presses. A timer calls it.
    void Update();
    bool Deaf() const;
    // Notes sounded whose note-off is still to come.
    std::size_t PendingNoteOffs() const { return noteOffs_.size(); }

    // One event as the module reports it; any thread. Tests call it too.
    void Receive(const TVoiceEvent& event);

protected:
    bool event(QEvent* e) override;

private:
    void Handle(const TVoiceEvent& event);
    void Fail(const std::string& reason);
    void Press(int semitone);
    void ShowKeys();
    void Schedule();
    IVoiceModule* Module(std::string& error);

    THost host_;
    std::optional<std::string> choice_;
    std::unique_ptr<IVoiceListener> listener_;
    // Which listener an event came from: one that has gone is not heard.
    std::uint64_t generation_ = 0;
    std::unique_ptr<TMidiKeys> keys_;
    QTimer* timer_;

    std::uint32_t deafUntil_ = 0;
    bool deafSet_ = false;
    // MIDI note -> when its note-off is due.
    std::map<int, std::uint32_t> noteOffs_;
    int heard_ = -1;
    std::array<std::optional<std::uint32_t>, 12> pressedUntil_{};
    std::array<bool, 12> shown_{};
};
