#include "platform/mididevices/WavDevice.h"

#include "platform/mididevices/SynthEngine.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;

void PutLE(unsigned char* at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::array<unsigned char, kHeaderBytes> WavHeader(int sampleRate, std::uint32_t dataBytes)
{
    constexpr int channels = 2, bytesPerSample = 2;
    std::array<unsigned char, kHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    PutLE(&h[4], 36 + dataBytes, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    PutLE(&h[16], 16, 4);  // size of the format chunk
    PutLE(&h[20], 1, 2);   // integer PCM
    PutLE(&h[22], channels, 2);
    PutLE(&h[24], std::uint32_t(sampleRate), 4);
    PutLE(&h[28], std::uint32_t(sampleRate * channels * bytesPerSample), 4);
    PutLE(&h[32], channels * bytesPerSample, 2);
    PutLE(&h[34], 8 * bytesPerSample, 2);
    std::memcpy(&h[36], "data", 4);
    PutLE(&h[40], dataBytes, 4);
    return h;
}

// How often a write waiting for a pipe's reader looks whether it is given up.
constexpr int kAbandonCheckMs = 50;

// Writes all of it to a pipe that does not block: while the pipe is full its
// reader sets the pace, and the write waits, until it is abandoned (then
// false with ECANCELED). A reader gone fails the write (EPIPE).
bool WriteToPipe(int fd, const unsigned char* p, std::size_t size, const std::atomic<bool>& abandoned)
{
    while (size > 0) {
        const ssize_t n = RetryInterrupted([&] { return ::write(fd, p, size); });
        if (n > 0) {
            p += n;
            size -= std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd ready{fd, POLLOUT, 0};
        while (!abandoned && RetryInterrupted([&] { return ::poll(&ready, 1, kAbandonCheckMs); }) == 0) {
        }
        if (abandoned) {
            errno = ECANCELED;
            return false;
        }
    }
    return true;
}

std::int16_t ToPcm16(float v) { return static_cast<std::int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

std::unique_ptr<TWavFile> TWavFile::Create(const std::string& path, int sampleRate, std::string& reason)
{
    IgnoreBrokenPipes();
    // Not waiting for a reader when the path is a named pipe: without one
    // the start-up would hang with nothing said.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create WAV file " + path + ": " + WriteOpenError(path, errno);
        return nullptr;
    }
    std::unique_ptr<TWavFile> file(new TWavFile(fd, path, sampleRate));
    file->seekable_ = ::lseek(fd, 0, SEEK_CUR) >= 0;
    // A file's writes block as ever; a pipe's stay non-blocking, so that a
    // reader who stops reading cannot keep the device from closing.
    if (file->seekable_)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const auto header = WavHeader(sampleRate, 0);
    if (!file->WriteData(std::vector<unsigned char>(header.begin(), header.end()), false)) {
        reason = "cannot write WAV file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

TWavFile::TWavFile(int fd, std::string path, int sampleRate) : fd_(fd), path_(std::move(path)), sampleRate_(sampleRate)
{
}

TWavFile::~TWavFile() = default;

bool TWavFile::Append(const std::int16_t* frames, int count)
{
    const std::uint32_t bytes = std::uint32_t(count) * 4;
    if (!failure_.empty() || count <= 0)
        return false;
    if (bytes > kMaxDataBytes - dataBytes_) {
        SetFailed("it has reached the 4 GiB a WAV file can hold");
        return false;
    }
    // Little-endian samples, whatever the machine.
    std::vector<unsigned char> out(bytes);
    for (std::size_t at = 0; at + 2 <= out.size(); at += 2)
        PutLE(&out[at], std::uint16_t(frames[at / 2]), 2);
    if (!WriteData(out, true))
        return false;
    dataBytes_ += bytes;
    UpdateHeader();
    return true;
}

bool TWavFile::WriteData(const std::vector<unsigned char>& bytes, bool samples)
{
    if (seekable_ ? WriteAll(fd_.Get(), bytes.data(), bytes.size())
                  : WriteToPipe(fd_.Get(), bytes.data(), bytes.size(), abandoned_))
        return true;
    const int error = errno;
    if (!samples)
        return false;
    // A part may have been written (a full disk): it goes, so that the file
    // ends where its header says (should that fail, readers go by the header).
    if (seekable_)
        TruncateTo(fd_.Get(), off_t(kHeaderBytes) + off_t(dataBytes_));
    SetFailed(std::strerror(error));
    return false;
}

void TWavFile::UpdateHeader()
{
    // Both sizes in one write: never one new and the other old.
    if (!seekable_)
        return;
    const auto header = WavHeader(sampleRate_, dataBytes_);
    if (!WriteAll(fd_.Get(), header.data(), header.size(), 0))
        SetFailed(std::strerror(errno));
}

void TWavFile::SetFailed(const std::string& why)
{
    if (failure_.empty())
        failure_ = "cannot write WAV file " + path_ + ": " + why + "; the sound after it is not recorded";
}

TWavDevice::TWavDevice(std::unique_ptr<TSynthEngine> engine, std::unique_ptr<TWavFile> file, TWavPacing pacing)
    : engine_(std::move(engine)), file_(std::move(file)), start_(std::chrono::steady_clock::now())
{
    if (pacing == wpRealTime)
        thread_ = std::thread([this] { RunRealTime(); });
}

TWavDevice::~TWavDevice()
{
    if (thread_.joinable()) {
        // A render waiting on a pipe its reader no longer empties gives up.
        file_->Abandon();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
}

void TWavDevice::Send(std::uint32_t message)
{
    // After a failure nothing more reaches the file: counted as dropped.
    if (HasFailed())
        CountDropped();
    engine_->Send(message);
}

void TWavDevice::RenderPeriods(int count)
{
    if (thread_.joinable())
        return;
    for (int i = 0; i < count; ++i)
        RenderOnePeriod();
}

void TWavDevice::RenderOnePeriod()
{
    constexpr int n = TSynthEngine::kPeriodFrames;
    std::array<float, n> left{}, right{};
    engine_->Render(left.data(), right.data(), n);
    std::array<std::int16_t, 2 * n> frames{};
    for (int i = 0; i < n; ++i) {
        frames[std::size_t(2 * i)] = ToPcm16(left[std::size_t(i)]);
        frames[std::size_t(2 * i + 1)] = ToPcm16(right[std::size_t(i)]);
    }
    if (!file_->Append(frames.data(), n) && !file_->Failure().empty())
        Fail(file_->Failure());
}

void TWavDevice::RunRealTime()
{
    // A sound card starts with its buffers full; each time it has played one
    // period, the next one past the buffered ones is rendered. Periods the
    // thread missed (a busy machine) are rendered at once, so the file's
    // position keeps matching the clock.
    for (int k = 0; k < TSynthEngine::kPeriods; ++k)
        RenderOnePeriod();
    std::unique_lock lock(mutex_);
    for (long long played = 1;; ++played) {
        const long long frames = played * TSynthEngine::kPeriodFrames;
        const auto due =
            start_ + std::chrono::seconds(frames / TSynthEngine::kSampleRate) +
            std::chrono::nanoseconds(frames % TSynthEngine::kSampleRate * 1'000'000'000LL / TSynthEngine::kSampleRate);
        if (wake_.wait_until(lock, due, [this] { return stopping_; }))
            return;
        lock.unlock();
        RenderOnePeriod();
        lock.lock();
    }
}

TMidiOpening OpenWavDevice(const std::string& path, const std::string& soundFont, TWavPacing pacing)
{
    std::string reason;
    std::unique_ptr<TSynthEngine> engine = TSynthEngine::Create(soundFont, reason);
    if (!engine)
        return TMidiOpening::CannotStart(reason);
    std::unique_ptr<TWavFile> file = TWavFile::Create(path, TSynthEngine::kSampleRate, reason);
    if (!file)
        return TMidiOpening::CannotStart(reason);
    return TMidiOpening::Opened(std::make_unique<TWavDevice>(std::move(engine), std::move(file), pacing));
}

TMidiOpening OpenWavDevice(const std::string& path)
{
    const TSoundFontChoice soundFont = ChooseSoundFont();
    if (soundFont.path.empty())
        return TMidiOpening::CannotStart(soundFont.error);
    return OpenWavDevice(path, soundFont.path, wpRealTime);
}
