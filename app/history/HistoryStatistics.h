#pragma once

// The figures behind the statistics window's charts, computed from the
// answers of one exercise over one period; plain functions, no window.

#include "app/history/HistoryDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

enum class TStatsPeriod { Week, Month, All };

struct TDayAccuracy {
    // A day of the user's time zone.
    QDate day;
    int answers = 0;
    int correct = 0;
};

struct TItemAccuracy {
    int item = 0;  // notes: pitch class 0 (ДО) .. 11 (СИ); intervals: 1 .. 4
    int answers = 0;
    int correct = 0;
};

// Intervals: counts[asked - 1][answered - 1] for the distances 1..4.
struct TConfusion {
    std::array<std::array<int, 4>, 4> counts{};
    int Max() const;
};

struct THistoryStatistics {
    int answers = 0;
    int correct = 0;
    int medianResponseMs = 0;
    std::vector<TDayAccuracy> days;
    std::vector<TItemAccuracy> items;
    TConfusion confusion;
    // Whether the whole history (every exercise, every period) is empty.
    bool historyEmpty = true;
};

// The first moment of a period ending at nowLocal: the local midnight 6 (or
// 29) days before today; the beginning of time for All.
qint64 PeriodStartMs(TStatsPeriod period, const QDateTime& now);

// The answers by local day, oldest first; only days with answers. facts are
// in time order.
std::vector<TDayAccuracy> AccuracyPerDay(const std::vector<TAnswerFact>& facts);
// Notes: the 12 pitch classes of the asked note; intervals: the distances
// 1-4. Every item is listed, answered or not.
std::vector<TItemAccuracy> AccuracyPerItem(const std::vector<TAnswerFact>& facts, const QString& exercise);
TConfusion ConfusionMatrix(const std::vector<TAnswerFact>& facts);
// The middle response time (the mean of the middle two for an even count);
// 0 for none.
int MedianResponseMs(const std::vector<TAnswerFact>& facts);

THistoryStatistics ComputeStatistics(const std::vector<TAnswerFact>& facts, const QString& exercise);
// Reads the answers of one exercise and period from an open database and
// computes every figure.
THistoryStatistics LoadStatistics(const THistoryDatabase& db, const QString& exercise, TStatsPeriod period,
                                  const QDateTime& now);
