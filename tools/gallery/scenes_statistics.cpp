// The statistics window, empty and over a fixture history of two weeks.
#include "tools/gallery/Gallery.h"

#include "app/history/History.h"
#include "app/stats/StatisticsWindow.h"

#include <QTemporaryDir>
#include <QTimeZone>

namespace {

const QDateTime kNow(QDate(2026, 12, 11), QTime(15, 0), Qt::UTC);

void FillFixture(const QString& path)
{
    THistory history;
    history.Open(path);
    // Fourteen days of intervals at noon, accuracy rising; the notes of one day.
    for (int day = 13; day >= 0; --day) {
        const qint64 noon = kNow.addDays(-day).toMSecsSinceEpoch() - 3 * 3600 * 1000;
        for (int i = 0; i < 10; ++i) {
            const int asked = 1 + i % 4;
            const bool right = i < 3 + (13 - day) / 2;
            const int answered = right ? asked : asked % 4 + 1;
            history.Record({noon + i * 5000, QStringLiteral("intervals"), QString::number(asked),
                            QString::number(answered), right, 400 + 50 * i, 4, QStringLiteral("mouse")});
        }
    }
    for (int n = 0; n < 12; ++n)
        history.Record({kNow.toMSecsSinceEpoch() - 600000 + n * 3000, QStringLiteral("notes"), QString::number(48 + n),
                        QString::number(n % 3 ? 48 + n : 49 + n), n % 3 != 0, 700, 4, QStringLiteral("keyboard")});
    history.Flush(10000);
}

QImage Grab(const QString& path, const QString& exercise)
{
    TStatisticsWindow window(path);
    window.Now = [] { return kNow; };
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.SetExercise(exercise);
    window.SetPeriod(TStatsPeriod::Month);
    window.show();
    return window.grab().toImage();
}

QImage Empty()
{
    QTemporaryDir dir;
    return Grab(dir.filePath(QStringLiteral("history.sqlite")), QStringLiteral("notes"));
}

QImage Filled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    FillFixture(path);
    return Grab(path, QStringLiteral("intervals"));
}

const GalleryRegistrar kEmpty(QStringLiteral("statistics-empty"), Empty);
const GalleryRegistrar kFilled(QStringLiteral("statistics-filled"), Filled);

}  // namespace
