/*
 * Draws the three statistics charts on a TCanvas and writes the matching one-line summaries. Each
 * Draw function first paints the face and title, then places its plot with ChartPlotRect, so all
 * charts share one layout: scale labels on the left, a title band on top, a label band below.
 * Heights map 0..100 % onto the plot's height minus one, with 0 % on the row above Bottom.
 */
#include "app/stats/StatsCharts.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kSans = QStringLiteral("MS Sans Serif");
constexpr int kTitleHeight = 20;
constexpr int kScaleWidth = 40;
constexpr int kLabelHeight = 18;

// Rounds to the nearest whole percent: 2 of 3 is 66.67, giving 67; no answers gives 0 rather than
// dividing by zero.
int Percent(int correct, int answers) { return answers ? int(std::lround(100.0 * correct / answers)) : 0; }

QString PercentText(int correct, int answers) { return QStringLiteral("%1 %").arg(Percent(correct, answers)); }

void PrepareFace(TCanvas& c, const TRect& bounds)
{
    c.Brush().Color = kChartBackground;
    c.Brush().Style = bsSolid;
    c.FillRect(bounds);
    c.Brush().Color = clBtnShadow;
    c.FrameRect(bounds);
    c.Font().SetName(kSans);
    c.Font().SetHeight(-11);
    c.Font().SetStyle(0);
    c.Font().SetColor(clWindowText);
    c.SetBkMode(bkTransparent);
}

