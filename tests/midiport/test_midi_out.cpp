/*
 * Tests the MIDI output layer that answers the platform-style midiOutOpen, midiOutShortMsg and
 * midiOutClose calls. The output-choice environment variable, set for a scope through TScopedEnv,
 * selects what device 0 opens: none, a port, a log file, a WAV file or a synth. TMidiOutRecorder
 * captures opens and messages or forces failures. The tests cover message packing, error texts,
 * argument and handle checks, log output, failure reporting and how open devices behave when the
 * process exits.
 */
#include "midiport/MidiOut.h"
#include "midiport/MidiOutTesting.h"
#include "tests/platform/mididevices/MidiTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>

namespace {

constexpr DWORD kNoteOn = 0x90;

HMIDIOUT OpenDevice0(MMRESULT* result = nullptr)
{
    // Starts non-null so that a failed open that left it untouched would not pass as nullptr.
    HMIDIOUT h = reinterpret_cast<HMIDIOUT>(std::uintptr_t(0xDEAD));
    const MMRESULT r = midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL);
    if (result)
        *result = r;
    return h;
}

MMRESULT OpenResultFor(const std::optional<std::string>& choice)
{
    TScopedEnv env("LADOTON_MIDI_OUT", choice);
    MMRESULT result = 0;
    HMIDIOUT h = OpenDevice0(&result);
    // Closed even on failure; the null handle then only gets MMSYSERR_INVALHANDLE, as
    // UnusableHandlesMakeNoSoundAndNoFault checks.
    midiOutClose(h);
    return result;
}

}  // namespace

TEST(MidiOut, PacksStatusNoteAndVelocityLowByteFirst)
{
    struct Case {
        int note;
        DWORD packed;
    };
    // Status goes in the low byte, then note, then velocity: note 48 is 0x30 and velocity 127 is
    // 0x7F, which gives 0x007F3090.
    for (const Case c : {Case{48, 0x007F3090}, Case{107, 0x007F6B90}, Case{0, 0x007F0090}, Case{60, 0x007F3C90}}) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(PackShortMessage(kNoteOn, c.note, 127), c.packed);
    }
}

TEST(MidiOut, ErrorTextsByResultCode)
{
    struct Case {
        MMRESULT code;
        const char* text;
    };
    // The texts are compared exactly, spaces and tab included; every code outside 64 to 71 gives
    // the same unknown-error text.
    const Case table[] = {
        {64, " header not prepared "},
        {65, "still something playing "},
        {66, "no current map "},
        {67, "hardware is still busy "},
        {68, "\tNo MIDI port was found. "},
        {69, "invalid setup "},
        {70, "operation unsupported w/ open mode "},
        {71, "thru device 'eating' a message "},
        {0, " Unknown error"},
        {1, " Unknown error"},
        {2, " Unknown error"},
        {63, " Unknown error"},
        {72, " Unknown error"},
        {0xFFFFFFFF, " Unknown error"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(MidiOpenErrorText(c.code), c.text);
    }
}

TEST(MidiOut, ResultCodesHaveThePlatformValues)
{
    // Pins the code values that the table above and the other tests rely on.
    EXPECT_EQ(MMSYSERR_ERROR, 1u);
    EXPECT_EQ(MMSYSERR_INVALHANDLE, 5u);
    EXPECT_EQ(MIDIERR_UNPREPARED, 64u);
    EXPECT_EQ(MIDIERR_NODEVICE, 68u);
    EXPECT_EQ(MIDIERR_DONT_CONTINUE, 71u);
}

TEST(MidiOut, ChoiceOfDevice0DecidesTheResult)
{
    TTestDir dir;
    struct Case {
        std::optional<std::string> choice;
        MMRESULT result;
    };
    // Unknown kinds and empty arguments fail as no device; a log file opens, while a log or WAV
    // path in a missing directory fails with MMSYSERR_ERROR instead.
    const Case table[] = {
        {"none", MIDIERR_NODEVICE},
        {"NONE", MIDIERR_NODEVICE},
        {"bogus", MIDIERR_NODEVICE},
        {"synth:fast", MIDIERR_NODEVICE},
        {"none:", MIDIERR_NODEVICE},
        {"wav:", MIDIERR_NODEVICE},
        {"log:", MIDIERR_NODEVICE},
        {"port:", MIDIERR_NODEVICE},
        {":x", MIDIERR_NODEVICE},
        {"port:ladoton-no-such-port-7e1f", MIDIERR_NODEVICE},
        {"log:" + dir.File("notes.log"), MMSYSERR_NOERROR},
        {"log:" + dir.File("missing-dir/notes.log"), MMSYSERR_ERROR},
        {"wav:" + dir.File("missing-dir/out.wav"), MMSYSERR_ERROR},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.choice.value_or("(unset)"));
        EXPECT_EQ(OpenResultFor(c.choice), c.result);
    }
}

