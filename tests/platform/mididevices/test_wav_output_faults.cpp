#include "midiport/MidiOut.h"
#include "platform/mididevices/MidiDevice.h"
#include "platform/mididevices/SynthEngine.h"
#include "platform/mididevices/WavDevice.h"
#include "tests/platform/mididevices/MidiTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

TEST(WavOutput, PlacesThatCannotTakeTheFileSayWhy)
{
    TTestDir dir;
    const std::string pipe = dir.File("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case table[] = {
        {"/dev/full", "No space left on device"},
        // Nothing reads the pipe: refused at once instead of waiting for a reader.
        {pipe, "nothing reads"},
        {dir.File("no/such/dir.wav"), "No such file or directory"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_FALSE(TWavFile::Create(c.path, 48000, reason));
        EXPECT_NE(reason.find(c.path), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

// The disk filling up while the file grows: after every append the header
// describes exactly the whole frames on disk (no part of a failed append is
// left behind it); the first failure says why, later appends are dropped.
TEST(WavOutput, DiskFillingUpKeepsAValidFile)
{
    TTestDir dir;
    const std::string path = dir.File("full.wav");
    std::string reason;
    std::unique_ptr<TWavFile> file = TWavFile::Create(path, 48000, reason);
    ASSERT_TRUE(file) << reason;
    const std::vector<std::int16_t> frames(2 * 100, 1000);
    {
        const TFileSizeLimit full(44 + 3 * 400 + 150);  // room for three appends and part of a fourth
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(file->Append(frames.data(), 100), i < 3);
            const TWavContents wav = ReadWav(path);
            ASSERT_EQ(wav.error, "");
            EXPECT_EQ(wav.left.size(), file->Frames());
            EXPECT_EQ(ReadFile(path).size(), 44 + 4 * std::size_t(file->Frames()));
        }
    }
    EXPECT_EQ(file->Frames(), 300u);
    EXPECT_NE(file->Failure().find("cannot write WAV file " + path + ": File too large"), std::string::npos)
        << file->Failure();
    // Room again: still nothing, a file with a gap would be worse than a short one.
    EXPECT_FALSE(file->Append(frames.data(), 100));
    EXPECT_EQ(ReadWav(path).left.size(), 300u);
}

// The render thread may fail before anyone listens: the failure is told as
// the handler is set, once; notes sent after it are counted as dropped.
TEST(WavDevice, AFailedWriteIsToldOnceAndLaterNotesAreCounted)
{
    const std::string soundFont = ChooseSoundFont(std::nullopt, DefaultSoundFonts()).path;
    if (soundFont.empty())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    TTestDir dir;
    const std::string path = dir.File("full.wav");
    TMidiOpening opening = OpenWavDevice(path, soundFont, wpManual);
    ASSERT_EQ(opening.status, mosOpened) << opening.reason;
    auto& device = static_cast<TWavDevice&>(*opening.device);
    device.Send(PackShortMessage(0x90, 60, 127));
    {
        const TFileSizeLimit full(44 + 4 * TSynthEngine::kPeriodFrames * 2 + 10);
        device.RenderPeriods(3);
    }
    std::vector<std::string> told;
    device.SetFailureHandler([&](const std::string& reason) { told.push_back(reason); });
    device.RenderPeriods(2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(path + ": File too large"), std::string::npos) << told[0];
    EXPECT_EQ(device.Dropped(), 0u);
    device.Send(PackShortMessage(0x90, 62, 127));
    device.Send(PackShortMessage(0x80, 62, 0));
    EXPECT_EQ(device.Dropped(), 2u);
    const TWavContents wav = ReadWav(path);
    ASSERT_EQ(wav.error, "");
    EXPECT_EQ(wav.left.size(), std::size_t(2 * TSynthEngine::kPeriodFrames));
}

// A pipe whose reader has stopped reading fills; the write that waits on it
// gives up when the file is abandoned (the device closing), so the program
// can end.
TEST(WavOutput, AWriteWaitingOnAFullPipeGivesUpWhenAbandoned)
{
    TTestDir dir;
    const std::string path = dir.File("stalled.wav");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string reason;
    std::unique_ptr<TWavFile> file = TWavFile::Create(path, 44100, reason);
    ASSERT_TRUE(file) << reason;
    // The smallest pipe: one append of twice its size fills it, then waits.
    const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    const std::vector<std::int16_t> frames(std::size_t(capacity), 0);
    std::thread writer([&] { EXPECT_FALSE(file->Append(frames.data(), capacity / 2)); });
    // Full: a writer of our own can put nothing more in.
    const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    pollfd room{probe, POLLOUT, 0};
    while (::poll(&room, 1, 0) == 1)
        std::this_thread::yield();
    ::close(probe);
    file->Abandon();
    writer.join();
    EXPECT_NE(file->Failure().find("cancel"), std::string::npos) << file->Failure();
    EXPECT_FALSE(file->Append(frames.data(), 1)) << "nothing more is written after the failure";
    ::close(reader);
}
