// The trainer when things end: the program asked to end in the middle of a
// playback, and device 0 no longer able to write what it plays.
#include "tests/app/AppFixture.h"

#include "app/MidiFailureNotice.h"

using namespace app_fixture;

// Once the program is ending (a signal came in a pause) neither playback
// goes on after its pause: the notes exercise plays no second note, the
// interval dialog no second note of its pair.
TEST_F(AppTest, APlaybackStopsAtItsPauseOnceTheProgramIsEnding)
{
    Create();
    form->Controls().noteCount->SetValue(10);
    struct Row {
        const char* what;
        std::function<void()> play;
    };
    const Row rows[] = {
        {"notes exercise", [&] { ClickCentre(form->Controls().startButton); }},
        {"interval pair", [&] { dialog->Controls().replayButton->Click(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        midi->Clear();
        clock.sleeps.clear();
        Application->Quit(0);
        r.play();
        EXPECT_EQ(NotesPlayed().size(), 1u);
        EXPECT_EQ(clock.sleeps.size(), 1u);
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
