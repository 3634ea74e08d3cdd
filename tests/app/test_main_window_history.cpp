// The main window with an answer history: what it records, the settings
// menu's history items and the statistics window.

#include "tests/app/AppFixture.h"

#include "app/history/History.h"
#include "app/history/HistoryDatabase.h"
#include "app/stats/StatisticsWindow.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

using namespace app_fixture;

namespace {

class MainWindowHistoryTest : public AppTest {
protected:
    // The temporary folder holds the history file, and history is what the form records into.
    QTemporaryDir historyDir;
    QString path = historyDir.filePath(QStringLiteral("history.sqlite"));
    THistory history;

    void CreateRecording(const QString& file = {})
    {
        Create();
        // An empty file argument means the default path in the temporary folder. The form is given
        // the history only after Create().
        history.Open(file.isEmpty() ? path : file);
        form->SetHistory(&history);
    }

    void TearDown() override
    {
        // history, a member of this derived fixture, is destroyed before the base fixture's form.
        // The form must stop pointing at it first.
        if (form)
            form->SetHistory(nullptr);
    }

    std::vector<THistoryRow> StoredRows()
    {
        // Pending writes are flushed first, so a separate read-only connection sees what is stored
        // on disk.
        EXPECT_TRUE(history.Flush(10000));
        THistoryDatabase db;
        EXPECT_EQ(db.Open(path, THistoryAccess::ReadOnly).outcome, THistoryOpening::Opened);
        std::vector<THistoryRow> rows;
        EXPECT_TRUE(db.ForEachRow([&](const THistoryRow& r) { rows.push_back(r); }));
        return rows;
    }

    // The settings menu's item with this text, triggered.
    void ChooseMenuItem(const QString& text)
    {
        // A new menu per call reflects the current state, and it is destroyed on return.
        std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                ASSERT_TRUE(a->isEnabled()) << text.toStdString();
                a->trigger();
                return;
            }
        FAIL() << "no item " << text.toStdString();
    }

