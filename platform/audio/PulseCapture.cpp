/*
 * Listens to a PulseAudio source and turns what it hears into sung-note events, and separately
 * lists the server's sources. PulseSources is a blocking one-shot query on a plain main loop with
 * a deadline. TPulseListener runs a threaded main loop whose callbacks run on that loop's thread.
 * When connected, it either asks the server for its default source or lists every source and picks
 * one by name part. It then opens a mono float record stream at that source's rate and feeds each
 * chunk to a TSungNoteRecogniser. Every callback stamps lastSignOfLife_, which a watchdog timer
 * checks, and each failure goes through Fail, which reports only the first.
 */
#include "platform/audio/PulseCapture.h"

#include <chrono>

namespace {

const char* const kClientName = "Ладотон";
// How often the watchdog looks whether the server still sends.
constexpr pa_usec_t kWatchdogUs = 500 * PA_USEC_PER_MSEC;

// Steady-clock nanoseconds, the unit of deafUntilNs_, so Deafen and Analyse compare in the same
// clock.
std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ContextError(pa_context* context) { return pa_strerror(pa_context_errno(context)); }

// Comma-separated names for error text: {"a", "b"} gives "a, b", and an empty list gives "none".
std::string Joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return all.empty() ? "none" : all;
}

// The source listing of PulseSources, on a plain main loop the caller runs.
struct TListing {
    std::vector<std::string> names;
    std::string defaultName;
    std::string error;
    // done needs both answers, the server info and the end of the source list, which can come in
    // either order: each callback sets its own flag and sets done only if the other is already
    // set.
    bool listed = false;
    bool serverKnown = false;
    bool done = false;
};

void ListServer(pa_context*, const pa_server_info* info, void* data)
{
    auto* listing = static_cast<TListing*>(data);
    if (info && info->default_source_name)
        listing->defaultName = info->default_source_name;
    listing->serverKnown = true;
    listing->done = listing->listed;
}

void ListSource(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* listing = static_cast<TListing*>(data);
    if (eol) {
        listing->listed = true;
        listing->done = listing->serverKnown;
    } else if (info && info->name)
        listing->names.emplace_back(info->name);
}

void ListingState(pa_context* context, void* data)
{
    auto* listing = static_cast<TListing*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // Both questions go out at once. A refused one (null operation) ends the listing with the
        // context's error. Answered ones are unreferenced right away, since only their callbacks
        // matter.
        for (pa_operation* op : {pa_context_get_server_info(context, ListServer, listing),
                                 pa_context_get_source_info_list(context, ListSource, listing)}) {
            if (op) {
                pa_operation_unref(op);
            } else {
                listing->error = ContextError(context);
                listing->done = true;
            }
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        listing->error = ContextError(context);
        listing->done = true;
        break;
    default: break;
    }
}

}  // namespace

