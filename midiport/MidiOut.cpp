#include "midiport/MidiOut.h"

#include "midiport/MidiOutTesting.h"
#include "platform/mididevices/MidiDevice.h"
#include "platform/mididevices/SynthEngine.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct TFailureSlot {
    std::mutex mutex;
    std::function<void()> handler;
};

TFailureSlot& FailureSlot()
{
    static TFailureSlot slot;
    return slot;
}

// A device has failed (on whichever thread found it): said at once on
// standard error, and to the trainer from its event loop.
void TellFailure(const std::string& reason)
{
    std::fprintf(stderr, "ladoton: %s\n", reason.c_str());
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
                std::function<void()> handler;
                {
                    std::lock_guard lock(FailureSlot().mutex);
                    handler = FailureSlot().handler;
                }
                if (handler)
                    handler();
            },
            Qt::QueuedConnection);
}

// What was dropped after a failure is counted as the device closes.
void CloseDevice(std::unique_ptr<TMidiDevice> device)
{
    if (!device)
        return;
    const std::uint64_t dropped = device->Dropped();
    device.reset();
    if (dropped > 0)
        std::fprintf(stderr, "ladoton: MIDI messages dropped after the output failed: %llu\n",
                     static_cast<unsigned long long>(dropped));
}

// The open devices, by handle. A handle is the slot number plus one, never a
// pointer, so any value a caller passes can be checked.
//
// The table is never destroyed: the devices run threads (audio, rendering)
// that must stop before the libraries they use are torn down at exit, so an
// exit handler closes them while everything else still exists.
class TOpenDevices {
public:
    HMIDIOUT Add(std::unique_ptr<TMidiDevice> device)
    {
        std::call_once(exitHandler_, [] { std::atexit([] { Instance().CloseAll(); }); });
        // Outside the lock: a device that failed already tells it now.
        device->SetFailureHandler(TellFailure);
        std::lock_guard lock(mutex_);
        devices_.push_back(std::move(device));
        return reinterpret_cast<HMIDIOUT>(std::uintptr_t(devices_.size()));
    }

    MMRESULT Send(HMIDIOUT handle, DWORD message)
    {
        std::lock_guard lock(mutex_);
        TMidiDevice* device = Find(handle);
        if (!device)
            return MMSYSERR_INVALHANDLE;
        device->Send(message);
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close(HMIDIOUT handle)
    {
        std::unique_ptr<TMidiDevice> closing;
        {
            std::lock_guard lock(mutex_);
            if (!Find(handle))
                return MMSYSERR_INVALHANDLE;
            closing = std::move(devices_[Slot(handle)]);
        }
        CloseDevice(std::move(closing));  // the device stops outside the lock
        return MMSYSERR_NOERROR;
    }

    void CloseAll()
    {
        std::vector<std::unique_ptr<TMidiDevice>> closing;
        {
            std::lock_guard lock(mutex_);
            for (auto& d : devices_)
                closing.push_back(std::move(d));
        }
        // Newest first, the reverse of opening.
        while (!closing.empty()) {
            CloseDevice(std::move(closing.back()));
            closing.pop_back();
        }
    }

    static TOpenDevices& Instance()
    {
        alignas(TOpenDevices) static unsigned char storage[sizeof(TOpenDevices)];
        static TOpenDevices* const instance = ::new (storage) TOpenDevices;
        return *instance;
    }

private:
    static std::size_t Slot(HMIDIOUT handle) { return reinterpret_cast<std::uintptr_t>(handle) - 1; }

    TMidiDevice* Find(HMIDIOUT handle) const
    {
        const std::uintptr_t n = reinterpret_cast<std::uintptr_t>(handle);
        return n >= 1 && n <= devices_.size() ? devices_[n - 1].get() : nullptr;
    }

    std::once_flag exitHandler_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<TMidiDevice>> devices_;
};

// What tests put behind device 0 instead of the environment's choice.
struct TFactorySlot {
    std::mutex mutex;
    TMidiOutFactory factory;
};

TFactorySlot& FactorySlot()
{
    static TFactorySlot slot;
    return slot;
}

struct TChoiceSlot {
    std::mutex mutex;
    std::optional<std::string> value;
};

TChoiceSlot& ChoiceSlot()
{
    static TChoiceSlot slot;
    return slot;
}

// Device 0 as chosen (the menu, else LADOTON_MIDI_OUT); a failure is
// explained on standard error.
TMidiOutOpening OpenFromEnvironment()
{
    const std::optional<std::string> value = MidiOutChoice();
    TMidiOpening opening =
        OpenMidiOutput(value ? std::optional<std::string_view>(*value) : std::optional<std::string_view>());
    switch (opening.status) {
    case mosOpened: return {std::move(opening.device), MMSYSERR_NOERROR};
    case mosNoDevice: std::fprintf(stderr, "ladoton: %s\n", opening.reason.c_str()); return {nullptr, MIDIERR_NODEVICE};
    case mosCannotStart: break;
    }
    std::fprintf(stderr, "ladoton: %s\n", opening.reason.c_str());
    return {nullptr, MMSYSERR_ERROR};
}

}  // namespace