    QAction* MenuItem(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Starts a one-note notes exercise and answers it right or wrong with
    // `input`, 640 ms after the playback.
    int AnswerOneNote(bool right, TInput input)
    {
        ClickCentre(form->Controls().startButton);
        const int target = form->Notes().Targets().at(0);
        // A wrong answer is three semitones up, wrapping past 11.
        const int answer = right ? target : (target + 3) % 12;
        // The 640 ms between playback and answer becomes the response time stored with the row.
        clock.Advance(640);
        switch (input) {
        case TInput::Mouse: ClickCentre(form->Controls().noteKeys[std::size_t(answer)]); break;
        case TInput::Keyboard: Type(QString(LetterFor(answer))); break;
        case TInput::Midi:
        case TInput::Voice: form->Answer(answer, input); break;
        }
        return target;
    }
};

TEST_F(MainWindowHistoryTest, EveryJudgedAnswerIsARowCommittedBeforeItsVerdictShows)
{
    CreateRecording();
    ShowActive();
    struct Row {
        bool right;
        TInput input;
        const char* inputName;
    } rows[] = {{true, TInput::Mouse, "mouse"}, {false, TInput::Keyboard, "keyboard"}, {true, TInput::Midi, "midi"}};
    std::size_t storedAtVerdict = 0;
    // The observer runs at judgement and counts the rows already stored. The expectation below
    // therefore requires each answer's row to be committed before its verdict is reported.
    form->SetJudgedAnswerObserver([&](const TJudgedAnswer&) { storedAtVerdict = StoredRows().size(); });
    std::vector<THistoryRow> expected;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    for (const Row& r : rows) {
        const int target = AnswerOneNote(r.right, r.input);
        const int answered = r.right ? target : (target + 3) % 12;
        // Rows hold notes as numbers in octave 4 (48 + semitone), the 640 ms response, octave 4
        // and the input's name. The fields zeroed below are left 0 here.
        expected.push_back({0, QStringLiteral("notes"), QString::number(48 + target), QString::number(48 + answered),
                            r.right, 640, 4, QString::fromLatin1(r.inputName)});
        EXPECT_EQ(storedAtVerdict, expected.size()) << r.inputName;
    }
    // The intervals dialog's answer, in the octave above.
    ClickCentre(form->Controls().octaveUp);
    SelectExercise(1);
    // The first answer button answers distance 1. The row is right only when the question's
    // distance is 1, and its response time is 0 because the clock was not advanced.
    WhenModal([&] { ClickCentre(dialog->Controls().answerButtons[0]); });
    ClickCentre(form->Controls().startButton);
    const int distance = form->Intervals().Question().Distance();
    expected.push_back({0, QStringLiteral("intervals"), QString::number(distance), QStringLiteral("1"), distance == 1,
                        0, 5, QStringLiteral("mouse")});

    std::vector<THistoryRow> stored = StoredRows();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Stored times are real wall-clock milliseconds. They are only checked to lie between the
    // readings taken around the run, then zeroed for the comparison.
    for (THistoryRow& s : stored) {
        EXPECT_GE(s.timeMs, before);
        EXPECT_LE(s.timeMs, after);
        s.timeMs = 0;
    }
    EXPECT_EQ(stored, expected);
}

TEST_F(MainWindowHistoryTest, TheMenuStopsRecordingAndClearsOnlyWhenConfirmed)
{
    CreateRecording();
    ShowActive();
    AnswerOneNote(true, TInput::Keyboard);
    ChooseMenuItem(QStringLiteral("Сохранять историю"));
    EXPECT_FALSE(history.Recording());
    AnswerOneNote(true, TInput::Keyboard);
    // With recording off, the second answer is not stored.
    EXPECT_EQ(StoredRows().size(), 1u) << "an answer recorded while recording was off";

    // questionAnswer scripts the reply to the confirmation question: No keeps the row, and Yes
    // clears all rows.
    boxes.questionAnswer = IDNO;
    ChooseMenuItem(QStringLiteral("Очистить историю…"));
    EXPECT_EQ(StoredRows().size(), 1u);
    boxes.questionAnswer = IDYES;
    ChooseMenuItem(QStringLiteral("Очистить историю…"));
    EXPECT_TRUE(StoredRows().empty());
    const TMessageBoxRequest& question = boxes.boxes.back();
    EXPECT_EQ(question.kind, TMessageBoxKind::Question);
    EXPECT_EQ(question.caption, QStringLiteral("Очистить историю"));
}

TEST_F(MainWindowHistoryTest, AHistoryThatCannotBeUsedSaysSoOnceAndItsItemsAreOff)
{
    // A folder where the file should be.
    CreateRecording(historyDir.path());
    ASSERT_TRUE(history.Flush(10000));
    // The failure reaches the status line asynchronously, so the test waits for the not-saved
    // caption.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Controls().statusLine->Caption() == THistory::StatusNotSaved(); }));
    std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
    // Both history items are disabled and unchecked, while the statistics item stays enabled.
    for (const char* item : {"Сохранять историю", "Очистить историю…"}) {
        QAction* a = MenuItem(*menu, QString::fromUtf8(item));
        ASSERT_TRUE(a) << item;
        EXPECT_FALSE(a->isEnabled()) << item;
        EXPECT_FALSE(a->isChecked()) << item;
    }
    ASSERT_TRUE(MenuItem(*menu, QStringLiteral("Статистика…")));
    EXPECT_TRUE(MenuItem(*menu, QStringLiteral("Статистика…"))->isEnabled());
}

TEST_F(MainWindowHistoryTest, TheStatisticsWindowOpensOnceFollowsAnswersAndPlaysTypedLetters)
{
    CreateRecording();
    ShowActive();
    ClickCentre(form->Controls().statisticsButton);
    TStatisticsWindow* stats = form->StatisticsWindow();
    ASSERT_TRUE(stats);
    EXPECT_TRUE(stats->isVisible());
    EXPECT_EQ(stats->windowTitle(), QStringLiteral("Статистика"));
    ChooseMenuItem(QStringLiteral("Статистика…"));
    // Asking again through the menu reuses the open window instead of making another.
    EXPECT_EQ(form->StatisticsWindow(), stats) << "a second window was made";

    // A letter typed in the statistics window answers the running exercise.
    ClickCentre(form->Controls().startButton);
    const int target = form->Notes().Targets().at(0);
    midi->Clear();
    // The letter is sent to the statistics window, not the main form, yet it plays and answers the
    // run.
    Type(QString(LetterFor(target)), Qt::NoModifier, stats);
    EXPECT_EQ(NotesPlayed(), std::vector<int>{48 + target});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Результат"));
    // The statistics window catches up asynchronously, so the test waits for its answer count to
    // reach 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stats->Statistics().answers == 1; }));
}

}  // namespace
