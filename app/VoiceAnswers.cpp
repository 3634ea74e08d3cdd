/*
 * Turns microphone events into answers and keeps the trainer from hearing itself. Choose opens a
 * listener whose events are posted, tagged with the generation current then, to this object's
 * thread; event() keeps only those of the current generation while a listener exists, and Handle
 * shows a held note or passes a sung one to TMidiKeys, whose callback presses the key and answers
 * the host. NoteSounded records note-offs and the deaf window; Schedule runs one single-shot timer
 * to the earliest deadline, where Update acts. Times are wrapping 32-bit ticks compared through
 * Since.
 */
#include "app/VoiceAnswers.h"

#include "app/VoiceLibrary.h"
#include "platform/runtime/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kMicrophoneUnavailable = QStringLiteral("Микрофон недоступен.");

const QEvent::Type kVoiceEventType = QEvent::Type(QEvent::registerEventType());

struct TVoiceQEvent : QEvent {
    TVoiceQEvent(TVoiceEvent e, std::uint64_t g) : QEvent(kVoiceEventType), event(std::move(e)), generation(g) {}
    TVoiceEvent event;
    std::uint64_t generation;
};

// Signed distance from b to a on the wrapping 32-bit millisecond clock.
std::int32_t Since(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b); }

// Compares byte by byte; the casts to unsigned char keep bytes above 127 in the range std::tolower
// takes.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Only the first colon splits keyword from argument, and the keyword matches in any case:
// "Source:usb:mic" listens to names containing "usb:mic", while "default:x" and "source:" give no
// microphone and an error. Unset or empty gives no microphone and no error.
TAudioInChoice ParseAudioInChoice(std::optional<std::string_view> value)
{
    if (!value || value->empty())
        return {};
    const std::string_view v = *value;
    const std::size_t colon = v.find(':');
    const std::string_view keyword = v.substr(0, colon);
    const bool hasArgument = colon != std::string_view::npos;
    const std::string_view argument = hasArgument ? v.substr(colon + 1) : std::string_view{};
    const std::string prefix = std::string(kAudioInVariable) + "=\"" + std::string(v) + "\" is not understood: ";
    if (EqualsIgnoringCase(keyword, "off") || EqualsIgnoringCase(keyword, "default")) {
        const bool listen = EqualsIgnoringCase(keyword, "default");
        if (hasArgument)
            return {false, {}, prefix + (listen ? "default" : "off") + " takes nothing after it"};
        return {listen, {}, {}};
    }
    if (EqualsIgnoringCase(keyword, "source")) {
        if (argument.empty())
            return {false, {}, prefix + "source: needs part of a source name"};
        return {true, std::string(argument), {}};
    }
    return {false, {}, prefix + "use off, default or source:NAME"};
}

TVoiceAnswers::TVoiceAnswers(QObject* window, THost host) : host_(std::move(host)), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Update(); });
    // Sung answers wait for a running handler and are dropped while another
    // window is modal, exactly as MIDI notes are.
    keys_ = std::make_unique<TMidiKeys>(window, [this](int semitone) {
        Press(semitone);
        if (host_.answer)
            host_.answer(semitone);
    });
}

TVoiceAnswers::~TVoiceAnswers()
{
    // No event may come once the keys go.
    listener_.reset();
}

void TVoiceAnswers::OpenFromEnvironment()
{
    const char* value = std::getenv(kAudioInVariable);
    const TAudioInChoice choice = ParseAudioInChoice(value ? std::optional<std::string_view>(value) : std::nullopt);
    if (!choice.error.empty())
        std::fprintf(stderr, "ladoton: %s\n", choice.error.c_str());
    // Every result carrying an error has listen false, so a bad value prints its message and opens
    // nothing.
    if (choice.listen)
        Choose(choice.namePart);
}

IVoiceModule* TVoiceAnswers::Module(std::string& error)
{
    IVoiceModule* module = VoiceModules().Load(error);
    if (!module)
        error = "cannot load the microphone module: " + error;
    return module;
}

void TVoiceAnswers::Choose(std::optional<std::string> namePart)
{
    // Returns when nothing changes: the same source while its listener runs, or no choice twice.
    // The same source after Fail has no listener, so it opens again.
    if (namePart == choice_ && (listener_ || !choice_))
        return;
    // The old listener goes before the generation moves on, so whatever it already posted carries
    // the old number and event() drops it.
    listener_.reset();
    ++generation_;
    choice_ = std::move(namePart);
    heard_ = -1;
    ShowKeys();
    if (!choice_)
        return;
    std::string error;
    IVoiceModule* module = Module(error);
    if (!module) {
        Fail(error);
        return;
    }
    // Captured by value: this listener's events keep the number of its own choice, and postEvent
    // hands them from the module's thread to this object's thread.
    const std::uint64_t generation = generation_;
    listener_ = module->Listen(*choice_, [this, generation](const TVoiceEvent& e) {
        QCoreApplication::postEvent(this, new TVoiceQEvent(e, generation));
    });
}

std::vector<std::string> TVoiceAnswers::Sources(std::optional<std::size_t>& current)
{
    current.reset();
    std::string defaultSource, error;
    IVoiceModule* module = Module(error);
    const std::vector<std::string> names = module ? module->Sources(defaultSource, error) : std::vector<std::string>();
    if (!error.empty())
        std::fprintf(stderr, "ladoton: cannot list the sound sources: %s\n", error.c_str());
    // An empty choice means the server's default source, looked up by the name the module reports;
    // with nothing chosen current stays nullopt, and a module that fails to load yields no names.
    if (choice_)
        current = FindSourceName(names, choice_->empty() ? defaultSource : *choice_);
    return names;
}

