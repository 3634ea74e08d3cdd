#pragma once

#include "platform/mididevices/MidiDevice.h"
#include "platform/runtime/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSynthEngine;

// A WAV file of 16-bit stereo PCM that is valid after every append: the
// samples go to the file first and the header's sizes are brought up to date
// after them, in one write, so at any instant the header describes whole
// frames that are on disk, however the process ends.
class TWavFile {
public:
    // nullptr, with the reason set, when the file cannot be created.
    static std::unique_ptr<TWavFile> Create(const std::string& path, int sampleRate, std::string& reason);
    ~TWavFile();
    TWavFile(const TWavFile&) = delete;
    TWavFile& operator=(const TWavFile&) = delete;

    // Appends interleaved left/right frames. When a write fails (a full
    // disk, a reader gone) or the format's 4 GiB limit would be passed, the
    // file stays as it was before the append, Failure() says why, and every
    // later append is dropped. False when the frames were not written.
    bool Append(const std::int16_t* frames, int count);
    std::uint32_t Frames() const { return dataBytes_ / 4; }
    // Empty until an append has failed.
    const std::string& Failure() const { return failure_; }
    // The file is being closed: a write waiting for a pipe's reader (one that
    // has stopped reading) gives up, from any thread, and fails the file.
    void Abandon() { abandoned_ = true; }

private:
    TWavFile(int fd, std::string path, int sampleRate);
    // samples: data after the header (a failure is then recorded and a
    // part written cut back); else the header at the start.
    bool WriteData(const std::vector<unsigned char>& bytes, bool samples);
    void UpdateHeader();
    void SetFailed(const std::string& why);

    TFileDescriptor fd_;
    std::string path_;
    int sampleRate_;
    // A pipe takes the header once, at the start: it cannot be rewritten.
    bool seekable_ = false;
    std::uint32_t dataBytes_ = 0;
    std::string failure_;
    std::atomic<bool> abandoned_{false};
};

enum TWavPacing : std::uint8_t {
    wpRealTime,  // a thread renders as an audio device would consume the samples
    wpManual,    // nothing renders until RenderPeriods (tests render offline)
};

// The built-in synthesizer rendering into a WAV file instead of a sound card.
//
// In real time it behaves like an audio output with TSynthEngine::kPeriods
// buffers of kPeriodFrames: sample n of the file is the one a sound card
// would play StartTime() + n / sample rate, and a note sent at some moment
// appears where the card would have played it.
class TWavDevice : public TMidiDevice {
public:
    TWavDevice(std::unique_ptr<TSynthEngine> engine, std::unique_ptr<TWavFile> file, TWavPacing pacing);
    ~TWavDevice() override;

    void Send(std::uint32_t message) override;

    // Renders periods now (manual pacing only: the render thread owns the
    // file otherwise).
    void RenderPeriods(int count);

    std::chrono::steady_clock::time_point StartTime() const { return start_; }

private:
    void RenderOnePeriod();
    void RunRealTime();

    std::unique_ptr<TSynthEngine> engine_;
    std::unique_ptr<TWavFile> file_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};

// The wav: device on a given SoundFont (tests choose the pacing).
TMidiOpening OpenWavDevice(const std::string& path, const std::string& soundFont, TWavPacing pacing);
