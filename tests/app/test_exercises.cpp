// Both exercises driven through a fake host, with no window at all: what
// they play, what they show and in which order, and the judged answers they
// report (each before its verdict).

#include "app/IntervalsExercise.h"
#include "app/NotesExercise.h"
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Any value none of the four cases names falls through to "?", so the function returns on every
// path and the log still gets a word.
const char* InputName(TInput input)
{
    switch (input) {
    case TInput::Mouse: return "mouse";
    case TInput::Keyboard: return "keyboard";
    case TInput::Midi: return "midi";
    case TInput::Voice: return "voice";
    }
    return "?";
}

// None breaks out of the switch and shares the closing return with any unnamed value, so both
// print "none".
const char* StateName(TAnswerState s)
{
    switch (s) {
    case TAnswerState::Right: return "right";
    case TAnswerState::Wrong: return "wrong";
    case TAnswerState::None: break;
    }
    return "none";
}

// Writes down everything an exercise asks of it, in order, one line each.
class FakeHost : public IExerciseHost {
public:
    // Every call an exercise makes on the host lands here as one line, in call order. Tests
    // compare the whole vector, so an added, missing or reordered call shows as a mismatch.
    std::vector<std::string> log;
    int octave = 4;
    // The exercises pause ten times this value: 30 gives sleeps of 300 and 100 gives 1000.
    int pauseSetting = 100;
    int noteCount = 3;
    // Ending() answers true once this many notes were played (-1: never).
    int endAfterNotes = -1;
    // Runs between the "ask" and "asked" lines, standing in for the modal dialog. Tests make it
    // play the question and answer it; if it throws, "asked" is never written.
    std::function<void()> onAsk;
    std::function<void()> onBox;  // runs while the box is up
    // Played notes, kept apart from the log so Ending() can count them.
    std::vector<int> notes;

    void PlayNote(int note) override
    {
        notes.push_back(note);
        Write("note " + std::to_string(note));
    }
    int Octave() const override { return octave; }
    int PauseSetting() const override { return pauseSetting; }
    int NoteCountSetting() const override { return noteCount; }
    void ShowIndicator(int index, TAnswerState state) override
    {
        Write("lamp " + std::to_string(index) + " " + StateName(state));
    }
    void ClearIndicators() override { Write("lamps cleared"); }
    // The box line is written before onBox runs, so anything onBox sets off appears after it in
    // the log.
    void ShowBox(const QString& text, const QString& caption) override
    {
        Write("box " + text.toStdString() + " | " + caption.toStdString());
        if (onBox)
            onBox();
    }
    void SetStatus(const QString& text) override { Write("status " + text.toStdString()); }
    void SetStartEnabled(bool enabled) override { Write(enabled ? "start on" : "start off"); }
    void AskInterval() override
    {
        Write("ask");
        if (onAsk)
            onAsk();
        Write("asked");
    }
    // With endAfterNotes 1 this is false before any note and true once one has played; with 0 it
    // is true from the start.
    bool Ending() const override { return endAfterNotes >= 0 && int(notes.size()) >= endAfterNotes; }

    // Public so the fixture's observer can put its "judged" lines into the same log as the host's
    // calls.
    void Write(const std::string& line) { log.push_back(line); }
};

class ExerciseTest : public ::testing::Test {
protected:
    // Tests set performanceCount to choose the notes drawn, and read sleeps to see each pause the
    // exercise asked for.
    TFakeClock clock;
    FakeHost host;
    std::vector<TJudgedAnswer> judged;

    // The observer writes into the host's log, so its place among the
    // verdicts shows.
    void Observe(TExercise& e)
    {
        // The observer keeps each answer and also logs it, so a test can check it came before its
        // lamp or box.
        e.SetJudgedAnswerObserver([this](const TJudgedAnswer& a) {
            judged.push_back(a);
            host.Write("judged " + a.exercise.toStdString() + " " + std::to_string(a.asked) + " " +
                       std::to_string(a.answered) + (a.correct ? " correct " : " wrong ") + InputName(a.input) +
                       " octave " + std::to_string(a.octave));
        });
    }