void TVoiceAnswers::Receive(const TVoiceEvent& event)
{
    // Tagged with the current generation, so such an event counts only while a listener is open.
    QCoreApplication::postEvent(this, new TVoiceQEvent(event, generation_));
}

bool TVoiceAnswers::event(QEvent* e)
{
    if (e->type() != kVoiceEventType)
        return QObject::event(e);
    const auto* v = static_cast<const TVoiceQEvent*>(e);
    if (v->generation == generation_ && listener_)
        Handle(v->event);
    return true;
}

void TVoiceAnswers::Handle(const TVoiceEvent& event)
{
    switch (event.kind) {
    case TVoiceEvent::TKind::Failed: Fail(event.reason); return;
    case TVoiceEvent::TKind::Heard:
        // While deaf the heard note may be the trainer's own: forgotten, not
        // shown later (the module reports a note held on afresh).
        heard_ = Deaf() ? -1 : event.semitone;
        ShowKeys();
        return;
    case TVoiceEvent::TKind::Sung:
        // Heard before the trainer began to sound, delivered after: it may
        // be the trainer's own note.
        if (!Deaf() && event.semitone >= 0 && event.semitone < 12)
            keys_->Note(event.semitone);
        return;
    }
}

void TVoiceAnswers::Fail(const std::string& reason)
{
    // Once per choice: listening stops until the source is chosen again.
    std::fprintf(stderr, "ladoton: no microphone: %s\n", reason.c_str());
    // The choice is kept while the generation moves on: remaining events of the failed listener
    // are dropped, and choosing the same source again reopens it.
    listener_.reset();
    ++generation_;
    heard_ = -1;
    ShowKeys();
    if (host_.status)
        host_.status(kMicrophoneUnavailable);
}

void TVoiceAnswers::NoteSounded(int note)
{
    // Without a chosen microphone notes are neither cut short nor deafen anything.
    if (!choice_)
        return;
    const std::uint32_t now = GetTickCount();
    // A note struck again is ended by its last note-on's note-off only: an
    // earlier one would cut it short.
    noteOffs_[note] = now + kNoteLengthMs;
    // Struck at 1000 ms, a note ends at 1500 and the microphone stays deaf to 1750. The deaf end
    // only moves later: a second note at 1100 takes it to 1850, and an earlier end never pulls it
    // back.
    const std::uint32_t deafUntil = now + kNoteLengthMs + kDeafAfterNoteOffMs;
    if (!deafSet_ || Since(deafUntil, deafUntil_) > 0)
        deafUntil_ = deafUntil;
    deafSet_ = true;
    if (listener_)
        listener_->Deafen(std::chrono::milliseconds(kNoteLengthMs + kDeafAfterNoteOffMs));
    heard_ = -1;
    ShowKeys();
    Schedule();
}

// deafSet_ is needed because the initial deafUntil_ of 0 reads as in the future whenever the tick
// count is past 2^31.
bool TVoiceAnswers::Deaf() const { return deafSet_ && Since(deafUntil_, GetTickCount()) > 0; }

void TVoiceAnswers::Press(int semitone)
{
    pressedUntil_[std::size_t(semitone)] = GetTickCount() + kPressMs;
    ShowKeys();
    Schedule();
}

void TVoiceAnswers::Update()
{
    const std::uint32_t now = GetTickCount();
    // Each due note-off is erased before the host is called, and the iterator erase returns keeps
    // the walk valid.
    for (auto it = noteOffs_.begin(); it != noteOffs_.end();) {
        if (Since(it->second, now) > 0) {
            ++it;
            continue;
        }
        const int note = it->first;
        it = noteOffs_.erase(it);
        if (host_.noteOff)
            host_.noteOff(note);
    }
    for (std::optional<std::uint32_t>& until : pressedUntil_)
        if (until && Since(*until, now) <= 0)
            until.reset();
    ShowKeys();
    Schedule();
}

void TVoiceAnswers::ShowKeys()
{
    const std::uint32_t now = GetTickCount();
    for (int s = 0; s < 12; ++s) {
        const std::optional<std::uint32_t>& until = pressedUntil_[std::size_t(s)];
        // A key is down for the held heard note outside the deaf window or for an unexpired press;
        // shown_ holds what the host last got, so the host hears only changes.
        const bool down = (s == heard_ && !Deaf()) || (until && Since(*until, now) > 0);
        if (down == shown_[std::size_t(s)])
            continue;
        shown_[std::size_t(s)] = down;
        if (host_.showKey)
            host_.showKey(s, down);
    }
}

void TVoiceAnswers::Schedule()
{
    const std::uint32_t now = GetTickCount();
    std::optional<std::int32_t> next;
    auto consider = [&](std::uint32_t due) {
        // Overdue deadlines count as 0 ms so the timer fires at once; with no deadline left the
        // timer stops.
        const std::int32_t in = std::max<std::int32_t>(0, Since(due, now));
        if (!next || in < *next)
            next = in;
    };
    for (const auto& [note, due] : noteOffs_)
        consider(due);
    for (const std::optional<std::uint32_t>& until : pressedUntil_)
        if (until)
            consider(*until);
    if (next)
        timer_->start(*next);
    else
        timer_->stop();
}