TEST(MidiOut, MissingSoundFontCannotStart)
{
    TTestDir dir;
    TScopedEnv soundFont("LADOTON_SOUNDFONT", dir.File("absent.sf2"));
    // Without the sound font, the unset choice fails just like synth, and a WAV device needs the
    // font too.
    EXPECT_EQ(OpenResultFor(std::nullopt), MMSYSERR_ERROR);
    EXPECT_EQ(OpenResultFor("synth"), MMSYSERR_ERROR);
    EXPECT_EQ(OpenResultFor("wav:" + dir.File("out.wav")), MMSYSERR_ERROR);
}

TEST(MidiOut, FailedOpenSaysWhyOnOneLineOfStandardError)
{
    TScopedEnv env("LADOTON_MIDI_OUT", "bogus");
    testing::internal::CaptureStderr();
    MMRESULT result = 0;
    HMIDIOUT h = OpenDevice0(&result);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, MIDIERR_NODEVICE);
    // h was non-null before the call, so this proves a failed open writes nullptr.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(said.rfind("ladoton: ", 0), 0u) << said;
    EXPECT_NE(said.find("bogus"), std::string::npos) << said;
    // The only newline is the last character, so the message is exactly one line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST(MidiOut, OpenChecksItsArguments)
{
    TMidiOutRecorder recorder;
    HMIDIOUT h = nullptr;
    // Argument errors are caught before the recorder counts an open, and MIDI_MAPPER is accepted
    // like device 0.
    EXPECT_EQ(midiOutOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiOutOpen(&h, 1, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(midiOutOpen(&h, 0, 0, 0, 0x30000 /* a callback function */), MMSYSERR_INVALFLAG);
    EXPECT_EQ(recorder.Opens(), 0);
    ASSERT_EQ(midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(recorder.Opens(), 1);
    midiOutClose(h);
}

TEST(MidiOut, UnusableHandlesMakeNoSoundAndNoFault)
{
    TMidiOutRecorder recorder;
    HMIDIOUT h = OpenDevice0();
    ASSERT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
    const DWORD note = PackShortMessage(kNoteOn, 48, 127);
    // A closed handle, null and two values no open returned; each send and close is refused, so
    // closing twice reports an error instead of faulting.
    for (HMIDIOUT bad : {h, HMIDIOUT(nullptr), reinterpret_cast<HMIDIOUT>(std::uintptr_t(1) << 40),
                         reinterpret_cast<HMIDIOUT>(~std::uintptr_t(0))}) {
        EXPECT_EQ(midiOutShortMsg(bad, note), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(midiOutClose(bad), MMSYSERR_INVALHANDLE);
    }
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST(MidiOut, RecorderSeesEveryMessageInOrder)
{
    TMidiOutRecorder recorder;
    HMIDIOUT h = OpenDevice0();
    const DWORD c3 = PackShortMessage(kNoteOn, 48, 127);
    const DWORD b7 = PackShortMessage(kNoteOn, 107, 127);
    for (DWORD m : {c3, c3, b7})
        EXPECT_EQ(midiOutShortMsg(h, m), MMSYSERR_NOERROR);
    EXPECT_EQ(recorder.Messages(), (std::vector<DWORD>{c3, c3, b7}));
    midiOutClose(h);
}

TEST(MidiOut, RecorderCanMakeOpeningFail)
{
    for (MMRESULT code : {MMSYSERR_ERROR, MIDIERR_NODEVICE, MIDIERR_UNPREPARED, MIDIERR_DONT_CONTINUE}) {
        TMidiOutRecorder recorder(code);
        MMRESULT result = 0;
        EXPECT_EQ(OpenDevice0(&result), nullptr);
        EXPECT_EQ(result, code);
    }
}

TEST(MidiOut, FactoryExceptionPassesThroughAndTheFactoryIsRestored)
{
    // The previous factory is kept and put back; the last line shows that opening works normally
    // again.
    TMidiOutFactory previous = SetMidiOutFactory([]() -> TMidiOutOpening { throw std::runtime_error("broken"); });
    HMIDIOUT h = nullptr;
    EXPECT_THROW(midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL), std::runtime_error);
    SetMidiOutFactory(std::move(previous));
    EXPECT_EQ(OpenResultFor("none"), MIDIERR_NODEVICE);
}

TEST(MidiOut, LogDeviceWritesOneLinePerMessageAtOnce)
{
    TTestDir dir;
    const std::string log = dir.File("notes.log");
    WriteFile(log, "00000000\n");  // an earlier run's line stays: the log appends
    TScopedEnv env("LADOTON_MIDI_OUT", "log:" + log);
    MMRESULT result = 0;
    HMIDIOUT h = OpenDevice0(&result);
    ASSERT_EQ(result, MMSYSERR_NOERROR);
    for (int note : {48, 48, 107})
        midiOutShortMsg(h, PackShortMessage(kNoteOn, note, 127));
    midiOutShortMsg(h, 0xFFFFFFFF);  // logged as it is, whatever it means
    // Read before midiOutClose, so each message is already in the file as eight uppercase hex
    // digits and a newline.
    EXPECT_EQ(ReadFile(log), "00000000\n007F3090\n007F3090\n007F6B90\nFFFFFFFF\n");
    midiOutClose(h);
}

TEST(MidiOut, ProcessEndsCleanlyWithTheDevicesOpen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from the top: it finds the
    // parent's directory in the environment.
    TTestDir dir;
    const char* inherited = std::getenv("LADOTON_EXIT_TEST_DIR");
    const std::string base = inherited ? inherited : dir.Path();
    TScopedEnv share("LADOTON_EXIT_TEST_DIR", base);
    const std::string wav = base + "/exit.wav";
    const std::string log = base + "/exit.log";
    // A WAV device runs a render thread; the process must neither hang nor
    // crash however it ends, and the file must stay valid.
    auto playAndEnd = [&](void (*end)(int)) {
        // Device 0 is opened once as a WAV device and once, under a nested setting, as a log
        // device, so both are open when end runs.
        TScopedEnv env("LADOTON_MIDI_OUT", "wav:" + wav);
        HMIDIOUT h = OpenDevice0();
        HMIDIOUT logged = nullptr;
        {
            TScopedEnv logEnv("LADOTON_MIDI_OUT", "log:" + log);
            midiOutOpen(&logged, 0, 0, 0, CALLBACK_NULL);
        }
        midiOutShortMsg(h, PackShortMessage(kNoteOn, 60, 127));
        midiOutShortMsg(logged, PackShortMessage(kNoteOn, 60, 127));
        end(0);
    };
    // Each child rewrites the WAV, which is checked after every exit, while the log gains one line
    // per child, hence three lines at the end.
    EXPECT_EXIT(playAndEnd(std::exit), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWav(wav).error, "");
    EXPECT_EXIT(playAndEnd(std::quick_exit), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWav(wav).error, "");
    EXPECT_EXIT(playAndEnd(::_exit), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWav(wav).error, "");
    EXPECT_EQ(ReadFile(log), "007F3C90\n007F3C90\n007F3C90\n");
}

// A device that stops writing (a full disk) says why on one line at once,
// tells the trainer from the event loop (not from inside the send), and says
// as it closes how many messages it dropped.
TEST(MidiOut, AFailingDeviceSaysSoOnceAndCountsWhatItDropped)
{
    TMidiOutRecorder recorder;
    // Two messages get through, and the other three of the five sent are dropped.
    recorder.FailAfter(2, "cannot write MIDI log x: No space left on device");
    int notices = 0;
    SetMidiOutFailureHandler([&] { ++notices; });
    testing::internal::CaptureStderr();
    HMIDIOUT h = OpenDevice0();
    for (int note = 60; note < 65; ++note)
        midiOutShortMsg(h, PackShortMessage(kNoteOn, note, 127));
    // The handler has not run yet; the notice waits for posted events.
    EXPECT_EQ(notices, 0);
    QCoreApplication::processEvents();
    // Closing prints the count of dropped messages, 3.
    midiOutClose(h);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ladoton: cannot write MIDI log x: No space left on device\n"
                                                      "ladoton: MIDI messages dropped after the output failed: 3\n");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(recorder.Messages().size(), 2u);
    // Cleared so later tests run without this handler counting their notices.
    SetMidiOutFailureHandler(nullptr);
}
