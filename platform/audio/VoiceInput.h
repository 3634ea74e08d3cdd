#pragma once

// What the program asks of the microphone module (libladoton-voice.so): the
// sound server's sources, and listening to one of them for sung notes. The
// module is loaded when a microphone is first chosen; this header links
// nothing.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TVoiceEvent {
    enum class TKind {
        // A sung answer: semitone 0-11.
        Sung,
        // The semitone held now, or -1.
        Heard,
        // Listening has stopped for good; reason says why in one line. No
        // event follows it.
        Failed,
    };
    TKind kind = TKind::Sung;
    int semitone = -1;
    std::string reason;
};

// Called on the module's own thread, in the order things were heard.
using TVoiceHandler = std::function<void(const TVoiceEvent&)>;

class IVoiceListener {
public:
    // Stops listening: once it returns, the handler is not called again.
    virtual ~IVoiceListener() = default;
    // The microphone hears nothing from now for this long, and afterwards
    // starts afresh (a note held across counts anew). Longer deafness that
    // is running already is kept. Any thread.
    virtual void Deafen(std::chrono::milliseconds duration) = 0;
};

class IVoiceModule {
public:
    virtual ~IVoiceModule() = default;
    // The names of the sound server's sources and of its default source,
    // asked with a short deadline; empty, with the reason in error, when the
    // server does not answer.
    virtual std::vector<std::string> Sources(std::string& defaultSource, std::string& error) = 0;
    // Starts listening to the server's default source (namePart empty) or to
    // the first source whose name contains namePart. Never fails here: what
    // goes wrong, now or later, comes to the handler as one Failed event.
    virtual std::unique_ptr<IVoiceListener> Listen(const std::string& namePart, TVoiceHandler handler) = 0;
};

// The module's one entry point: the module object, which lives as long as
// the process.
extern "C" {
using TVoiceModuleEntry = IVoiceModule* (*)();
IVoiceModule* ladoton_voice_module();
}
inline constexpr const char* kVoiceModuleEntry = "ladoton_voice_module";
inline constexpr const char* kVoiceModuleFile = "libladoton-voice.so";

// The name that is part itself; failing that the first that contains it,
// then the first that contains it in another letter case (ASCII), as MIDI
// ports are found. The whole name comes first because a source's monitor is
// named after it ("x" and "x.monitor").
inline std::optional<std::size_t> FindSourceName(const std::vector<std::string>& names, const std::string& part)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == part)
            return i;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].find(part) != std::string::npos)
            return i;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    const std::string wanted = lower(part);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]).find(wanted) != std::string::npos)
            return i;
    return std::nullopt;
}
