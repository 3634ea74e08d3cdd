/*
 * Gives history tests a temporary folder holding a database path, THistory objects with a fixed
 * clock whose status lines collect in statuses, and ways to read or write the file directly. A
 * test opens and records, then calls Settle before checking, because a worker writes the rows and
 * status messages arrive through the event loop. StoredRows reads through a separate read-only
 * connection, so it sees only what reached the file.
 */
#pragma once

// A history file in a temporary folder, and ways to look at it from outside
// the code under test.

#include "app/history/History.h"
#include "app/history/HistoryDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace history_fixture {

// The arguments put input before the defaulted response time and octave, while the returned
// aggregate holds input last.
inline THistoryRow Row(qint64 ms, const char* exercise, const char* asked, const char* answered, bool correct,
                       const char* input, int responseMs = 800, int octave = 4)
{
    return {
        ms,     QString::fromUtf8(exercise), QString::fromUtf8(asked), QString::fromUtf8(answered), correct, responseMs,
        octave, QString::fromUtf8(input)};
}

// 2026-12-11T14:03:07.123Z
inline constexpr qint64 kSomeTime = 1796997787123;

class HistoryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // This relies on dir being declared first, since members are initialised in declaration order.
    QString path = dir.filePath(QStringLiteral("history.sqlite"));
    QStringList statuses;

    // A history writing to path, its status lines collected.
    std::unique_ptr<THistory> MakeHistory(THistory::TOptions options = {})
    {
        // A pinned clock makes names derived from the current second predictable.
        if (!options.nowUtc)
            options.nowUtc = [] { return QDateTime(QDate(2026, 12, 11), QTime(14, 3, 7), Qt::UTC); };
        auto h = std::make_unique<THistory>(std::move(options));
        h->OnStatus = [this](const QString& s) { statuses << s; };
        return h;
    }

    // Waits for the worker, then lets its messages arrive.
    void Settle(THistory& h)
    {
        ASSERT_TRUE(h.Flush(10000));
        QCoreApplication::processEvents();
    }

    std::vector<THistoryRow> StoredRows(const QString& file = {}) const
    {
        THistoryDatabase db;
        EXPECT_EQ(db.Open(file.isEmpty() ? path : file, THistoryAccess::ReadOnly).outcome, THistoryOpening::Opened);
        std::vector<THistoryRow> rows;
        EXPECT_TRUE(db.ForEachRow([&](const THistoryRow& r) { rows.push_back(r); }));
        return rows;
    }

    void WriteBytes(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray ReadBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace history_fixture
