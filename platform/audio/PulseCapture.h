#pragma once

// Capture through PulseAudio's client API (which PipeWire's PulseAudio
// service answers too): one record stream, mono float samples at the
// source's own rate, analysed on the client's own thread as they come.

#include "platform/audio/SungNotes.h"
#include "platform/audio/VoiceInput.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The sources of the server and its default one, asked on the calling
// thread; waits at most deadlineMs for the server.
std::vector<std::string> PulseSources(std::string& defaultSource, std::string& error, int deadlineMs);

class TPulseListener final : public IVoiceListener {
public:
    // How long the server may send nothing (while connecting, or while a
    // stream runs) before it counts as gone.
    static constexpr int kSilentServerMs = 3000;

    TPulseListener(std::string namePart, TVoiceHandler handler);
    ~TPulseListener() override;
    TPulseListener(const TPulseListener&) = delete;
    TPulseListener& operator=(const TPulseListener&) = delete;

    void Deafen(std::chrono::milliseconds duration) override;

private:
    // Everything below runs on the client's thread.
    static void ContextState(pa_context* context, void* self);
    static void ServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void SourceInfo(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void StreamState(pa_stream* stream, void* self);
    static void StreamRead(pa_stream* stream, std::size_t bytes, void* self);
    static void Watchdog(pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* self);
    void SourcesListed();
    void StartStream(const std::string& name, const pa_sample_spec& spec);
    void Read();
    void Analyse(const float* samples, std::size_t count);
    // Reports the failure once and lets go of the server.
    void Fail(const std::string& reason);
    void Emit(const TVoiceEvent& event);

    std::string namePart_;
    TVoiceHandler handler_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* watchdog_ = nullptr;
    struct TSource {
        std::string name;
        pa_sample_spec spec;
    };
    std::vector<TSource> listed_;
    std::unique_ptr<TSungNoteRecogniser> recogniser_;
    std::vector<TSungNoteEvent> events_;
    pa_usec_t lastSignOfLife_ = 0;
    bool failed_ = false;
    bool deaf_ = false;
    // Steady-clock nanoseconds until which nothing is heard.
    std::atomic<std::int64_t> deafUntilNs_{0};
};
