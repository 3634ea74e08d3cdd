/*
 * Tests the statistics charts drawn into bitmaps, the one-line text summaries, and the statistics
 * window. The chart tests measure pixels. The plot area and bar rectangles come from ChartPlotRect
 * and ChartBarRect, and ink is found by exact comparison with kChartInk. The window tests build a
 * TStatisticsWindow on the fixture's history path, with a fixed clock and a recording note-key
 * hook. They then check what it shows, how it follows new rows, where typed letters go, and CSV
 * export.
 */
#include "tests/app/history/HistoryFixture.h"

#include "app/stats/ChartView.h"
#include "app/stats/StatisticsWindow.h"
#include "app/stats/StatsCharts.h"
#include "platform/graphics/Bitmap.h"

#include <QComboBox>
#include <QTest>

using namespace history_fixture;

namespace {

// The rows of a column that hold the chart's ink, top to bottom.
std::pair<int, int> InkSpan(const TBitmap& bmp, int x)
{
    // Both stay −1 when the column holds no ink. top keeps the first ink row and bottom moves to
    // the last, so gaps inside the span are not seen.
    int top = -1, bottom = -1;
    for (int y = 0; y < bmp.Height(); ++y)
        if (bmp.Pixel(x, y) == kChartInk) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return {top, bottom};
}

}  // namespace

// A bar's height is its accuracy's share of the plot: measured on the
// picture, against a full bar drawn in the same chart.
TEST(StatsCharts, BarHeightIsTheAccuracy)
{
    const TRect bounds{0, 0, 400, 240};
    // The first three items have 4 answers each with 4, 3 and 1 correct, so the expected shares
    // are 1.0, 0.75 and 0.25. The fourth item has no answers.
    const std::vector<TItemAccuracy> items = {{1, 4, 4}, {2, 4, 3}, {3, 4, 1}, {4, 0, 0}};
    TBitmap bmp(400, 240);
    DrawItemChart(bmp.Canvas(), bounds, QStringLiteral("intervals"), items);
    const TRect plot = ChartPlotRect(bounds);
    const auto centre = [&](int i) {
        const TRect b = ChartBarRect(plot, i, 4, 1);
        // The centre column of bar i of 4 is where InkSpan measures.
        return (b.Left + b.Right) / 2;
    };
    const auto [fullTop, fullBottom] = InkSpan(bmp, centre(0));
    const int full = fullBottom - fullTop + 1;
    // Needs a tall enough full bar for the one-pixel tolerance to matter: with 100 rows, a 0.25
    // share must be 25 ± 1 rows.
    ASSERT_GT(full, 100);
    const double shares[] = {1.0, 0.75, 0.25};
    for (int i = 1; i < 3; ++i) {
        const auto [top, bottom] = InkSpan(bmp, centre(i));
        // Bars share a baseline, so every bottom equals the full bar's bottom. Only the top moves
        // with the share: a full bar of 160 rows gives 120 and 40.
        EXPECT_EQ(bottom, fullBottom) << i;
        EXPECT_NEAR(bottom - top + 1, full * shares[i], 1.0) << i;
    }
    // No answers: no bar, not a bar of 0 %.
    EXPECT_EQ(InkSpan(bmp, centre(3)).first, -1);
}

TEST(StatsCharts, ConfusionCellsDarkenWithTheirCount)
{
    TConfusion m;
    m.counts[0][0] = 8;
    m.counts[0][1] = 2;
    TBitmap bmp(300, 260);
    const TRect bounds{0, 0, 300, 260};
    DrawConfusionChart(bmp.Canvas(), bounds, m);
    const TRect plot = ChartPlotRect(bounds);
    // The cell side is the smaller plot dimension divided by 4, for a 4×4 grid. Each sample is
    // taken 3 pixels inside the top-left corner of cell (row a, column b). Its red channel serves
    // as the lightness.
    const int cell = std::min(plot.Width(), plot.Height()) / 4;
    const auto shade = [&](int a, int b) {
        return qRed(bmp.Image().pixel(plot.Left + b * cell + 3, plot.Top + a * cell + 3));
    };
    // The cell with 8 is darker than the one with 2, which is darker than the empty cell (1,1).
    // The empty cell's red is 255, the lightest value.
    EXPECT_LT(shade(0, 0), shade(0, 1));
    EXPECT_LT(shade(0, 1), shade(1, 1));
    EXPECT_EQ(shade(1, 1), 255);
}

