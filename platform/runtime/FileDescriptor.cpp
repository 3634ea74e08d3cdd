/*
 * Loops and an owner for raw descriptors. The read and write helpers run each call through
 * RetryInterrupted and continue after short transfers, so callers see only whole success or
 * failure. TFileDescriptor hands its number over on move, which leaves one owner to close it. The
 * last two helpers shape how a failed open for writing and a vanished reader show up.
 */
#include "platform/runtime/FileDescriptor.h"

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset)
{
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n =
            RetryInterrupted([&] { return offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, offset); });
        // A return of 0 while bytes remain counts as failure as well, so the loop cannot spin
        // without progress.
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

bool ReadAllAt(int fd, void* into, std::size_t size, off_t offset)
{
    auto* p = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t n = RetryInterrupted([&] { return ::pread(fd, p, size, offset); });
        // For pread, 0 means the file ended before size bytes arrived, so a file that is too short
        // also fails.
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
        offset += n;
    }
    return true;
}

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& o) noexcept
{
    // Without this check, self-assignment would close the descriptor and then keep its number.
    if (this != &o) {
        Close();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

void TFileDescriptor::Close()
{
    // Not retried: after EINTR the descriptor is already released on Linux.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TruncateTo(int fd, off_t size)
{
    return RetryInterrupted([&] { return ::ftruncate(fd, size); }) == 0;
}

std::string WriteOpenError(const std::string& path, int error)
{
    struct stat st {};
    if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        return "it is a pipe that nothing reads";
    return std::strerror(error);
}

void IgnoreBrokenPipes()
{
    struct sigaction current {};
    // Only the default action is replaced; a handler the program set itself, or an existing
    // ignore, stays as it is.
    if (::sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
}