    // How many lines of the log start with `start`.
    int Count(const std::string& start) const
    {
        // rfind(start, 0) only matches at position 0, so this is a prefix test: "lamp " matches
        // "lamp 0 right" but not "lamps cleared", thanks to the space.
        return int(std::count_if(host.log.begin(), host.log.end(),
                                 [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }
};

// --- Notes

class NotesExerciseTest : public ExerciseTest {
protected:
    // Declared here, after the base's host, so the host is already constructed when the exercise
    // is built from it.
    TNotesExercise notes{host};

    void SetUp() override { Observe(notes); }

    void Start(std::int64_t seed)
    {
        clock.performanceCount = seed;
        notes.Start();
    }
};

// Each row varies count, octave and pause: one note, three in octave 0, and ten in octave 8 with
// long pauses.
TEST_F(NotesExerciseTest, PlaysTheSequenceInTheCurrentOctaveWithThePauseBetweenNotes)
{
    struct Row {
        int count, octave, pauseSetting;
    } rows[] = {{1, 4, 100}, {3, 0, 10}, {10, 8, 500}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        // Reassigning the same host object wipes its log, notes and settings between rows. The
        // clock is not reset this way, so its sleeps are cleared by hand.
        host = FakeHost{};
        clock.sleeps.clear();
        host.noteCount = r.count;
        host.octave = r.octave;
        host.pauseSetting = r.pauseSetting;
        Start(7);

        ASSERT_EQ(int(notes.Targets().size()), r.count);
        // Starting first disables the start button, then sets the status, then plays one note per
        // target.
        std::vector<std::string> expected{"start off", "status Запущено упражнение \"ноты\""};
        for (int t : notes.Targets()) {
            EXPECT_GE(t, 0);
            EXPECT_LT(t, 12);
            // The note sent is 12 * octave + target: octave 8 with target 11 gives 107, and octave
            // 0 sends the target itself.
            expected.push_back("note " + std::to_string(12 * r.octave + t));
        }
        EXPECT_EQ(host.log, expected);
        // There is one pause per note, the last note included: ten notes at setting 500 give ten
        // sleeps of 5000.
        EXPECT_EQ(clock.sleeps, std::vector<unsigned>(std::size_t(r.count), unsigned(r.pauseSetting * 10)));
        EXPECT_TRUE(notes.Active());
        EXPECT_EQ(notes.AnswerIndex(), 0);
    }
}

TEST_F(NotesExerciseTest, EachAnswerIsReportedBeforeItsLampAndTheLastEndsWithTheBox)
{
    struct Row {
        const char* what;
        int count;
        int wrongAt;  // -1: every answer right
        const char* box;
    } rows[] = {
        {"one right", 1, -1, "box Угадано 1 из 1 | Результат"},
        {"three right", 3, -1, "box Вы угадали всю последовательность | Поздравляем!"},
        {"second wrong", 3, 1, "box Угадано 2 из 3 | Результат"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        host = FakeHost{};
        judged.clear();
        host.noteCount = r.count;
        Start(21);
        const std::vector<int> targets = notes.Targets();
        // Only the lines written while answering are compared.
        host.log.clear();

        std::vector<std::string> expected;
        for (int i = 0; i < r.count; ++i) {
            const int asked = targets[std::size_t(i)];
            // Adding 5 modulo 12 always gives a different pitch class, so the answer is surely
            // wrong: 9 becomes 2.
            const int answered = i == r.wrongAt ? (asked + 5) % 12 : asked;
            const TInput input = i % 2 ? TInput::Midi : TInput::Keyboard;
            notes.Answer(answered, input);
            const bool correct = i != r.wrongAt;
            // Judged notes are absolute, in the default octave 4, so both asked and answered are
            // 48 plus the pitch class.
            expected.push_back("judged notes " + std::to_string(48 + asked) + " " + std::to_string(48 + answered) +
                               (correct ? " correct " : " wrong ") + InputName(input) + " octave 4");
            expected.push_back("lamp " + std::to_string(i) + (correct ? " right" : " wrong"));
        }
        // After the last lamp come the box, clearing, status and the re-enabled button. Only a
        // fully right run of more than one note gets the congratulation; "one right" still gets
        // the count box.
        expected.insert(expected.end(), {r.box, "lamps cleared", "status Упражнение \"ноты\" закончено", "start on"});
        EXPECT_EQ(host.log, expected);
        EXPECT_EQ(judged.size(), std::size_t(r.count));
        EXPECT_FALSE(notes.Active());
    }
}

TEST_F(NotesExerciseTest, AnswersOutsideAQuestionAreNotJudged)
{
    // Before any start, from inside the result box's loop, after the box.
    notes.Answer(0, TInput::Mouse);
    host.noteCount = 1;
    Start(3);
    const int target = notes.Targets()[0];
    // This answer comes from inside the result box, so by then the exercise must already treat the
    // question as over.
    host.onBox = [&] { notes.Answer(target, TInput::Midi); };
    notes.Answer(target, TInput::Keyboard);
    host.onBox = nullptr;
    // This answer comes after the box has closed, and must be ignored as well.
    notes.Answer(target, TInput::Mouse);
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].input, TInput::Keyboard);
    EXPECT_EQ(Count("lamp "), 1);
    EXPECT_EQ(Count("box "), 1);
    EXPECT_EQ(Count("start on"), 1);
}

TEST_F(NotesExerciseTest, AProgramEndingDuringThePlaybackPlaysNoMoreNotes)
{
    struct Row {
        int endAfter;
        std::size_t played;
    } rows[] = {{0, 0}, {1, 1}, {4, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.endAfter);
        host = FakeHost{};
        host.noteCount = 10;
        host.endAfterNotes = r.endAfter;
        Start(9);
        EXPECT_EQ(host.notes.size(), r.played);
    }
}

// --- Intervals

class IntervalsExerciseTest : public ExerciseTest {
protected:
    TIntervalsExercise intervals{host};

    void SetUp() override { Observe(intervals); }

    // Starts a question drawn from seed; the dialog, while open, plays the
    // pair and answers what `answer` does.
    void Ask(std::int64_t seed, const std::function<void()>& answer)
    {
        clock.performanceCount = seed;
        // The answer is captured by value because onAsk outlives this call. Start reaches it
        // through AskInterval.
        host.onAsk = [this, answer] {
            intervals.PlayQuestion();
            answer();
        };
        intervals.Start();
    }
};

TEST_F(IntervalsExerciseTest, TheDistanceIsReportedBeforeTheBoxAndTheQuestionEnds)
{
    // Seed 21 draws СОЛЬ then ФА: two semitones down.
    struct Row {
        int answer;
        const char* box;
    } rows[] = {{2, "box Правильно! | "}, {1, "box Не правильно... | "}, {4, "box Не правильно... | "}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        host = FakeHost{};
        judged.clear();
        clock.sleeps.clear();
        // Octave 5 and pause 30 show up in the output: СОЛЬ is 67, ФА is 65, and the pause is 300.
        host.octave = 5;
        host.pauseSetting = 30;
        Ask(21, [&] { intervals.AnswerDistance(r.answer); });
        const bool correct = r.answer == 2;
        // The judgement and box both fall between "ask" and "asked", that is, while the dialog is
        // up. The distance is 2 even though the pair goes down.
        EXPECT_EQ(host.log, (std::vector<std::string>{
                                "start off", "status Запущено упражнение \"интервалы\"", "ask", "note 67", "note 65",
                                "judged intervals 2 " + std::to_string(r.answer) + (correct ? " correct" : " wrong") +
                                    " mouse octave 5",
                                r.box, "asked", "status Упражнение \"интервалы\" Закончено", "start on"}));
        // The two notes of a pair are separated by a single pause.
        EXPECT_EQ(clock.sleeps, std::vector<unsigned>{300});
        ASSERT_EQ(judged.size(), 1u);
        // Distance answers are always reported as mouse input, with the host's octave.
        EXPECT_EQ(judged[0], (TJudgedAnswer{QStringLiteral("intervals"), 2, r.answer, correct, TInput::Mouse, 5}));
        EXPECT_FALSE(intervals.Asking());
    }
}

TEST_F(IntervalsExerciseTest, OneAnswerPerQuestionAndNoneOutsideOne)
{
    intervals.AnswerDistance(2);
    // Ask's wrapper has already played the pair once, so this replay plays it a second time. The
    // first answer counts even though it is wrong, and the second is ignored.
    Ask(21, [&] {
        intervals.PlayQuestion();
        intervals.AnswerDistance(3);
        intervals.AnswerDistance(2);
    });
    intervals.AnswerDistance(2);
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].answered, 3);
    EXPECT_EQ(Count("box "), 1);
    // The replay played the pair again.
    EXPECT_EQ(host.notes, (std::vector<int>{55, 53, 55, 53}));
}

