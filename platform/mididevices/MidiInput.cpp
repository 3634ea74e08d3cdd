/*
 * Lists and opens MIDI input ports through RtMidi on both ALSA and JACK, and maps the input-choice
 * variable to port names. Every RtMidi object is built through MakeRtMidi, which silences ALSA,
 * JACK and std::cerr during construction and turns a construction error into null.
 * TSystemMidiPorts lists ports by name without the program's own; OpenInput scans both systems
 * again for an exact name and gives the matching RtMidiIn to a TRtInputPort, which installs the
 * callback before the port is opened. NoteOnSemitone and TSustainPedal read incoming bytes;
 * ParseMidiInChoice, FindPortName and PortsForChoice turn the variable into ports.
 */
#include "platform/mididevices/MidiInput.h"

#include "platform/mididevices/JackServer.h"
#include "platform/mididevices/MidiDiagnostics.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// The client name the ports carry in the ALSA sequencer and in JACK (JACK
// names are kept to plain letters so every tool can type them).
constexpr const char* kAlsaClient = "Ладотон";
// Used as the client name of JACK-backed RtMidi objects and matched by OwnJackPort.
constexpr const char* kJackClient = "ladoton";

// Set on every RtMidi object, so errors reported through the callback are dropped; OpenedPort
// detects a failed open from isPortOpen instead.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

template <class T>
std::unique_ptr<T> MakeRtMidi(RtMidi::Api api)
{
    // The guards last only for construction; callers that query the object afterwards set up their
    // own.
    QuietJackLibrary();
    TQuietAlsa quiet;
    TCerrCapture cerrCapture;
    try {
        // JACK objects take the plain-letter name, ALSA ones kAlsaClient.
        auto port = std::make_unique<T>(api, api == RtMidi::UNIX_JACK ? kJackClient : kAlsaClient);
        port->setErrorCallback(IgnoreRtMidiError, nullptr);
        return port;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

template <class T>
std::vector<std::string> PortNames(RtMidi::Api api)
{
    std::vector<std::string> names;
    std::unique_ptr<T> port = MakeRtMidi<T>(api);
    if (!port)
        return names;
    // The capture inside MakeRtMidi has already ended, so the port queries get one of their own.
    TCerrCapture cerrCapture;
    const unsigned count = port->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        std::string name = port->getPortName(i);
        // Ports whose name comes back empty are left out.
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

// "client:port" numbers of the readable ports of kernel clients (sound
// cards), leaving out the system client and the loop-back "Midi Through".
std::vector<std::string> AlsaHardwareAddresses()
{
    std::vector<std::string> addresses;
    TQuietAlsa quiet;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return addresses;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Client -1 makes snd_seq_query_next_client start at the first client; port -1 below does the
    // same within each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int c = snd_seq_client_info_get_client(client);
        const std::string name = snd_seq_client_info_get_name(client);
        if (snd_seq_client_info_get_type(client) != SND_SEQ_KERNEL_CLIENT || c == SND_SEQ_CLIENT_SYSTEM ||
            name == "Midi Through")
            continue;
        snd_seq_port_info_set_client(port, c);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            // Both bits must be set: a port that is readable but not open to subscription cannot
            // be connected as a source.
            if ((caps & (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)) ==
                (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ))
                addresses.push_back(std::to_string(c) + ":" + std::to_string(snd_seq_port_info_get_port(port)));
        }
    }
    // Reached after both loops end; the early return above happens only when the sequencer did not
    // open.
    snd_seq_close(seq);
    return addresses;
}

std::vector<std::string> JackPhysicalCaptures()
{
    std::vector<std::string> names;
    QuietJackLibrary();
    // JackNoStartServer keeps listing from starting a server; with no client the list stays empty.
    jack_client_t* client = jack_client_open("ladoton-list", JackNoStartServer, nullptr);
    if (!client)
        return names;
    if (const char** ports =
            jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsPhysical | JackPortIsOutput)) {
        for (const char** p = ports; *p; ++p)
            names.emplace_back(*p);
        // The array from jack_get_ports is released with jack_free.
        jack_free(ports);
    }
    jack_client_close(client);
    return names;
}

// A JACK port of this program (JACK numbers further clients of one name
// "ladoton-01", ...). Offering them would let a note loop back into the
// program that played it, for ever.
bool OwnJackPort(const std::string& name)
{
    // Examples: "ladoton:in" and "ladoton-01:in" are own ports; "ladotone:in" is not, because the
    // character after the client name is neither '-' nor ':'; "ladoton-x:in" is not, because 'x'
    // stops the digits and is not ':'.
    const std::string client = kJackClient;
    if (name.compare(0, client.size(), client) != 0)
        return false;
    std::size_t i = client.size();
    if (i < name.size() && name[i] == '-')
        for (++i; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        }
    return i < name.size() && name[i] == ':';
}