MMRESULT midiOutOpen(HMIDIOUT* phmo, UINT uDeviceID, DWORD_PTR, DWORD_PTR, DWORD fdwOpen)
{
    if (!phmo)
        return MMSYSERR_INVALPARAM;
    *phmo = nullptr;
    if (uDeviceID != 0 && uDeviceID != MIDI_MAPPER)
        return MMSYSERR_BADDEVICEID;
    if (fdwOpen != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    TMidiOutFactory factory;
    {
        std::lock_guard lock(FactorySlot().mutex);
        factory = FactorySlot().factory;
    }
    TMidiOutOpening opening = factory ? factory() : OpenFromEnvironment();
    if (opening.result != MMSYSERR_NOERROR)
        return opening.result;
    if (!opening.device)
        return MMSYSERR_ERROR;
    *phmo = TOpenDevices::Instance().Add(std::move(opening.device));
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg) { return TOpenDevices::Instance().Send(hmo, dwMsg); }

MMRESULT midiOutClose(HMIDIOUT hmo) { return TOpenDevices::Instance().Close(hmo); }

const char* MidiOpenErrorText(MMRESULT code)
{
    switch (code) {
    case MIDIERR_UNPREPARED: return " header not prepared ";
    case MIDIERR_STILLPLAYING: return "still something playing ";
    case MIDIERR_NOMAP: return "no current map ";
    case MIDIERR_NOTREADY: return "hardware is still busy ";
    case MIDIERR_NODEVICE: return "\tNo MIDI port was found. ";
    case MIDIERR_INVALIDSETUP: return "invalid setup ";
    case MIDIERR_BADOPENMODE: return "operation unsupported w/ open mode ";
    case MIDIERR_DONT_CONTINUE: return "thru device 'eating' a message ";
    default: return " Unknown error";
    }
}

TMidiOutFactory SetMidiOutFactory(TMidiOutFactory factory)
{
    std::lock_guard lock(FactorySlot().mutex);
    std::swap(FactorySlot().factory, factory);
    return factory;
}

void SetMidiOutFailureHandler(std::function<void()> handler)
{
    std::lock_guard lock(FailureSlot().mutex);
    FailureSlot().handler = std::move(handler);
}

void SetMidiOutChoice(std::optional<std::string> value)
{
    std::lock_guard lock(ChoiceSlot().mutex);
    ChoiceSlot().value = std::move(value);
}

std::optional<std::string> MidiOutChoice()
{
    {
        std::lock_guard lock(ChoiceSlot().mutex);
        if (ChoiceSlot().value)
            return ChoiceSlot().value;
    }
    const char* value = std::getenv(kMidiOutVariable);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

bool MidiOutVariableSet() { return std::getenv(kMidiOutVariable) != nullptr; }

bool MidiOutChoosesSynth(std::string_view value)
{
    const TMidiOutChoice choice = ParseMidiOutChoice(value);
    return choice.Valid() && choice.kind == mokSynth;
}

std::optional<std::string> MidiOutPortPart(std::string_view value)
{
    const TMidiOutChoice choice = ParseMidiOutChoice(value);
    if (!choice.Valid() || choice.kind != mokPort)
        return std::nullopt;
    return choice.argument;
}

TMidiOutPreload::TMidiOutPreload()
{
    // What device 0 will open: a choice made before (the settings) or the
    // variable.
    const std::optional<std::string> choice = MidiOutChoice();
    preload_ = PreloadMidiOutput(choice ? std::optional<std::string_view>(*choice) : std::nullopt);
}

TMidiOutPreload::~TMidiOutPreload() = default;
