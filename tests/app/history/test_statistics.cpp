/*
 * Checks the functions that turn answer facts into statistics: accuracy per local day, accuracy
 * per item, a matrix of asked against answered, and the median response time. It also checks
 * LoadStatistics, which reads these figures from a history file for one exercise and one period.
 * The pure functions get hand-built facts. The last test writes rows through the history fixture,
 * calls Settle, and reopens the file read-only. TZone pins the local zone, so day boundaries fall
 * at a known midnight.
 */
#include "tests/app/history/HistoryFixture.h"

#include "app/history/HistoryStatistics.h"

#include <ctime>

using namespace history_fixture;

namespace {

// A time zone for the length of a test.
class TZone {
public:
    // Saves both the old TZ bytes and whether TZ was set at all. This lets the destructor tell an
    // unset variable from a set one. tzset makes the C library reread TZ, so later local-time
    // conversions use the new zone.
    explicit TZone(const char* tz) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        ::tzset();
    }
    ~TZone()
    {
        // Puts the environment back as it was: a variable that was unset before is unset again
        // rather than set to the saved bytes. tzset runs again so the process's local time returns
        // to the old zone.
        had_ ? qputenv("TZ", old_) : qunsetenv("TZ");
        ::tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

// Builds the timestamp from a UTC wall-clock time, so where a fact falls does not depend on the
// machine's own zone.
qint64 Utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

TAnswerFact Fact(qint64 ms, int asked, int answered, int responseMs = 500)
{
    // A fact counts as correct exactly when the asked and answered values are equal. The response
    // time defaults to 500 ms.
    return {ms, asked, answered, asked == answered, responseMs};
}

}  // namespace

TEST(Statistics, AccuracyPerDayFollowsTheLocalMidnight)
{
    // Moscow is UTC+3 all year: 20:59Z is still the 11th there, 21:01Z the 12th.
    TZone zone("Europe/Moscow");
    const std::vector<TAnswerFact> facts = {
        Fact(Utc(2026, 12, 11, 8, 0), 3, 3),  Fact(Utc(2026, 12, 11, 20, 59), 3, 2),
        Fact(Utc(2026, 12, 11, 21, 1), 2, 2), Fact(Utc(2026, 12, 12, 20, 0), 2, 2),
        Fact(Utc(2026, 12, 14, 9, 0), 1, 4),
    };
    // Traced: 08:00Z and 20:59Z are both on the 11th in Moscow, so that day has 2 answers and 1
    // correct (3/3 right, 3/2 wrong). 21:01Z is 00:01 on the 12th. The 13th has no facts and is
    // absent, so only dates with answers are listed.
    const std::vector<TDayAccuracy> days = AccuracyPerDay(facts);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].day, QDate(2026, 12, 11));
    EXPECT_EQ(days[0].answers, 2);
    EXPECT_EQ(days[0].correct, 1);
    EXPECT_EQ(days[1].day, QDate(2026, 12, 12));
    EXPECT_EQ(days[1].answers, 2);
    EXPECT_EQ(days[1].correct, 2);
    EXPECT_EQ(days[2].day, QDate(2026, 12, 14));
    EXPECT_EQ(days[2].correct, 0);
}

TEST(Statistics, AccuracyPerItem)
{
    // The expectations place the notes items by asked value modulo 12: 48 and 60 go to index 0, 61
    // to index 1, 3 to index 3 and 7 to index 7. For intervals, only asked values 1 to 4 count, at
    // index value minus 1.
    const std::vector<TAnswerFact> facts = {Fact(0, 48, 48), Fact(0, 60, 61), Fact(0, 61, 61),
                                            Fact(0, 3, 3),   Fact(0, 3, 4),   Fact(0, 7, 7)};
    const std::vector<TItemAccuracy> notes = AccuracyPerItem(facts, QStringLiteral("notes"));
    ASSERT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes[0].answers, 2);  // 48 and 60 are both ДО
    EXPECT_EQ(notes[0].correct, 1);
    EXPECT_EQ(notes[1].answers, 1);
    EXPECT_EQ(notes[3].answers, 2);
    EXPECT_EQ(notes[7].answers, 1);
    const std::vector<TItemAccuracy> intervals = AccuracyPerItem(facts, QStringLiteral("intervals"));
    ASSERT_EQ(intervals.size(), 4u);
    EXPECT_EQ(intervals[2].item, 3);
    EXPECT_EQ(intervals[2].answers, 2);
    EXPECT_EQ(intervals[2].correct, 1);
    EXPECT_EQ(intervals[0].answers + intervals[1].answers + intervals[3].answers, 0);  // 48, 60, 7: not distances
}