// A prefix test: rfind starting at position 0 can only match at the start.
bool OwnAlsaPort(const std::string& name) { return name.rfind(std::string(kAlsaClient) + ":", 0) == 0; }

// The ports of both systems that are not this program's own.
template <class T>
std::vector<std::string> OtherPorts()
{
    // The ALSA list is filtered in place and the JACK names appended after it, giving the
    // ALSA-first order the interface promises.
    std::vector<std::string> names = PortNames<T>(RtMidi::LINUX_ALSA);
    names.erase(std::remove_if(names.begin(), names.end(), OwnAlsaPort), names.end());
    for (std::string& n : PortNames<T>(RtMidi::UNIX_JACK))
        if (!OwnJackPort(n))
            names.push_back(std::move(n));
    return names;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first, so the subtraction below cannot wrap.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An input port read through RtMidi; the library calls back on its own thread.
class TRtInputPort : public TMidiInputPort {
public:
    TRtInputPort(std::unique_ptr<RtMidiIn> in, TMidiInputHandler handler)
        : in_(std::move(in)), handler_(std::move(handler))
    {
        // Only a JACK-backed port gets a server watch; for ALSA jackServerGone_ stays default.
        if (in_->getCurrentApi() == RtMidi::UNIX_JACK)
            jackServerGone_ = WatchJackServer();
        // The callback is installed here, before Open connects the port.
        in_->setCallback(&TRtInputPort::Received, this);
    }

    bool Open(unsigned index)
    {
        in_->openPort(index, "in");
        return in_->isPortOpen();
    }

    ~TRtInputPort() override
    {
        // Closing stops the library's thread, so no call comes once the
        // handler is gone.
        TQuietAlsa quiet;
        TCerrCapture cerrCapture;
        CloseJackObject(in_, jackServerGone_);
    }

private:
    // The timestamp is ignored and empty messages are not passed on; self is the this given to
    // setCallback.
    static void Received(double, std::vector<unsigned char>* message, void* self)
    {
        if (message && !message->empty())
            static_cast<TRtInputPort*>(self)->handler_(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> in_;
    TMidiInputHandler handler_;
    TJackServerGone jackServerGone_;
};

class TSystemMidiPorts : public IMidiPorts {
public:
    std::vector<std::string> InputPorts() override { return OtherPorts<RtMidiIn>(); }

    std::vector<std::string> HardwareInputPorts() override
    {
        std::vector<std::string> hardware;
        const std::vector<std::string> addresses = AlsaHardwareAddresses();
        // RtMidi's ALSA names end in " client:port", so "Keys 20:0" matches address "20:0"; the
        // leading space in the suffix keeps "Keys 120:0" from matching it.
        for (const std::string& name : PortNames<RtMidiIn>(RtMidi::LINUX_ALSA))
            if (std::any_of(addresses.begin(), addresses.end(),
                            [&](const std::string& a) { return EndsWith(name, " " + a); }))
                hardware.push_back(name);
        // A JACK server's physical MIDI ports bridge the same sound cards
        // (a2jmidid, PipeWire): taking both would play every note twice.
        if (!hardware.empty() || !JackServerMayRun(JackPlacesFromEnvironment()))
            return hardware;
        // The JACK path is taken only when no ALSA hardware was found and a server may run;
        // physical captures are kept only if RtMidi also lists them, so every returned name is one
        // OpenInput can find.
        const std::vector<std::string> jackNames = PortNames<RtMidiIn>(RtMidi::UNIX_JACK);
        if (!jackNames.empty())
            for (const std::string& name : JackPhysicalCaptures())
                if (std::find(jackNames.begin(), jackNames.end(), name) != jackNames.end())
                    hardware.push_back(name);
        return hardware;
    }

    std::vector<std::string> OutputPorts() override { return OtherPorts<RtMidiOut>(); }

    std::unique_ptr<TMidiInputPort> OpenInput(const std::string& name, TMidiInputHandler handler,
                                              std::string& reason) override
    {
        // ALSA is scanned before JACK and the first exact match wins; each system needs its own
        // RtMidiIn because the API is fixed at construction.
        for (const RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
            std::unique_ptr<RtMidiIn> in = MakeRtMidi<RtMidiIn>(api);
            if (!in)
                continue;
            TQuietAlsa quiet;
            TCerrCapture cerrCapture;
            const unsigned count = in->getPortCount();
            for (unsigned i = 0; i < count; ++i) {
                if (in->getPortName(i) != name)
                    continue;
                // System exclusive, clock and active sensing never reach us.
                in->ignoreTypes(true, true, true);
                // The RtMidiIn and the handler move into the port only on a match, and the
                // function returns at once, so neither is used again after the move.
                auto port = std::make_unique<TRtInputPort>(std::move(in), std::move(handler));
                return OpenedPort(std::move(port), i, name, reason);
            }
        }
        // Reached when neither system lists a port of exactly this name, or neither could be
        // created.
        reason = "no MIDI input port is named \"" + name + "\"";
        return nullptr;
    }

private:
    // RtMidi reports a port it cannot connect to through the error callback
    // and leaves it closed.
    static std::unique_ptr<TMidiInputPort> OpenedPort(std::unique_ptr<TRtInputPort> port, unsigned index,
                                                      const std::string& name, std::string& reason)
    {
        if (!port->Open(index)) {
            reason = "cannot connect to MIDI input port " + name;
            return nullptr;
        }
        return port;
    }
};

std::string Lower(std::string_view s)
{
    std::string r(s);
    // Each byte goes through unsigned char before std::tolower, so bytes above 0x7F are passed
    // safely to it.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

// Compares lowered copies; unlike the output parser's version, it builds two strings on each call.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

}  // namespace

IMidiPorts& SystemMidiPorts()
{
    // One instance, built on the first call.
    static TSystemMidiPorts ports;
    return ports;
}

int NoteOnSemitone(const unsigned char* bytes, std::size_t size)
{
    if (!bytes || size != 3)
        return -1;
    // Worked example: {0x93, 60, 100} is a note-on on the fourth channel and gives 60 % 12 = 0;
    // {0x93, 60, 0} gives -1, as velocity 0 stands for note-off.
    if ((bytes[0] & 0xF0) != 0x90 || bytes[1] > 0x7F || bytes[2] > 0x7F || bytes[2] == 0)
        return -1;
    return bytes[1] % 12;
}

bool TSustainPedal::Pressed(const unsigned char* bytes, std::size_t size)
{
    constexpr unsigned char kSustain = 64, kDown = 64;
    // A malformed message returns false without touching the stored value, so it cannot cause or
    // hide a press.
    if (!bytes || size != 3 || (bytes[0] & 0xF0) != 0xB0 || bytes[1] != kSustain || bytes[2] > 0x7F)
        return false;
    unsigned char& last = value_[bytes[0] & 0x0F];
    // Worked example on one channel: values 0, 70, 80, 30, 64 give presses at 70 and at 64 only;
    // 80 stays above 64 and 30 is a release.
    const bool pressed = last < kDown && bytes[2] >= kDown;
    last = bytes[2];
    return pressed;
}

TMidiInChoice ParseMidiInChoice(std::optional<std::string_view> value)
{
    if (!value || value->empty())
        return {mikAuto, {}, {}};
    const std::string_view v = *value;
    const std::size_t colon = v.find(':');
    const std::string_view keyword = v.substr(0, colon);
    const bool hasArgument = colon != std::string_view::npos;
    const std::string_view argument = hasArgument ? v.substr(colon + 1) : std::string_view{};
    const std::string prefix = std::string(kMidiInVariable) + "=\"" + std::string(v) + "\" is not understood: ";
    // Examples: "AUTO" gives mikAuto; "none:x" gives an error naming the keyword lowered as
    // "none"; "port:usb" gives mikPort with "usb".
    if (EqualsIgnoringCase(keyword, "auto") || EqualsIgnoringCase(keyword, "none")) {
        const TMidiInKind kind = EqualsIgnoringCase(keyword, "auto") ? mikAuto : mikNone;
        if (hasArgument)
            return {kind, {}, prefix + Lower(keyword) + " takes nothing after it"};
        return {kind, {}, {}};
    }
    if (EqualsIgnoringCase(keyword, "port")) {
        if (argument.empty())
            return {mikPort, {}, prefix + "port: needs part of a port name"};
        return {mikPort, std::string(argument), {}};
    }
    // An unknown keyword returns mikNone, but the error makes Valid false, so PortsForChoice
    // yields nothing.
    return {mikNone, {}, prefix + "use auto, port:NAME or none"};
}

std::optional<std::size_t> FindPortName(const std::vector<std::string>& names, std::string_view part)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].find(part) != std::string::npos)
            return i;
    // Worked example: names {"usb hub", "USB Keys"} with part "USB" give index 1 from the
    // exact-case pass, although index 0 would match ignoring case.
    const std::string lowerPart = Lower(part);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Lower(names[i]).find(lowerPart) != std::string::npos)
            return i;
    return std::nullopt;
}

std::vector<std::string> PortsForChoice(const TMidiInChoice& choice, IMidiPorts& ports)
{
    // A malformed choice opens nothing, whatever its kind.
    if (!choice.Valid())
        return {};
    switch (choice.kind) {
    case mikAuto: return ports.HardwareInputPorts();
    case mikPort: {
        const std::vector<std::string> names = ports.InputPorts();
        // port: gives at most one name, the first match by FindPortName's rules.
        if (const std::optional<std::size_t> i = FindPortName(names, choice.argument))
            return {names[*i]};
        return {};
    }
    case mikNone: break;
    }
    return {};
}
