#pragma once

// The answer history as the trainer uses it. Every judged answer is handed to
// Record, which returns once the row is committed; a worker thread does the
// writing, so a file locked by another program or a stalled disk costs the
// window at most kStallMs: the row then waits in a queue the worker writes in
// order. Messages for the status line come through OnStatus, on the thread
// that made this object; the reason of a failure goes to standard error as
// one "ladoton:" line.

#include "app/history/HistoryRow.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class THistory {
public:
    struct TOptions {
        // The clock that names a damaged file set aside.
        std::function<QDateTime()> nowUtc;
        // How long Record waits for its commit before it lets the row queue.
        int stallMs = 200;
        // How long the end of the program waits for queued rows.
        int exitWaitMs = 5000;
    };

    THistory();
    explicit THistory(TOptions options);
    // Writes what is queued (waiting at most exitWaitMs) and stops the worker.
    ~THistory();
    THistory(const THistory&) = delete;
    THistory& operator=(const THistory&) = delete;

    // Opens the history the environment names (or none for "off"). The
    // file, SQLite and the worker thread are all started here; the file is
    // checked on the worker.
    void OpenFromEnvironment();
    // The same, but only once the history is first needed (EnsureOpen, or a
    // Record): a run that judges no answer loads nothing of it.
    void OpenFromEnvironmentWhenUsed();
    // Opens the history now if it waits to be needed.
    void EnsureOpen();
    void Open(const QString& path, bool makeFolder = false);

    // Records one judged answer; nothing while recording is off or no history
    // could be opened. Returns when the row is committed, or after stallMs
    // with the row queued.
    void Record(const THistoryRow& row);
    // Waits until every queued row is written, at most timeoutMs; true when
    // nothing is left.
    bool Flush(int timeoutMs);
    // Deletes every row (after those queued before).
    void Clear();

    // "Сохранять историю": off, Record drops the answers of this run.
    bool Recording() const;
    void SetRecording(bool on);
    // Whether a history file is in use (or being opened).
    bool Available() const;
    // The file in use; empty for none.
    QString Path() const;

    // A text for the status line.
    std::function<void(const QString&)> OnStatus;
    // Rows were committed (for a statistics window that follows them).
    std::function<void()> OnRecorded;

    // The status line's texts, in the language in use.
    static QString StatusDamaged();
    static QString StatusNotSaved();

private:
    class TWorker;
    std::unique_ptr<TWorker> worker_;
    TOptions options_;
    QString path_;
    // The history to open once it is needed.
    std::optional<std::pair<QString, bool>> pending_;
    bool recording_ = true;
    bool off_ = false;
};