std::vector<std::string> PulseSources(std::string& defaultSource, std::string& error, int deadlineMs)
{
    TListing listing;
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    pa_context_set_state_callback(context, ListingState, &listing);
    // A failed connect ends the wait before the loop is ever run.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        listing.error = ContextError(context);
        listing.done = true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // The loop runs one iteration at a time, its poll timeout set to what is left of the deadline
    // in microseconds, so a silent server ends with an error after deadlineMs.
    while (!listing.done) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            listing.error = "the sound server did not answer";
            break;
        }
        if (pa_mainloop_prepare(loop, int(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
            break;
    }
    // The state callback is cleared before disconnecting, so the disconnect's own state change
    // cannot overwrite listing.error.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    error = listing.error;
    defaultSource = listing.defaultName;
    // On any error the names are withheld, though defaultSource still gets whatever name the
    // server reported.
    return listing.error.empty() ? listing.names : std::vector<std::string>();
}

TPulseListener::TPulseListener(std::string namePart, TVoiceHandler handler)
    : namePart_(std::move(namePart)), handler_(std::move(handler)), loop_(pa_threaded_mainloop_new())
{
    // A loop or context that cannot be made throws before the client's thread starts. The context
    // failure frees the loop first, since no destructor runs for a throwing constructor.
    if (!loop_)
        throw std::bad_alloc();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (!context_) {
        pa_threaded_mainloop_free(loop_);
        throw std::bad_alloc();
    }
    pa_context_set_state_callback(context_, ContextState, this);
    lastSignOfLife_ = pa_rtclock_now();
    // The watchdog is armed before connecting, so it exists even when connecting fails. Its first
    // tick comes half a second from now.
    watchdog_ = pa_context_rttime_new(context_, lastSignOfLife_ + kWatchdogUs, Watchdog, this);
    // No server at all fails at once, but still through the handler and on
    // the client's thread, like every later failure.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        lastSignOfLife_ = 0;
    pa_threaded_mainloop_start(loop_);
}

TPulseListener::~TPulseListener()
{
    // Joins the client's thread: no callback runs after this.
    pa_threaded_mainloop_stop(loop_);
    // With the thread stopped, the timer, stream and context are released in that order. Their
    // callbacks are cleared first so a disconnect cannot call back into the listener being
    // destroyed.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    if (watchdog_)
        api->time_free(watchdog_);
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

void TPulseListener::Deafen(std::chrono::milliseconds duration)
{
    const std::int64_t until = SteadyNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
    std::int64_t now = deafUntilNs_.load();
    // Only moves the deadline later. If deafness lasts until 5 s, Deafen(1 s) at 3 s computes 4 s,
    // fails the now < until test and leaves 5 s. The weak exchange reloads now when it fails and
    // retries.
    while (now < until && !deafUntilNs_.compare_exchange_weak(now, until)) {
    }
}

void TPulseListener::Emit(const TVoiceEvent& event)
{
    if (handler_)
        handler_(event);
}

void TPulseListener::Fail(const std::string& reason)
{
    // After the first failure, the stream's callbacks are cleared and it is disconnected. It is
    // kept until the destructor unreferences it, so stream_ stays non-null.
    if (failed_)
        return;
    failed_ = true;
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
    }
    Emit({TVoiceEvent::TKind::Failed, -1, reason});
}

void TPulseListener::ContextState(pa_context* context, void* data)
{
    auto* self = static_cast<TPulseListener*>(data);
    self->lastSignOfLife_ = pa_rtclock_now();
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        // An empty name part means the default source, whose name ServerInfo learns first.
        // Otherwise every source is listed and SourcesListed picks among them.
        pa_operation* op = self->namePart_.empty() ? pa_context_get_server_info(context, ServerInfo, self)
                                                   : pa_context_get_source_info_list(context, SourceInfo, self);
        if (op)
            pa_operation_unref(op);
        else
            self->Fail("the sound server refused the question: " + ContextError(context));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The wording tells whether a stream had been made, that is, whether the connection had
        // worked before it ended.
        self->Fail((self->stream_ ? "the sound server went away: " : "cannot reach the sound server: ") +
                   ContextError(context));
        break;
    default: break;
    }
}

void TPulseListener::ServerInfo(pa_context* context, const pa_server_info* info, void* data)
{
    auto* self = static_cast<TPulseListener*>(data);
    self->lastSignOfLife_ = pa_rtclock_now();
    if (!info || !info->default_source_name || !*info->default_source_name) {
        self->Fail("the sound server has no default source");
        return;
    }
    // The default source by its name, to learn its rate.
    self->namePart_ = info->default_source_name;
    // Asking by name calls SourceInfo with that one source and then the end marker, so
    // SourcesListed runs as for a full listing with one entry.
    if (pa_operation* op = pa_context_get_source_info_by_name(context, info->default_source_name, SourceInfo, self))
        pa_operation_unref(op);
    else
        self->Fail("the sound server refused the question: " + ContextError(context));
}

void TPulseListener::SourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* self = static_cast<TPulseListener*>(data);
    self->lastSignOfLife_ = pa_rtclock_now();
    if (eol) {
        self->SourcesListed();
        return;
    }
    if (info && info->name)
        self->listed_.push_back({info->name, info->sample_spec});
}

void TPulseListener::SourcesListed()
{
    // A second end of list, or one after a failure, starts nothing.
    if (failed_ || stream_)
        return;
    std::vector<std::string> names;
    for (const TSource& s : listed_)
        names.push_back(s.name);
    const std::optional<std::size_t> found = FindSourceName(names, namePart_);
    if (!found) {
        Fail("no sound source name contains \"" + namePart_ + "\" (the sources: " + Joined(names) + ")");
        return;
    }
    StartStream(listed_[*found].name, listed_[*found].spec);
}

