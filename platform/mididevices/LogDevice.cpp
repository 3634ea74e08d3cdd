#include "platform/mididevices/MidiDevice.h"
#include "platform/runtime/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kLineSize = 9;

// Appends one line per message to a file: the packed value in 8 upper-case
// hexadecimal digits. Each line is one write to an append-mode descriptor, so
// it is in the file at once, whole, even if the process ends the next moment,
// and lines of several writers never interleave.
//
// The descriptor does not block: Send runs on the window's thread, and a
// pipe whose reader stops reading must not stop the window. A full pipe, a
// full disk or a reader gone fails the device: the reason is told once and
// every later message is dropped (a log with a hole would mislead more than
// one that ends early).
class TLogDevice : public TMidiDevice {
public:
    TLogDevice(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    void Send(std::uint32_t message) override
    {
        if (HasFailed()) {
            CountDropped();
            return;
        }
        char line[kLineSize + 1];
        std::snprintf(line, sizeof line, "%08X\n", unsigned(message));
        std::size_t written = 0;
        const int error = WriteLine(line, written);
        if (error == 0)
            return;
        CutBack(written);
        Fail(FailureReason(error));
        CountDropped();
    }

private:
    // 0 once the whole line is written (a short write is continued), else
    // the error, with how much of the line went out.
    int WriteLine(const char* line, std::size_t& written)
    {
        while (written < kLineSize) {
            const ssize_t n = RetryInterrupted([&] { return ::write(fd_.Get(), line + written, kLineSize - written); });
            if (n <= 0)
                return n < 0 ? errno : EIO;
            written += std::size_t(n);
        }
        return 0;
    }

    // The part of a line that reached a regular file is taken back, so the
    // log ends in a whole line; not when someone has appended after it.
    void CutBack(std::size_t written)
    {
        if (written == 0)
            return;
        struct stat st {};
        const off_t end = ::lseek(fd_.Get(), 0, SEEK_CUR);
        if (end >= off_t(written) && ::fstat(fd_.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == end)
            TruncateTo(fd_.Get(), end - off_t(written));
    }

    std::string FailureReason(int error) const
    {
        const std::string why = error == EAGAIN ? std::string("its reader does not keep up (the pipe is full)")
                                                : std::string(std::strerror(error));
        return "cannot write MIDI log " + path_ + ": " + why + "; the messages after it are dropped";
    }

    TFileDescriptor fd_;
    std::string path_;
};

}  // namespace

TMidiOpening OpenLogDevice(const std::string& path)
{
    IgnoreBrokenPipes();
    // Not waiting for a reader when the path is a named pipe: without one
    // the start-up would hang with nothing said.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return TMidiOpening::CannotStart("cannot open MIDI log " + path + ": " + WriteOpenError(path, errno));
    return TMidiOpening::Opened(std::make_unique<TLogDevice>(fd, path));
}
