#pragma once

// The statistics window's charts, drawn on our canvas, and the line of text
// that says what each shows (for screen readers). Pure functions of the
// figures, so pictures and texts are tested without a window.

#include "app/history/HistoryStatistics.h"
#include "platform/graphics/Canvas.h"

#include <QString>

#include <vector>

// The exercise names the history stores, with their captions.
struct TStatsExercise {
    QString name;
    QString caption;
};
const std::vector<TStatsExercise>& StatsExercises();

// The caption of an item: a note name ("ДО #") or a distance ("3 полутона").
QString StatsItemName(const QString& exercise, int item);

// The plotting area inside a chart's bounds (room for its title and scale).
TRect ChartPlotRect(const TRect& bounds);
// The bar of item index (of count) for an accuracy 0..1 in a plot area.
TRect ChartBarRect(const TRect& plot, int index, int count, double accuracy);

void DrawDayChart(TCanvas& c, const TRect& bounds, const std::vector<TDayAccuracy>& days);
void DrawItemChart(TCanvas& c, const TRect& bounds, const QString& exercise, const std::vector<TItemAccuracy>& items);
void DrawConfusionChart(TCanvas& c, const TRect& bounds, const TConfusion& confusion);

// Colours a chart uses, for pixel probes.
inline constexpr TColor kChartBackground = clWindow;
inline constexpr TColor kChartInk = clNavy;

QString TotalsSummary(const THistoryStatistics& s);
QString DaySummary(const std::vector<TDayAccuracy>& days);
QString ItemSummary(const QString& exercise, const std::vector<TItemAccuracy>& items);
QString ConfusionSummary(const TConfusion& confusion);
// The sentence an empty chart area shows instead of empty axes.
QString EmptySentence(const THistoryStatistics& s);