TEST(Statistics, ConfusionMatrixCountsAskedAgainstAnswered)
{
    // Cells are indexed [asked-1][answered-1]. The facts (5,1) and (2,0) fall outside the 4×4 grid
    // and are not counted, so 4 of the 6 facts land. Max is the largest cell: 2, from the two 1→2
    // answers.
    const std::vector<TAnswerFact> facts = {Fact(0, 1, 1), Fact(0, 1, 2), Fact(0, 1, 2),
                                            Fact(0, 4, 3), Fact(0, 5, 1), Fact(0, 2, 0)};
    const TConfusion m = ConfusionMatrix(facts);
    EXPECT_EQ(m.counts[0][0], 1);
    EXPECT_EQ(m.counts[0][1], 2);
    EXPECT_EQ(m.counts[3][2], 1);
    EXPECT_EQ(m.Max(), 2);
    int total = 0;
    for (const auto& row : m.counts)
        for (int c : row)
            total += c;
    EXPECT_EQ(total, 4);
}

TEST(Statistics, MedianResponse)
{
    // An odd count takes the middle of the sorted values: 100, 500, 900 gives 500. An even count
    // takes the mean of the two middle values: 300 and 700 give 500. No facts gives 0. The last
    // case needs two values near the top of int's range to combine to 2000000000.
    const std::pair<std::vector<int>, int> cases[] = {
        {{}, 0},
        {{700}, 700},
        {{900, 100, 500}, 500},
        {{100, 900, 300, 700}, 500},
        {{2000000000, 2000000000}, 2000000000},
    };
    for (const auto& [times, median] : cases) {
        std::vector<TAnswerFact> facts;
        for (int t : times)
            facts.push_back(Fact(0, 1, 1, t));
        // Streaming the size names the failing case in the test output.
        EXPECT_EQ(MedianResponseMs(facts), median) << times.size();
    }
}

TEST_F(HistoryTest, LoadStatisticsTakesTheExerciseAndPeriodFromTheFile)
{
    TZone zone("Europe/Moscow");
    const QDateTime now(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC);
    // The LL suffix keeps the product and every later multiple of a day in 64 bits.
    const qint64 day = 24 * 3600 * 1000LL;
    const qint64 t = now.toMSecsSinceEpoch();
    auto history = MakeHistory();
    history->Open(path);
    history->Record(Row(t - 40 * day, "intervals", "1", "1", true, "mouse", 100));
    history->Record(Row(t - 10 * day, "intervals", "2", "3", false, "mouse", 200));
    history->Record(Row(t - 2 * day, "intervals", "2", "2", true, "keyboard", 300));
    // Written later, judged earlier: the clock went back.
    history->Record(Row(t - 3 * day, "intervals", "4", "4", true, "keyboard", 400));
    history->Record(Row(t - 1 * day, "notes", "50", "50", true, "mouse", 900));
    Settle(*history);
    // A second, read-only connection reads what the writer has settled into the file.
    THistoryDatabase db;
    ASSERT_EQ(db.Open(path, THistoryAccess::ReadOnly).outcome, THistoryOpening::Opened);
    struct Case {
        TStatsPeriod period;
        int answers;
        int median;
        int days;
    } cases[] = {{TStatsPeriod::Week, 2, 350, 2}, {TStatsPeriod::Month, 3, 300, 3}, {TStatsPeriod::All, 4, 250, 4}};
    for (const Case& c : cases) {
        const THistoryStatistics s = LoadStatistics(db, QStringLiteral("intervals"), c.period, now);
        EXPECT_EQ(s.answers, c.answers) << int(c.period);
        EXPECT_EQ(s.medianResponseMs, c.median) << int(c.period);
        ASSERT_EQ(int(s.days.size()), c.days) << int(c.period);
        EXPECT_LT(s.days.front().day, s.days.back().day);
        EXPECT_FALSE(s.historyEmpty);
    }
    // An exercise with no rows gives 0 answers, yet historyEmpty stays false, because the file
    // holds rows of other exercises.
    EXPECT_EQ(LoadStatistics(db, QStringLiteral("voice"), TStatsPeriod::All, now).answers, 0);
    EXPECT_FALSE(LoadStatistics(db, QStringLiteral("voice"), TStatsPeriod::All, now).historyEmpty);
}