void TPulseListener::StartStream(const std::string& name, const pa_sample_spec& sourceSpec)
{
    // Mono at the source's own rate: the server mixes the channels down and
    // nothing is resampled.
    recogniser_ = std::make_unique<TSungNoteRecogniser>(sourceSpec.rate);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, recogniser_->SampleRate(), 1};
    stream_ = pa_stream_new(context_, "Микрофон", &spec, nullptr);
    if (!stream_) {
        Fail("cannot make a record stream: " + ContextError(context_));
        return;
    }
    pa_stream_set_state_callback(stream_, StreamState, this);
    pa_stream_set_read_callback(stream_, StreamRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    // Fragments of one hop of floats, so each delivery brings about one analysis step. A maxlength
    // of -1 leaves the buffer limit to the server.
    attr.fragsize = std::uint32_t(recogniser_->HopSize() * sizeof(float));
    // A source that goes away must not be swapped for another behind the
    // user's back.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, name.c_str(), &attr, flags) < 0)
        Fail("cannot record from " + name + ": " + ContextError(context_));
}

void TPulseListener::StreamState(pa_stream* stream, void* data)
{
    auto* self = static_cast<TPulseListener*>(data);
    self->lastSignOfLife_ = pa_rtclock_now();
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: self->Fail("the sound source stopped: " + ContextError(self->context_)); break;
    default: break;
    }
}

void TPulseListener::StreamRead(pa_stream*, std::size_t, void* data)
{
    auto* self = static_cast<TPulseListener*>(data);
    // Each delivery of audio counts as a sign of life, which keeps the watchdog quiet while
    // recording.
    self->lastSignOfLife_ = pa_rtclock_now();
    self->Read();
}

void TPulseListener::Read()
{
    while (!failed_ && pa_stream_readable_size(stream_) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream_, &data, &bytes) < 0) {
            Fail("cannot read the sound source: " + ContextError(context_));
            return;
        }
        // No data at all: nothing was peeked, so nothing may be dropped.
        if (bytes == 0)
            return;
        // A hole (data lost) is skipped: the notes around it still count.
        if (data)
            Analyse(static_cast<const float*>(data), bytes / sizeof(float));
        pa_stream_drop(stream_);
    }
}

void TPulseListener::Analyse(const float* samples, std::size_t count)
{
    if (SteadyNs() < deafUntilNs_.load()) {
        // When deafness begins and the recogniser reports a heard note (not negative), one Heard
        // event with -1 is emitted. The samples themselves are discarded.
        if (!deaf_ && recogniser_->Heard() >= 0)
            Emit({TVoiceEvent::TKind::Heard, -1, {}});
        deaf_ = true;
        return;
    }
    if (deaf_) {
        deaf_ = false;
        // Leaving deafness resets the recogniser so what it held from before does not join the
        // audio that follows.
        recogniser_->Reset();
    }
    events_.clear();
    recogniser_->Feed(samples, count, events_);
    for (const TSungNoteEvent& e : events_)
        Emit({e.kind == TSungNoteEvent::TKind::Sung ? TVoiceEvent::TKind::Sung : TVoiceEvent::TKind::Heard,
              e.semitone,
              {}});
}

void TPulseListener::Watchdog(pa_mainloop_api*, pa_time_event* e, const struct timeval*, void* data)
{
    auto* self = static_cast<TPulseListener*>(data);
    if (self->failed_)
        return;
    const pa_usec_t now = pa_rtclock_now();
    // Zero marks a connect that failed in the constructor; it is reported here, on the client's
    // thread.
    if (self->lastSignOfLife_ == 0) {
        self->Fail("cannot reach the sound server: " + ContextError(self->context_));
        return;
    }
    // A server silent longer than kSilentServerMs fails the listener; the times are in
    // microseconds, hence the scaling.
    if (now - self->lastSignOfLife_ > pa_usec_t(kSilentServerMs) * PA_USEC_PER_MSEC) {
        self->Fail("the sound server has not answered for " + std::to_string(kSilentServerMs / 1000) + " s");
        return;
    }
    // Only a healthy tick re-arms the timer; after a failure it stays idle.
    pa_context_rttime_restart(self->context_, e, now + kWatchdogUs);
}
