/*
 * Computes the statistics window's figures from a list of answer facts: LoadStatistics collects
 * one exercise's answers since the period's start, then ComputeStatistics derives totals, the
 * median, per-day and per-item accuracy and the interval confusion matrix, each by its own pass
 * over the same vector. Only LoadStatistics can tell an empty period from an empty history, by
 * asking the database whether it has any row.
 */
#include "app/history/HistoryStatistics.h"

#include <QTimeZone>

#include <algorithm>

namespace {

constexpr int kIntervalCount = 4;

bool IsInterval(int d) { return d >= 1 && d <= kIntervalCount; }

}  // namespace

int TConfusion::Max() const
{
    int m = 0;
    for (const auto& row : counts)
        for (int c : row)
            m = std::max(m, c);
    return m;
}

qint64 PeriodStartMs(TStatsPeriod period, const QDateTime& now)
{
    if (period == TStatsPeriod::All)
        return kAllTimeMs;
    // Six days back plus today makes seven calendar days, 29 back makes thirty; the start is local
    // midnight, so the period follows the user's calendar rather than a count of hours.
    const int back = period == TStatsPeriod::Week ? 6 : 29;
    return now.toLocalTime().date().addDays(-back).startOfDay().toMSecsSinceEpoch();
}

std::vector<TDayAccuracy> AccuracyPerDay(const std::vector<TAnswerFact>& facts)
{
    std::vector<TDayAccuracy> days;
    // Converting to local time is slow; one conversion per day, not per
    // answer: the day's bounds hold until an answer falls outside them.
    qint64 dayStart = 0, dayEnd = 0;
    for (const TAnswerFact& f : facts) {
        // A new local day is looked up only when an answer leaves the cached [dayStart, dayEnd)
        // range; with time-ordered facts, answers at 23:59 and 00:01 local land in two entries.
        if (days.empty() || f.timeMs < dayStart || f.timeMs >= dayEnd) {
            const QDate day = QDateTime::fromMSecsSinceEpoch(f.timeMs).toLocalTime().date();
            dayStart = day.startOfDay().toMSecsSinceEpoch();
            dayEnd = day.addDays(1).startOfDay().toMSecsSinceEpoch();
            if (days.empty() || days.back().day != day)
                days.push_back({day, 0, 0});
        }
        ++days.back().answers;
        days.back().correct += f.correct ? 1 : 0;
    }
    return days;
}

std::vector<TItemAccuracy> AccuracyPerItem(const std::vector<TAnswerFact>& facts, const QString& exercise)
{
    const bool intervals = exercise == QLatin1String("intervals");
    std::vector<TItemAccuracy> items;
    for (int i = 0; i < (intervals ? kIntervalCount : 12); ++i)
        items.push_back({intervals ? i + 1 : i, 0, 0});
    for (const TAnswerFact& f : facts) {
        if (intervals && !IsInterval(f.asked))
            continue;
        // Notes fold MIDI numbers to pitch classes, the double modulo keeping negatives in range:
        // 52 gives 4, -1 gives 11.
        TItemAccuracy& item = items[intervals ? f.asked - 1 : ((f.asked % 12) + 12) % 12];
        ++item.answers;
        item.correct += f.correct ? 1 : 0;
    }
    return items;
}

TConfusion ConfusionMatrix(const std::vector<TAnswerFact>& facts)
{
    TConfusion m;
    for (const TAnswerFact& f : facts)
        if (IsInterval(f.asked) && IsInterval(f.answered))
            ++m.counts[f.asked - 1][f.answered - 1];
    return m;
}

int MedianResponseMs(const std::vector<TAnswerFact>& facts)
{
    if (facts.empty())
        return 0;
    std::vector<int> times;
    times.reserve(facts.size());
    for (const TAnswerFact& f : facts)
        times.push_back(f.responseMs);
    const std::size_t mid = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + mid, times.end());
    const int upper = times[mid];
    if (times.size() % 2)
        return upper;
    // After nth_element every value before mid is no larger than times[mid], so their maximum is
    // the lower middle; for 400, 100, 300, 200 that is 200 and 300, giving 250, summed in 64 bits.
    const int lower = *std::max_element(times.begin(), times.begin() + mid);
    return int((qint64(lower) + upper) / 2);
}

THistoryStatistics ComputeStatistics(const std::vector<TAnswerFact>& facts, const QString& exercise)
{
    THistoryStatistics s;
    s.answers = int(facts.size());
    s.correct = int(std::count_if(facts.begin(), facts.end(), [](const TAnswerFact& f) { return f.correct; }));
    s.medianResponseMs = MedianResponseMs(facts);
    s.days = AccuracyPerDay(facts);
    s.items = AccuracyPerItem(facts, exercise);
    s.confusion = ConfusionMatrix(facts);
    s.historyEmpty = facts.empty();
    return s;
}

THistoryStatistics LoadStatistics(const THistoryDatabase& db, const QString& exercise, TStatsPeriod period,
                                  const QDateTime& now)
{
    std::vector<TAnswerFact> facts;
    db.ForEachAnswer(exercise, PeriodStartMs(period, now), [&](const TAnswerFact& f) { facts.push_back(f); });
    THistoryStatistics s = ComputeStatistics(facts, exercise);
    // Replaces ComputeStatistics' value: an empty period of a non-empty history reports
    // historyEmpty false.
    s.historyEmpty = facts.empty() && !db.HasRows();
    return s;
}
