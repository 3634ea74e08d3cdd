// The answer history: what recording one answer adds to its handling (the
// commit included), and how long the statistics window takes to open over a
// history of 100 000 answers (read, figures, charts drawn).

#include "bench/BenchUtil.h"

#include "app/history/History.h"
#include "app/history/HistoryDatabase.h"
#include "app/stats/StatisticsWindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Rows are deterministic from i: odd rows are "intervals" and even rows "notes", and every row
// with i % 3 == 0 is marked wrong. For example, i = 3 gives an intervals row asking 4, answered 4
// % 4 + 1 = 1, wrong. The sixth value cycles through 300..1999.
THistoryRow Answer(qint64 ms, int i)
{
    const int asked = 1 + i % 4;
    const int answered = i % 3 ? asked : asked % 4 + 1;
    return {ms,
            i % 2 ? QStringLiteral("intervals") : QStringLiteral("notes"),
            QString::number(i % 2 ? asked : 48 + i % 12),
            QString::number(i % 2 ? answered : 48 + (i + i % 3) % 12),
            i % 3 != 0,
            300 + i % 1700,
            4,
            QStringLiteral("keyboard")};
}

void BenchRecord(const QString& dir)
{
    THistory history;
    history.Open(dir + QStringLiteral("/record.sqlite"));
    history.Flush(10000);
    qint64 t = QDateTime::currentMSecsSinceEpoch();
    int i = 0;
    Report("record one answer (committed before it returns)",
           MedianMicros(
               [&] {
                   // Adding the counter to the start time gives each recorded answer its own,
                   // rising millisecond.
                   history.Record(Answer(t + i, i));
                   ++i;
               },
               2000),
           1000);
}

void Fill(const QString& path, int rows)
{
    THistoryDatabase db;
    db.Open(path, THistoryAccess::ReadWrite);
    // A year of answers, the newest now.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With 100 000 rows the step is 31 536 000 000 / 100 000 = 315 360 ms, so row 0 lies a year
    // before now and the last row one step before now.
    const qint64 step = 365LL * 24 * 3600 * 1000 / rows;
    for (int i = 0; i < rows; ++i)
        db.Insert(Answer(now - (rows - i) * step, i));
}

void BenchOpenWindow(const QString& dir)
{
    const QString path = dir + QStringLiteral("/big.sqlite");
    Fill(path, 100000);
    // Each pass builds a fresh window, so reading the database and computing the figures are timed
    // again every time, not only drawing.
    const auto once = [&] {
        TStatisticsWindow window(path);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.SetPeriod(TStatsPeriod::All);
        window.show();
        window.grab();
    };
    Report("statistics window opened over 100 000 answers, every period", MedianMicros(once, 15), 300000);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The temporary directory and both databases in it are removed when it goes out of scope at
    // the end of main.
    QTemporaryDir dir;
    BenchRecord(dir.path());
    BenchOpenWindow(dir.path());
    return 0;
}
