#pragma once

// Notes from MIDI input ports (a keyboard), carried from the ports' own
// threads to the thread that owns the inbox (the user-interface thread)
// through its event queue. Only note-ons with a velocity and the sustain
// pedal going down count; the rest of what a keyboard sends is dropped at
// the port.

#include "platform/core/Service.h"
#include "platform/mididevices/MidiInput.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TMidiNoteInbox : public QObject {
public:
    // Called on the owning thread, once per note, in the order they came.
    using TNoteHandler = std::function<void(int semitone)>;
    // Called on the owning thread for each press of a sustain pedal, in
    // order with the notes.
    using TPedalHandler = std::function<void()>;

    // How many notes may wait for the owning thread; more are dropped (and
    // counted) so a flood from a port cannot grow memory without bound.
    static constexpr std::size_t kDefaultCapacity = 512;

    TMidiNoteInbox(IMidiPorts& ports, TNoteHandler onNote, std::size_t capacity = kDefaultCapacity);
    ~TMidiNoteInbox() override;
    TMidiNoteInbox(const TMidiNoteInbox&) = delete;
    TMidiNoteInbox& operator=(const TMidiNoteInbox&) = delete;

    // Connects what LADOTON_MIDI_IN chooses (unset: every hardware input).
    void SetPedalHandler(TPedalHandler onPedal) { onPedal_ = std::move(onPedal); }

    void OpenFromEnvironment();
    void Open(const TMidiInChoice& choice);
    // Connects one input port; a port that cannot open is reported as one
    // line on standard error. Returns whether it is connected.
    bool Connect(const std::string& name);
    void Disconnect(const std::string& name);
    void DisconnectAll();
    bool Connected(const std::string& name) const;
    std::vector<std::string> ConnectedPorts() const;

    IMidiPorts& Ports() const { return ports_; }

    // One message as a port received it; any thread.
    void Receive(const unsigned char* bytes, std::size_t size);
    // Notes dropped because too many were waiting.
    std::uint64_t Dropped() const;
    // Hands the waiting notes to the handler (the posted event does this).
    void DeliverWaiting();

protected:
    bool event(QEvent* e) override;

private:
    struct Shared;
    IMidiPorts& ports_;
    TNoteHandler onNote_;
    TPedalHandler onPedal_;
    std::shared_ptr<Shared> shared_;
    // The pedal of what Receive is handed.
    TSustainPedal receivedPedal_;
    std::map<std::string, std::unique_ptr<TMidiInputPort>> open_;
};

// The ports the trainer lists and opens: MidiPorts() is the one in use, the
// system's unless replaced. Asked on the window's thread only: a port's own
// thread reaches just the inbox it was opened for.
extern TService<IMidiPorts> MidiPorts;
