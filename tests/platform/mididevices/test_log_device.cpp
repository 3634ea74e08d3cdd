// The log: device on places that fail: a pipe nobody reads, a pipe whose
// reader stops or goes, a disk that fills, a file that takes no writes. It
// never waits, leaves whole lines, and tells its first failure once.
#include "platform/mididevices/MidiDevice.h"
#include "tests/platform/mididevices/MidiTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An opened log device with its failures recorded.
struct TLogUnderTest {
    explicit TLogUnderTest(const std::string& path)
    {
        TMidiOpening opening = OpenLogDevice(path);
        EXPECT_EQ(opening.status, mosOpened) << opening.reason;
        device = std::move(opening.device);
        if (device)
            device->SetFailureHandler([this](const std::string& reason) { told.push_back(reason); });
    }
    void SendNotes(int count)
    {
        for (int i = 0; i < count; ++i)
            device->Send(0x007F3090u + std::uint32_t(i % 12) * 0x100u);
    }
    std::unique_ptr<TMidiDevice> device;
    std::vector<std::string> told;
};

// Every line of a log is 8 hexadecimal digits and its end.
void ExpectWholeLines(const std::string& log)
{
    ASSERT_EQ(log.size() % 9, 0u) << log;
    for (std::size_t at = 0; at < log.size(); at += 9)
        EXPECT_EQ(log.substr(at, 9).find_first_not_of("0123456789ABCDEF"), 8u) << log.substr(at, 9);
}

// A named pipe with a reader that holds it open and reads only when asked.
struct TPipeReader {
    explicit TPipeReader(const std::string& path)
    {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
    }
    ~TPipeReader() { Close(); }
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    std::string ReadAll() const
    {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            all.append(buffer, std::size_t(n));
        return all;
    }
    int fd = -1;
};

}  // namespace

TEST(LogDevice, APipeWithoutAReaderIsRefusedAtOnce)
{
    TTestDir dir;
    const std::string path = dir.File("midi.pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const TMidiOpening opening = OpenLogDevice(path);
    EXPECT_EQ(opening.status, mosCannotStart);
    EXPECT_EQ(opening.reason, "cannot open MIDI log " + path + ": it is a pipe that nothing reads");
}

// The disk fills after some bytes (the file size limit stands in for it):
// the log keeps the lines that fitted whole, the failure is told once, and
// everything after it is dropped and counted.
TEST(LogDevice, AFillingDiskLeavesWholeLinesAndOneMessage)
{
    struct Case {
        rlim_t room;
        std::size_t lines;
    };
    const Case table[] = {{0, 0}, {4, 0}, {9, 1}, {44, 4}, {45, 5}, {49, 5}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.room);
        TTestDir dir;
        const std::string path = dir.File("midi.log");
        TLogUnderTest log(path);
        {
            const TFileSizeLimit full(c.room);
            log.SendNotes(8);
        }
        log.SendNotes(2);  // room again: still dropped, a log with a hole would mislead
        const std::string written = ReadFile(path);
        ExpectWholeLines(written);
        EXPECT_EQ(written.size(), 9 * c.lines);
        ASSERT_EQ(log.told.size(), 1u);
        EXPECT_EQ(log.told[0], "cannot write MIDI log " + path + ": File too large; the messages after it are dropped");
        EXPECT_EQ(log.device->Dropped(), 10 - c.lines);
    }
}

TEST(LogDevice, FilesThatTakeNoWritesSayWhy)
{
    struct Case {
        const char* path;
        const char* says;
    };
    const Case table[] = {{"/dev/full", "No space left on device"}, {"/proc/version", "Input/output error"}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.path);
        if (::access(c.path, W_OK) != 0)
            continue;  // not writable here at all: refused as it opens
        TLogUnderTest log(c.path);
        log.SendNotes(3);
        ASSERT_EQ(log.told.size(), 1u);
        EXPECT_NE(log.told[0].find(c.says), std::string::npos) << log.told[0];
        EXPECT_EQ(log.device->Dropped(), 3u);
    }
}

// A reader that stops reading: once the pipe is full the notes are dropped
// at once instead of stopping the window; the pipe holds whole lines.
TEST(LogDevice, AFullPipeDropsInsteadOfWaiting)
{
    TTestDir dir;
    const std::string path = dir.File("midi.pipe");
    TPipeReader reader(path);
    ASSERT_GE(::fcntl(reader.fd, F_SETPIPE_SZ, 4096), 4096);
    const int capacity = ::fcntl(reader.fd, F_GETPIPE_SZ);
    TLogUnderTest log(path);
    log.SendNotes(2000);
    const std::string written = reader.ReadAll();
    ExpectWholeLines(written);
    EXPECT_EQ(written.size(), std::size_t(capacity / 9 * 9));
    ASSERT_EQ(log.told.size(), 1u);
    EXPECT_NE(log.told[0].find("its reader does not keep up"), std::string::npos) << log.told[0];
    EXPECT_EQ(log.device->Dropped(), 2000 - written.size() / 9);
}

// A reader that goes: a failed write, told, and the process goes on.
TEST(LogDevice, AReaderGoneIsAFailureNotTheEnd)
{
    TTestDir dir;
    const std::string path = dir.File("midi.pipe");
    TPipeReader reader(path);
    TLogUnderTest log(path);
    log.SendNotes(1);
    EXPECT_EQ(reader.ReadAll(), "007F3090\n");
    reader.Close();
    log.SendNotes(2);
    ASSERT_EQ(log.told.size(), 1u);
    EXPECT_NE(log.told[0].find("Broken pipe"), std::string::npos) << log.told[0];
    EXPECT_EQ(log.device->Dropped(), 2u);
}