TEST(StatsCharts, SummariesSayTheFigures)
{
    THistoryStatistics s;
    s.answers = 4;
    s.correct = 3;
    s.medianResponseMs = 640;
    // Correct is given as a share of answers: 3 of 4 is 75 %.
    EXPECT_EQ(TotalsSummary(s), QStringLiteral("Ответов: 4, верных: 75 %. Медиана времени ответа: 640 мс."));
    // Two days with answers. The range runs from 1/4 = 25 % to 2/2 = 100 %, then the last day's
    // date and figure follow.
    EXPECT_EQ(DaySummary({{QDate(2026, 12, 10), 4, 1}, {QDate(2026, 12, 11), 2, 2}}),
              QStringLiteral("Точность по дням: дней с ответами 2, от 25 % до 100 %, 11.12.2026: 100 %."));
    EXPECT_EQ(ItemSummary(QStringLiteral("intervals"), {{1, 2, 1}, {2, 0, 0}}),
              QStringLiteral("Точность по интервалам: 1 полутон 50 %, 2 полутона нет ответов."));
    TConfusion m;
    m.counts[2][2] = 5;
    m.counts[2][3] = 1;
    // The labels are 1-based: counts[2][2] is read as "asked 3, answered 3", and counts[2][3] as
    // answer 4.
    EXPECT_EQ(ConfusionSummary(m), QStringLiteral("Задано × отвечено: задано 3: ответ 3 — 5 раз, 4 — 1 раз."));
    // Asked value 61 falls in the same class as index 1 of the notes items.
    EXPECT_EQ(StatsItemName(QStringLiteral("notes"), 61), QStringLiteral("ДО #"));
}

class StatsWindowTest : public HistoryTest {
protected:
    QString notesTyped;
    std::unique_ptr<TStatisticsWindow> window;

    void Open()
    {
        window = std::make_unique<TStatisticsWindow>(path);
        // Now is pinned to one hour after kSomeTime, so the rows the tests write at kSomeTime fall
        // inside any period.
        window->Now = [] { return QDateTime::fromMSecsSinceEpoch(kSomeTime + 3600000); };
        window->OnNoteKey = [this](QChar c) {
            // Takes only the letters of the two piano rows, in either case, and records them as
            // typed. The returned bool tells the window whether the hook took the key.
            if (!QStringLiteral("zsxdcvgbhnjm").contains(c.toLower()))
                return false;
            notesTyped += c;
            return true;
        };
        window->show();
    }
};

TEST_F(StatsWindowTest, EmptyHistorySaysSoInsteadOfAxes)
{
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Статистика"));
    EXPECT_EQ(window->size(), QSize(720, 520));
    ASSERT_EQ(window->SummaryLines().size(), 1);
    EXPECT_TRUE(window->SummaryLines()[0].startsWith(QStringLiteral("История ответов пока пуста")));
    // Showing an empty history must not create the history file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(StatsWindowTest, ShowsTheChosenExerciseAndFollowsNewAnswers)
{
    auto history = MakeHistory();
    history->Open(path);
    history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse", 400));
    history->Record(Row(kSomeTime, "intervals", "3", "2", false, "mouse", 900));
    Settle(*history);
    Open();
    EXPECT_EQ(window->Statistics().answers, 1);
    // Notes is the default exercise: 1 of the 2 rows. It gives three lines; the confusion line
    // appears only for intervals, which gives four.
    EXPECT_EQ(window->SummaryLines().size(), 3);  // totals, days, notes: no confusion matrix
    window->SetExercise(QStringLiteral("intervals"));
    EXPECT_EQ(window->Statistics().medianResponseMs, 900);
    EXPECT_EQ(window->SummaryLines().size(), 4);
    // Each recorded row refreshes the window. After Settle, the new 3→3 answer is counted and
    // shows up 0-based at counts[2][2].
    history->OnRecorded = [this] { window->Refresh(); };
    history->Record(Row(kSomeTime + 1000, "intervals", "3", "3", true, "keyboard", 100));
    Settle(*history);
    EXPECT_EQ(window->Statistics().answers, 2);
    EXPECT_EQ(window->Statistics().confusion.counts[2][2], 1);
}

TEST_F(StatsWindowTest, PianoLettersGoOnAndEscapeCloses)
{
    Open();
    QTest::keyClicks(window.get(), QStringLiteral("zq"));
    QWidget* selector = window->findChildren<QComboBox*>().value(0);
    ASSERT_NE(selector, nullptr);
    // Records the combo's index so the test can show that letters typed into it went to the hook
    // and did not move the selection.
    const int before = static_cast<QComboBox*>(selector)->currentIndex();
    QTest::keyClicks(selector, QStringLiteral("xM"));
    // 'q' is not a piano letter and is dropped. 'M' passes because the check lowers the case, and
    // it is kept as typed.
    EXPECT_EQ(notesTyped, QStringLiteral("zxM"));
    EXPECT_EQ(static_cast<QComboBox*>(selector)->currentIndex(), before);
    QTest::keyClick(selector, Qt::Key_Escape);
    // Escape typed in a child control closes the whole window.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StatsWindowTest, ExportWritesTheChosenFileAndSaysWhere)
{
    Open();
    const QString csv = dir.filePath(QStringLiteral("stats.csv"));
    QString offered = csv;
    window->ChooseExportFile = [&](QWidget*) { return offered; };
    // Export writes the chosen file even for an empty history, and the message names the path.
    window->ExportCsv();
    EXPECT_TRUE(QFileInfo::exists(csv));
    EXPECT_TRUE(window->Message().contains(csv));
    // A path inside a missing directory makes the export fail, and the message reports that.
    offered = dir.filePath(QStringLiteral("no/such.csv"));
    window->ExportCsv();
    EXPECT_TRUE(window->Message().startsWith(QStringLiteral("История не сохранена")));
}
