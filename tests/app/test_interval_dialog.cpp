#include "tests/app/AppFixture.h"

#include <QGuiApplication>
#include <QScreen>

using namespace app_fixture;

namespace {

class IntervalsTest : public AppTest {
protected:
    void SetUp() override
    {
        Create();
        SelectExercise(1);
    }

    // Starts a question drawn from seed; inside the dialog, clicks the
    // replay button `replays` times and then the answer button.
    void Ask(std::uint32_t seed, int replays, TFlatSpeedButton* answer)
    {
        clock.performanceCount = seed;
        // The snapshots are taken before any replay click, so they hold only the first playing of
        // the pair.
        WhenModal([=, this] {
            seenBeforeAnswer = NotesPlayed();
            sleepsBeforeAnswer = clock.sleeps;
            dialogTop = dialog->Top();
            dialogLeft = dialog->Left();
            for (int i = 0; i < replays; ++i)
                ClickCentre(dialog->Controls().replayButton);
            EXPECT_TRUE(dialog->isVisible());
            ClickCentre(answer);
        });
        // Records whether the dialog was visible at the moment the box appeared; the handler is
        // cleared afterwards so later boxes leave the flag alone.
        boxes.onShow = [this](const TMessageBoxRequest&) { dialogShownDuringBox = dialog->isVisible(); };
        ClickCentre(form->Controls().startButton);
        boxes.onShow = nullptr;
    }

    std::vector<int> seenBeforeAnswer;
    std::vector<unsigned> sleepsBeforeAnswer;
    int dialogTop = 0, dialogLeft = 0;
    bool dialogShownDuringBox = false;
};

TEST_F(IntervalsTest, AnswersAreJudgedWhileTheDialogIsStillShown)
{
    // Seed 21 draws СОЛЬ then ФА: two semitones down.
    struct Row {
        int semitones;
        const char* box;
    } rows[] = {
        {1, "Не правильно..."},
        {2, "Правильно!"},
        {3, "Не правильно..."},
        {4, "Не правильно..."},
    };
    std::vector<TJudgedAnswer> judged;
    // The 99 makes a row where the observer never ran fail, rather than read as 0.
    std::size_t boxesAtJudgement = 99;
    form->SetJudgedAnswerObserver([&](const TJudgedAnswer& a) {
        judged.push_back(a);
        boxesAtJudgement = boxes.boxes.size();
    });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        boxes.boxes.clear();
        midi->Clear();
        clock.sleeps.clear();
        dialogShownDuringBox = false;
        judged.clear();
        // Buttons are indexed from 0, so a distance of n semitones is button n - 1.
        Ask(21, 0, dialog->Controls().answerButtons[std::size_t(r.semitones - 1)]);

        ASSERT_EQ(judged.size(), 1u);
        EXPECT_EQ(judged[0],
                  (TJudgedAnswer{QStringLiteral("intervals"), 2, r.semitones, r.semitones == 2, TInput::Mouse, 4}));
        EXPECT_EQ(boxesAtJudgement, 0u) << "reported before the box";

        // The pair sounded before the dialog could be answered.
        EXPECT_EQ(seenBeforeAnswer, (std::vector<int>{55, 53}));
        EXPECT_EQ(sleepsBeforeAnswer, std::vector<unsigned>{1000});
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(r.box));
        EXPECT_EQ(boxes.boxes[0].caption, QString());
        EXPECT_TRUE(dialogShownDuringBox);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(form->Controls().statusLine->Caption(), QStringLiteral("Упражнение \"интервалы\" Закончено"));
        EXPECT_TRUE(form->Controls().startButton->Enabled());
    }
}

TEST_F(IntervalsTest, ReplayPlaysThePairAgainAndKeepsTheDialogOpen)
{
    // The first playing plus three replays gives four pairs, and four pauses of 1000.
    Ask(37, 3, dialog->Controls().answerButtons[2]);  // ДО # up to МИ: three semitones
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{49, 52, 49, 52, 49, 52, 49, 52}));
    EXPECT_EQ(clock.sleeps, std::vector<unsigned>(4, 1000u));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Правильно!"));
}

TEST_F(IntervalsTest, EqualNotesAreDrawnAgainIntoTheNextOctave)
{
    // Seed 223's notes come out four semitones apart (59 and 63), which is why button index 3,
    // captioned 4, is the right one.
    Ask(223, 0, dialog->Controls().answerButtons[3]);
    EXPECT_EQ(seenBeforeAnswer, (std::vector<int>{59, 63}));
    EXPECT_EQ(boxes.boxes.at(0).text, QStringLiteral("Правильно!"));
}

TEST_F(IntervalsTest, DialogSitsBelowTheMainWindowsTopInsideTheScreen)
{
    const QRect avail = form->screen()->availableGeometry();
    struct Row {
        int mainTop;
        int expectedTop;
    } rows[] = {
        {avail.top() + 100, avail.top() + 144},
        {avail.bottom() + 1 - 150, avail.bottom() + 1 - 118},
    };
    for (const Row& r : rows) {
        form->SetBounds(avail.left() + 10, r.mainTop, form->Width(), form->Height());
        Ask(21, 0, dialog->Controls().answerButtons[1]);
        EXPECT_EQ(dialogTop, r.expectedTop) << r.mainTop;
        // The main window is moved only vertically and horizontally by a fixed amount, yet the
        // dialog's left stays at its designed value.
        EXPECT_EQ(dialogLeft, TIntervalDialog::kDesignedLeft);
    }
}

TEST_F(IntervalsTest, DialogLayout)
{
    EXPECT_EQ(dialog->Width(), 323);
    EXPECT_EQ(dialog->Height(), 118);
    EXPECT_EQ(dialog->Color(), clAqua);
    EXPECT_EQ(dialog->Controls().replayButton->Caption(), QStringLiteral("ПРОСЛУШАТЬ ЕЩЕ РАЗ"));
    // Replay has no modal result, so it plays again without closing; the answer buttons return
    // mrOk and close the dialog.
    EXPECT_EQ(dialog->Controls().replayButton->ModalResult(), mrNone);
    TFlatSpeedButton* answers[] = {dialog->Controls().answerButtons[0], dialog->Controls().answerButtons[1],
                                   dialog->Controls().answerButtons[2], dialog->Controls().answerButtons[3]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(answers[i]->Caption(), QString::number(i + 1));
        // The answer buttons sit 72 apart from 24: at 24, 96, 168 and 240.
        EXPECT_EQ(answers[i]->Left(), 24 + 72 * i);
        EXPECT_EQ(answers[i]->ModalResult(), mrOk);
    }
    EXPECT_EQ(dialog->Controls().questionLabel->Caption(), QStringLiteral("\"Расстояние\" в "));
    EXPECT_EQ(dialog->Controls().unitLabel->Caption(), QStringLiteral("полутона"));
}

}  // namespace
