// The trainer when things end: the program asked to end in the middle of a
// playback, and device 0 no longer able to write what it plays.
#include "tests/app/AppFixture.h"

#include "app/MidiFailureNotice.h"

using namespace app_fixture;

// A signal that comes during a playback's first pause asks the program to end:
// neither playback goes on after it, the notes exercise plays no second note,
// the interval dialog no second note of its pair.
class QuitInFirstPause : public TFakeClock {
public:
    void Sleep(unsigned ms) override
    {
        if (sleeps.empty())
            Application->Quit(0);
        TFakeClock::Sleep(ms);
    }
};

TEST_F(AppTest, APlaybackStopsAtItsPauseOnceTheProgramIsEnding)
{
    Create();
    form->Controls().noteCount->SetValue(10);
    struct Row {
        const char* what;
        std::function<void()> play;
    };
    const Row rows[] = {
        {"notes exercise", [&] { form->Controls().startButton->Click(); }},
        {"interval pair", [&] { dialog->Controls().replayButton->Click(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        midi->Clear();
        QuitInFirstPause quitting;
        r.play();
        EXPECT_EQ(NotesPlayed().size(), 1u);
        EXPECT_EQ(quitting.sleeps.size(), 1u);
        // The loop that would have ended ends; the program carries on as a test.
        EXPECT_EQ(Application->Run(), 0);
    }
}

TEST_F(AppTest, TheStatusLineSaysWhenDevice0StopsWriting)
{
    Create();
    ShowMidiOutFailuresIn(*form->Controls().statusLine);
    midi->FailAfter(1, "cannot write MIDI log x: No space left on device");
    testing::internal::CaptureStderr();
    Type(QStringLiteral("zx"));
    EXPECT_EQ(form->Controls().statusLine->Caption(), kStatusOpened);
    QCoreApplication::processEvents();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(form->Controls().statusLine->Caption(),
              QStringLiteral("Не удается записать файл MIDI: следующие ноты не записываются."));
    EXPECT_EQ(NotesPlayed(), std::vector<int>{48});
}
