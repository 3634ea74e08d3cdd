#pragma once

// The history file itself: one SQLite connection, the schema and its
// migrations, and the checks that decide whether a file at the history's path
// may be used, must be set aside, or must be left alone.

#include "app/history/HistoryRow.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <limits>

struct sqlite3;
struct sqlite3_stmt;
struct TSqliteLibrary;

// A "since" that takes every answer, however the clock stood.
inline constexpr qint64 kAllTimeMs = std::numeric_limits<qint64>::min();

// The schema version this program writes (PRAGMA user_version).
inline constexpr int kHistorySchemaVersion = 1;

enum class THistoryAccess { ReadWrite, ReadOnly };

struct THistoryOpening {
    enum TOutcome {
        Opened,
        // The file was not a database: it now lies at asidePath and a new
        // history was started in its place.
        Renewed,
        // Another program holds the file locked; try again later.
        Busy,
        // No history here (reason says why); nothing at the path was touched.
        Unavailable,
    };
    TOutcome outcome = Unavailable;
    QString reason;
    QString asidePath;
};

// What the statistics need of one answer.
struct TAnswerFact {
    qint64 timeMs = 0;
    int asked = 0;
    int answered = 0;
    bool correct = false;
    int responseMs = 0;
};

class THistoryDatabase {
public:
    THistoryDatabase() = default;
    ~THistoryDatabase();
    THistoryDatabase(const THistoryDatabase&) = delete;
    THistoryDatabase& operator=(const THistoryDatabase&) = delete;

    // Opens the file at path. ReadWrite creates it, migrates it to this
    // program's schema, and sets a damaged file aside (its name gets
    // ".corrupt-" and nowUtc). ReadOnly changes nothing; a missing file opens
    // as an empty history.
    THistoryOpening Open(const QString& path, THistoryAccess access, const QDateTime& nowUtc = {});
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Appends a row and commits it; an SQLite result code (SQLITE_OK, or
    // SQLITE_BUSY while another program holds the lock).
    int Insert(const THistoryRow& row);
    // Deletes every row.
    int Clear();
    QString LastError() const;

    // Every row, in the order they were written: the columns of the export
    // (time, exercise, asked, answered, correct, response_ms, octave, input)
    // as stored, or read into a row. False (and LastError) when the file
    // cannot be read.
    using TFields = std::array<QString, 8>;
    bool ForEachRowText(const std::function<void(const TFields&)>& f) const;
    bool ForEachRow(const std::function<void(const THistoryRow&)>& f) const;
    // The answers of one exercise judged at or after sinceMs, oldest first.
    bool ForEachAnswer(const QString& exercise, qint64 sinceMs, const std::function<void(const TAnswerFact&)>& f) const;
    // Whether any row exists at all.
    bool HasRows() const;

private:
    THistoryOpening OpenFile(const QString& path, THistoryAccess access);
    THistoryOpening Prepare(THistoryAccess access);
    THistoryOpening Migrate();
    THistoryOpening Failure(int code, const QString& what);
    THistoryOpening SetAside(const QString& path, const QDateTime& nowUtc);
    int Exec(const char* sql);
    int IntPragma(const char* sql, int* value);
    QString TextPragma(const char* sql, int* code);
    bool HasAnswersTable() const;

    const TSqliteLibrary* lib_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    QString path_;
    // A read-only history whose file does not exist yet has no connection
    // but is a valid, empty history.
    bool emptyWithoutFile_ = false;
};