TEST_F(IntervalsExerciseTest, AProgramEndingBetweenTheNotesPlaysNoSecondNote)
{
    // The first note plays, Ending then turns true, and the second note of the pair is skipped.
    host.endAfterNotes = 1;
    Ask(21, [] {});
    EXPECT_EQ(host.notes, std::vector<int>{55});
}

TEST_F(IntervalsExerciseTest, ADialogThatFailsLeavesTheStartButtonUsable)
{
    clock.performanceCount = 21;
    host.onAsk = [] { throw std::runtime_error("dialog"); };
    EXPECT_THROW(intervals.Start(), std::runtime_error);
    EXPECT_EQ(host.log.back(), "start on");
    EXPECT_FALSE(intervals.Asking());
    intervals.AnswerDistance(2);
    EXPECT_TRUE(judged.empty());
}

TEST_F(IntervalsExerciseTest, KeysAnswerNoIntervalQuestion)
{
    // Only AnswerDistance judges an interval question; a note answer through Answer is ignored.
    Ask(21, [&] { intervals.Answer(2, TInput::Keyboard); });
    EXPECT_TRUE(judged.empty());
}

}  // namespace

TEST_F(ExerciseTest, ResponseTimesCountFromTheEndOfThePlaybackOrThePreviousAnswer)
{
    host.noteCount = 2;
    TNotesExercise notes{host};
    Observe(notes);
    clock.performanceCount = 5;
    notes.Start();
    // The count starts at the end of the playback, so the playback's own sleeps are not counted:
    // 700 is the first time, then 250 since the previous answer.
    clock.Advance(700);
    notes.Answer(0, TInput::Keyboard);
    clock.Advance(250);
    notes.Answer(0, TInput::Keyboard);

    TIntervalsExercise intervals{host};
    Observe(intervals);
    host.onAsk = [&] {
        intervals.PlayQuestion();
        // These 4000 are dropped because the replay restarts the count; only the 900 after it is
        // reported.
        clock.Advance(4000);
        // A replay starts the count again.
        intervals.PlayQuestion();
        clock.Advance(900);
        intervals.AnswerDistance(1);
    };
    intervals.Start();

    std::vector<int> times;
    for (const TJudgedAnswer& a : judged)
        times.push_back(a.responseMs);
    EXPECT_EQ(times, (std::vector<int>{700, 250, 900}));
}
