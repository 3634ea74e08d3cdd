// Clock, random numbers, and the run-time helpers' texts.
#include "platform/runtime/Clock.h"
#include "platform/runtime/SysUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

// Each call steps RandSeed and maps it into 0..n-1, so fixing the seed fixes the whole sequence,
// even with the ranges 12 and 5 mixed.
TEST(Random, FixedSeedGivesTheKnownSequence)
{
    // Values worked out by hand from the generator's definition.
    RandSeed = 12345;
    std::vector<int> got;
    for (int n : {12, 5, 12, 12, 5, 12, 5, 5, 12, 12})
        got.push_back(Random(n));
    EXPECT_EQ(got, (std::vector<int>{4, 1, 0, 6, 3, 4, 2, 0, 0, 11}));

    RandSeed = 0xDEADBEEF;
    got.clear();
    for (int i = 0; i < 8; ++i)
        got.push_back(Random(12));
    EXPECT_EQ(got, (std::vector<int>{4, 2, 7, 6, 11, 9, 5, 9}));
    // The seed after eight steps is checked as well, which pins down the stepping itself and not
    // only the reduced values.
    EXPECT_EQ(RandSeed, 0xCD725887u);
}

TEST(Random, StaysInRangeAndStepsTheSeedEvenForNoRange)
{
    RandSeed = 1;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random(5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
    }
    const std::uint32_t before = RandSeed;
    // For n of 0 or below the result is 0, but the seed still advances, so such calls still count
    // as steps of the sequence.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-3), 0);
    EXPECT_NE(RandSeed, before);
}

TEST(Randomize, SeedsFromTheCounterOrElseTheTickCount)
{
    // TFakeClock replaces the clock for as long as it lives; these tests read it through
    // Randomize, GetTickCount and Sleep.
    TFakeClock clock;
    clock.performanceCount = 0x123456789LL;
    Randomize();
    // With a performance counter, the seed is the counter's low 32 bits: 0x123456789 keeps
    // 0x23456789.
    EXPECT_EQ(RandSeed, 0x23456789u);

    clock.hasPerformanceCounter = false;
    clock.Advance(4242);
    Randomize();
    // Without a counter the seed is the tick count, 4242 after the advance.
    EXPECT_EQ(RandSeed, 4242u);
}

TEST(FakeClock, RecordsSleepsAndMovesItsTime)
{
    TFakeClock clock;
    const std::uint32_t start = GetTickCount();
    // On the fake clock, Sleep records its length and moves the tick count by it: 1000 + 100 =
    // 1100.
    Sleep(1000);
    Sleep(100);
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{1000, 100}));
    EXPECT_EQ(GetTickCount() - start, 1100u);
}

TEST(FakeClock, RestoresTheClockBeforeIt)
{
    // Fake clocks nest, and each one restores the clock that was active when it was made.
    IClock* outer = &Clock();
    {
        TFakeClock a;
        {
            TFakeClock b;
            EXPECT_EQ(&Clock(), &b);
        }
        EXPECT_EQ(&Clock(), &a);
    }
    EXPECT_EQ(&Clock(), outer);
}

TEST(FileOpenError, NamesTheFileAndTheSystemsReasonWithoutTrailingDots)
{
    const EFOpenError e = FileOpenError(QStringLiteral("/x/note.txt"), ENOENT);
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"/x/note.txt\". No such file or directory"));
    const QString reason = SysErrorMessage(EISDIR);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(reason.endsWith(QLatin1Char('.')));
    EXPECT_FALSE(reason.endsWith(QLatin1Char(' ')));
}

TEST(StrToInt, ConvertsIntegersAndRejectsEverythingElse)
{
    const struct {
        const char* text;
        int value;
    } good[] = {
        {"1", 1},
        {"4", 4},
        {"  12", 12},
        {"-7", -7},
        {"+3", 3},
        {"$1F", 31},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
    };
    // Leading spaces, a sign and a "$" hex prefix are accepted; hex is read as 32 bits, so
    // $FFFFFFFF gives -1.
    for (const auto& c : good)
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value) << c.text;

    // Everything else, including trailing spaces, values outside the int range and empty input,
    // makes StrToInt throw EConvertError and makes StrToIntDef return its default.
    for (const char* bad : {"", " ", "-", "$", "1 ", "1x", "2147483648", "-2147483649", "$100000000", "один", "1.0"}) {
        EXPECT_THROW(StrToInt(QString::fromUtf8(bad)), EConvertError) << bad;
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(bad), -99), -99) << bad;
    }
    try {
        StrToInt(QStringLiteral("x"));
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a valid integer value"));
    }
}

TEST(MemoCapacity, HasItsText)
{
    EXPECT_EQ(MemoCapacityError().Message(), QStringLiteral("Text exceeds memo capacity"));
}