void Title(TCanvas& c, const TRect& bounds, const QString& text)
{
    TRect r{bounds.Left + 6, bounds.Top + 3, bounds.Right - 6, bounds.Top + kTitleHeight};
    c.Font().SetStyle(fsBold);
    c.DrawText(text, r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    c.Font().SetStyle(0);
}

void Label(TCanvas& c, TRect r, const QString& text, unsigned align)
{
    // DT_NOCLIP lets a label run past its rectangle rather than be cut.
    c.DrawText(text, r, align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

// The percent scale at 0, 50 and 100 with light grid lines across the plot.
void Scale(TCanvas& c, const TRect& plot)
{
    for (int pct : {0, 50, 100}) {
        // Worked: with a plot 101 pixels high, 0 % lies at Bottom-1, 50 % 50 pixels above it and
        // 100 % 100 pixels above it.
        const int y = plot.Bottom - 1 - (plot.Height() - 1) * pct / 100;
        c.Pen().Color = pct ? clSilver : clGray;
        c.Pen().Style = psSolid;
        c.Pen().Width = 1;
        c.MoveTo(plot.Left, y);
        c.LineTo(plot.Right, y);
        Label(c, {plot.Left - kScaleWidth, y - 8, plot.Left - 4, y + 8}, QStringLiteral("%1 %").arg(pct), DT_RIGHT);
    }
}

}  // namespace

const std::vector<TStatsExercise>& StatsExercises()
{
    // The name is the value stored with each selector item and compared against "intervals" by the
    // charts; the caption is what the list shows.
    static const std::vector<TStatsExercise> list = {
        {QStringLiteral("notes"), QStringLiteral("Упражнение \"ноты\"")},
        {QStringLiteral("intervals"), QStringLiteral("Упражнение \"интервалы\"")},
    };
    return list;
}

QString StatsItemName(const QString& exercise, int item)
{
    static const char* const notes[12] = {"ДО",   "ДО #", "РЕ",     "РЕ #", "МИ",   "ФА",
                                          "ФА #", "СОЛЬ", "СОЛЬ #", "ЛЯ",   "ЛЯ #", "СИ"};
    // Notes are named by pitch class, negative items folded as in AccuracyPerItem; interval 1
    // takes the singular word, the others the plural form.
    if (exercise == QLatin1String("intervals"))
        return item == 1 ? QStringLiteral("1 полутон") : QStringLiteral("%1 полутона").arg(item);
    return QString::fromUtf8(notes[((item % 12) + 12) % 12]);
}

TRect ChartPlotRect(const TRect& bounds)
{
    // Leaves room for the scale labels on the left, the title above and the day or item labels
    // below.
    return {bounds.Left + kScaleWidth + 6, bounds.Top + kTitleHeight + 8, bounds.Right - 12,
            bounds.Bottom - kLabelHeight - 4};
}

TRect ChartBarRect(const TRect& plot, int index, int count, double accuracy)
{
    // Slots come from integer division of the whole width, so they tile the plot without gaps;
    // worked: width 120 and 12 items give 10-pixel slots, a 1-pixel gap on each side and bars 8
    // wide, and accuracy 0.5 on a plot 101 high gives height 50.
    const int left = plot.Left + plot.Width() * index / count;
    const int right = plot.Left + plot.Width() * (index + 1) / count;
    const int gap = std::max(1, (right - left) / 6);
    const int height = int(std::lround(std::clamp(accuracy, 0.0, 1.0) * (plot.Height() - 1)));
    return {left + gap, plot.Bottom - 1 - height, right - gap, plot.Bottom - 1};
}

void DrawDayChart(TCanvas& c, const TRect& bounds, const std::vector<TDayAccuracy>& days)
{
    PrepareFace(c, bounds);
    Title(c, bounds, QStringLiteral("Точность по дням"));
    const TRect plot = ChartPlotRect(bounds);
    Scale(c, plot);
    if (days.empty())
        return;
    std::vector<TPoint> points;
    const int n = int(days.size());
    for (int i = 0; i < n; ++i) {
        // A single day stands in the middle; otherwise the first day sits at the left edge and the
        // last at Right-1.
        const int x = n == 1 ? plot.Left + plot.Width() / 2 : plot.Left + (plot.Width() - 1) * i / (n - 1);
        const int y = plot.Bottom - 1 - (plot.Height() - 1) * Percent(days[i].correct, days[i].answers) / 100;
        points.push_back({x, y});
    }
    c.Pen().Color = kChartInk;
    c.Pen().Width = 2;
    c.Polyline(points);
    c.Pen().Width = 1;
    c.Brush().Color = kChartInk;
    for (const TPoint& p : points)
        c.FillRect({p.x - 2, p.y - 2, p.x + 3, p.y + 3});
    const auto dayText = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM")); };
    Label(c, {plot.Left, plot.Bottom + 2, plot.Left + 60, plot.Bottom + kLabelHeight}, dayText(days.front().day),
          DT_LEFT);
    // With one day only one date label is drawn, since both would name the same day.
    if (n > 1)
        Label(c, {plot.Right - 60, plot.Bottom + 2, plot.Right, plot.Bottom + kLabelHeight}, dayText(days.back().day),
              DT_RIGHT);
}

void DrawItemChart(TCanvas& c, const TRect& bounds, const QString& exercise, const std::vector<TItemAccuracy>& items)
{
    PrepareFace(c, bounds);
    Title(c, bounds,
          exercise == QLatin1String("intervals") ? QStringLiteral("Точность по интервалам")
                                                 : QStringLiteral("Точность по нотам"));
    const TRect plot = ChartPlotRect(bounds);
    Scale(c, plot);
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const TItemAccuracy& item = items[i];
        const TRect bar = ChartBarRect(plot, i, n, item.answers ? double(item.correct) / item.answers : 0.0);
        // Unanswered items get only their label; an answered item at 0 % gets a bar of zero
        // height.
        if (item.answers) {
            c.Brush().Color = kChartInk;
            c.FillRect(bar);
        }
        Label(c, {bar.Left - 8, plot.Bottom + 2, bar.Right + 8, plot.Bottom + kLabelHeight},
              StatsItemName(exercise, item.item), DT_CENTER);
    }
}

void DrawConfusionChart(TCanvas& c, const TRect& bounds, const TConfusion& confusion)
{
    PrepareFace(c, bounds);
    Title(c, bounds, QStringLiteral("Задано × отвечено"));
    const TRect plot = ChartPlotRect(bounds);
    // The grid side is rounded down to a multiple of 4, at least 4, so the four cells are equal: a
    // plot 150 by 130 gives 128 and cells of 32.
    const int size = std::max(4, std::min(plot.Width(), plot.Height()) / 4 * 4);
    const int cell = size / 4;
    // At least 1, so an all-zero matrix does not divide by zero and every cell stays white.
    const int max = std::max(1, confusion.Max());
    for (int a = 0; a < 4; ++a) {
        // Rows are the asked distance, labelled on the left; columns the answered one, labelled
        // below the grid.
        Label(c, {plot.Left - 24, plot.Top + a * cell, plot.Left - 4, plot.Top + (a + 1) * cell},
              QString::number(a + 1), DT_RIGHT);
        Label(c, {plot.Left + a * cell, plot.Top + size + 2, plot.Left + (a + 1) * cell, plot.Top + size + 16},
              QString::number(a + 1), DT_CENTER);
        for (int b = 0; b < 4; ++b) {
            const int count = confusion.counts[a][b];
            // From white to navy as the count grows.
            const int shade = 255 - 255 * count / max;
            const TRect r{plot.Left + b * cell, plot.Top + a * cell, plot.Left + (b + 1) * cell,
                          plot.Top + (a + 1) * cell};
            // Worked: a count equal to the maximum gives shade 0 and RGB(0, 0, 128); a count of 0
            // gives 255, 255, 255.
            c.Brush().Color = RGB(shade, shade, 128 + shade / 2);
            c.FillRect(r);
            c.Brush().Color = clBtnShadow;
            c.FrameRect(r);
            // White digits once the shade drops below 128, about where the count passes half the
            // maximum.
            c.Font().SetColor(shade < 128 ? clWhite : clWindowText);
            Label(c, r, QString::number(count), DT_CENTER);
            c.Font().SetColor(clWindowText);
        }
    }
}

QString TotalsSummary(const THistoryStatistics& s)
{
    return QStringLiteral("Ответов: %1, верных: %2. Медиана времени ответа: %3 мс.")
        .arg(s.answers)
        .arg(PercentText(s.correct, s.answers))
        .arg(s.medianResponseMs);
}

QString DaySummary(const std::vector<TDayAccuracy>& days)
{
    if (days.empty())
        return QStringLiteral("Точность по дням: ответов нет.");
    int lo = 100, hi = 0;
    for (const TDayAccuracy& d : days) {
        lo = std::min(lo, Percent(d.correct, d.answers));
        hi = std::max(hi, Percent(d.correct, d.answers));
    }
    return QStringLiteral("Точность по дням: дней с ответами %1, от %2 % до %3 %, %4: %5.")
        .arg(days.size())
        .arg(lo)
        .arg(hi)
        .arg(days.back().day.toString(QStringLiteral("dd.MM.yyyy")),
             PercentText(days.back().correct, days.back().answers));
}

QString ItemSummary(const QString& exercise, const std::vector<TItemAccuracy>& items)
{
    QStringList parts;
    for (const TItemAccuracy& item : items)
        parts << StatsItemName(exercise, item.item) + QStringLiteral(" ") +
                     (item.answers ? PercentText(item.correct, item.answers) : QStringLiteral("нет ответов"));
    const QString title = exercise == QLatin1String("intervals") ? QStringLiteral("Точность по интервалам")
                                                                 : QStringLiteral("Точность по нотам");
    return title + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString ConfusionSummary(const TConfusion& confusion)
{
    QStringList parts;
    for (int a = 0; a < 4; ++a) {
        QStringList answers;
        // Only nonzero answers are named and a row with none is left out; an all-zero matrix gives
        // the no-answers phrase.
        for (int b = 0; b < 4; ++b)
            if (confusion.counts[a][b])
                answers << QStringLiteral("%1 — %2 раз").arg(b + 1).arg(confusion.counts[a][b]);
        if (!answers.isEmpty())
            parts << QStringLiteral("задано %1: ответ %2").arg(a + 1).arg(answers.join(QStringLiteral(", ")));
    }
    return QStringLiteral("Задано × отвечено: ") +
           (parts.isEmpty() ? QStringLiteral("ответов нет") : parts.join(QStringLiteral("; "))) + QLatin1Char('.');
}

QString EmptySentence(const THistoryStatistics& s)
{
    // The empty-history sentence is checked first; an empty result means there is something to
    // chart, which the window takes as its cue to show the charts.
    if (s.historyEmpty)
        return QStringLiteral("История ответов пока пуста: ответьте в упражнении, и здесь появятся графики.");
    if (!s.answers)
        return QStringLiteral("За выбранный период в этом упражнении ответов нет.");
    return {};
}
