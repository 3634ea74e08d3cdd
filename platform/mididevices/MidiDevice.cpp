/*
 * Classifies short messages by how many bytes they put on the wire, keeps a device's one-time
 * failure state with its handler, and turns the output-choice variable into an opened device. Fail
 * and SetFailureHandler share failureMutex_, so a failure that comes before any handler is set is
 * still told when one is set. OpenMidiOutput reads the variable (or takes a given value), lets
 * ParseMidiOutChoice split it at the first colon into a case-insensitive keyword and an argument,
 * and hands the argument to the opener of that kind.
 */
#include "platform/mididevices/MidiDevice.h"

#include <cctype>
#include <cstdlib>

int ShortMessageLength(std::uint32_t message)
{
    // Worked example: 0x00403C90 gives status 0x90, data1 0x3C, data2 0x40; 0x90 falls in the
    // first range, so the length is 3, and both data bytes are at most 0x7F, so 3 is returned.
    const unsigned status = message & 0xFF;
    const unsigned data1 = (message >> 8) & 0xFF;
    const unsigned data2 = (message >> 16) & 0xFF;
    int length = 0;
    // The branches are tried in order, so the second range test (status < 0xE0) only ever sees
    // 0xC0 to 0xDF; 0xF0, 0xF4, 0xF5, 0xF7, 0xF9 and 0xFD match no branch and stay 0.
    if (status < 0x80)
        length = 0;  // running status: we never keep a status between messages
    else if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        length = 3;
    else if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        length = 2;
    else if (status == 0xF6 || status == 0xF8 || status == 0xFA || status == 0xFB || status == 0xFC || status == 0xFE ||
             status == 0xFF)
        length = 1;
    // Only the data bytes the message carries are checked: 0x0000FFF8 is a clock byte of length 1,
    // and its 0xFF in data1 is ignored, so it returns 1.
    if ((length >= 2 && data1 > 0x7F) || (length == 3 && data2 > 0x7F))
        return 0;
    return length;
}

// The handler is stored even when it is null; if the device has already failed, the saved reason
// is copied under the lock and the handler is called on the caller's thread after the lock is
// released.
void TMidiDevice::SetFailureHandler(TFailureHandler handler)
{
    std::string reason;
    {
        std::lock_guard lock(failureMutex_);
        onFailure_ = handler;
        if (!failed_ || !handler)
            return;
        reason = failure_;
    }
    handler(reason);
}

// failed_ and failure_ are set together under the lock, so SetFailureHandler never sees the flag
// without its reason; HasFailed reads the atomic flag without taking the lock.
void TMidiDevice::Fail(const std::string& reason)
{
    TFailureHandler tell;
    {
        std::lock_guard lock(failureMutex_);
        if (failed_)
            return;
        failure_ = reason;
        failed_ = true;
        tell = onFailure_;
    }
    // Outside the lock: the handler may ask the device how it stands.
    if (tell)
        tell(reason);
}

// Only Opened carries a device; NoDevice and CannotStart carry null and a reason.
TMidiOpening TMidiOpening::Opened(std::unique_ptr<TMidiDevice> device) { return {std::move(device), mosOpened, {}}; }

TMidiOpening TMidiOpening::NoDevice(std::string reason) { return {nullptr, mosNoDevice, std::move(reason)}; }

TMidiOpening TMidiOpening::CannotStart(std::string reason) { return {nullptr, mosCannotStart, std::move(reason)}; }

namespace {

// Each char goes through unsigned char before std::tolower, because passing tolower a negative
// char value is undefined.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Malformed(std::string_view value, std::string_view why)
{
    return std::string(kMidiOutVariable) + "=\"" + std::string(value) + "\" is not understood: " + std::string(why);
}

}  // namespace

// Examples: "LOG:/tmp/x" gives mokLog with argument "/tmp/x"; "port:a:b" gives argument "a:b", as
// only the first colon splits; "wav:" gives an error that a file path is needed; "none:" gives an
// error that none takes nothing.
TMidiOutChoice ParseMidiOutChoice(std::optional<std::string_view> value)
{
    // An empty variable is how a shell unsets it for one command.
    if (!value || value->empty())
        return {mokSynth, {}, {}};
    const std::string_view v = *value;
    const std::size_t colon = v.find(':');
    const std::string_view keyword = v.substr(0, colon);
    const bool hasArgument = colon != std::string_view::npos;
    const std::string_view argument = hasArgument ? v.substr(colon + 1) : std::string_view{};

    struct Form {
        std::string_view keyword;
        TMidiOutKind kind;
        const char* argumentName;  // nullptr: takes none
    };
    static constexpr Form forms[] = {
        {"synth", mokSynth, nullptr},
        {"none", mokNone, nullptr},
        {"wav", mokWav, "a file path"},
        {"log", mokLog, "a file path"},
        {"port", mokPort, "part of a port name"},
    };
    for (const Form& f : forms) {
        if (!EqualsIgnoringCase(keyword, f.keyword))
            continue;
        if (!f.argumentName && hasArgument)
            return {f.kind, {}, Malformed(v, std::string(f.keyword) + " takes nothing after it")};
        if (f.argumentName && argument.empty())
            return {f.kind, {}, Malformed(v, std::string(f.keyword) + ": needs " + f.argumentName)};
        return {f.kind, std::string(argument), {}};
    }
    // An unknown keyword still returns mokSynth, but the error makes Valid false, so
    // OpenMidiOutput opens nothing.
    return {mokSynth, {}, Malformed(v, "use synth, wav:PATH, port:NAME, log:PATH or none")};
}

TMidiOpening OpenMidiOutput()
{
    // An unset variable becomes nullopt; both it and an empty value select the synthesizer.
    const char* value = std::getenv(kMidiOutVariable);
    return OpenMidiOutput(value ? std::optional<std::string_view>(value) : std::nullopt);
}

TMidiOpening OpenMidiOutput(std::optional<std::string_view> value)
{
    const TMidiOutChoice choice = ParseMidiOutChoice(value);
    // A malformed value opens nothing at all instead of falling back to the synthesizer.
    if (!choice.Valid())
        return TMidiOpening::NoDevice(choice.error);
    switch (choice.kind) {
    case mokSynth: return OpenSynthDevice();
    case mokWav: return OpenWavDevice(choice.argument);
    case mokPort: return OpenPortDevice(choice.argument);
    case mokLog: return OpenLogDevice(choice.argument);
    case mokNone: break;
    }
    // Only mokNone reaches this point; every other kind returns from the switch.
    return TMidiOpening::NoDevice(std::string("MIDI output is off (") + kMidiOutVariable + "=none)");
}
