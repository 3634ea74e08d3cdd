/*
 * Opens one SQLite connection to the history file and keeps it ready for appending and reading
 * rows. Open first rejects paths that are not regular files, then OpenFile opens the connection.
 * Prepare checks the version and integrity of the file, switches it to a write-ahead log, and
 * hands off to Migrate, which creates the schema and prepares the insert statement. Every failure
 * goes through Failure, which turns a SQLite code into Renewed, Busy or Unavailable. A Renewed
 * file is moved aside with its journal files by SetAside, and a fresh file is opened at the same
 * path.
 */
#include "app/history/HistoryDatabase.h"

#include "app/history/SqliteLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// How long one attempt waits for another program's lock before it returns
// SQLITE_BUSY; the writer tries again, so a lock held for long only delays.
constexpr int kBusyWaitMs = 100;

// Both statements use IF NOT EXISTS, so running them on a file that already has the table and
// index changes nothing.
const char* const kCreateSchema = "CREATE TABLE IF NOT EXISTS answers ("
                                  " id INTEGER PRIMARY KEY,"
                                  " time TEXT NOT NULL,"
                                  " exercise TEXT NOT NULL,"
                                  " asked TEXT NOT NULL,"
                                  " answered TEXT NOT NULL,"
                                  " correct INTEGER NOT NULL,"
                                  " response_ms INTEGER NOT NULL,"
                                  " octave INTEGER NOT NULL,"
                                  " input TEXT NOT NULL);"
                                  "CREATE INDEX IF NOT EXISTS answers_by_exercise_time ON answers (exercise, time);";

// Extended result codes are switched on for each connection, so the low byte is masked off to
// compare the primary code. For example, a SQLITE_CORRUPT code with extra detail bits still counts
// as damage here.
bool IsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

QString Text(const TSqliteLibrary* lib, sqlite3_stmt* st, int column)
{
    // SQLite's documented order is to fetch the text first and the byte count after it, so that
    // the count matches the converted text.
    const auto* bytes = reinterpret_cast<const char*>(lib->sqlite3_column_text(st, column));
    return QString::fromUtf8(bytes, lib->sqlite3_column_bytes(st, column));
}

// A prepared statement finalized when it goes out of scope.
class TStatement {
public:
    // A failed prepare leaves st_ null and stores the error code. The destructor still finalizes
    // it, and finalizing a null statement is a no-op in SQLite.
    TStatement(const TSqliteLibrary* lib, sqlite3* db, const char* sql) : lib_(lib)
    {
        code_ = lib_->sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
    }
    ~TStatement() { lib_->sqlite3_finalize(st_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    bool Ok() const { return code_ == SQLITE_OK; }
    int Code() const { return code_; }
    sqlite3_stmt* Get() const { return st_; }
    // Steps through every row; false when a step fails.
    template <class F>
    bool Rows(F&& f)
    {
        if (!Ok())
            return false;
        int rc;
        while ((rc = lib_->sqlite3_step(st_)) == SQLITE_ROW)
            f(st_);
        // SQLITE_DONE is the only normal end of the loop. Any other code means the rows stopped
        // early.
        return rc == SQLITE_DONE;
    }

private:
    const TSqliteLibrary* lib_;
    sqlite3_stmt* st_ = nullptr;
    int code_ = SQLITE_ERROR;
};

// A path that must not be opened as a database: a directory, a pipe, a
// device (a link to /dev/null among them). Empty when the path may be used.
QString UnusableReason(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // stat follows symbolic links, so a link to a device is judged by the device it points to.
    if (::stat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        // A missing file is allowed, because SQLite will create it. Its folder must exist, though:
        // a path such as a/h.db with no folder a is refused with a reason.
        const QFileInfo parent(QFileInfo(path).absolutePath());
        if (!parent.isDir())
            return QStringLiteral("%1: the folder does not exist").arg(parent.filePath());
        return {};
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(path);
    return {};
}

// The damaged file's new name; a name already taken gets a number.
QString AsideName(const QString& path, const QDateTime& nowUtc)
{
    const QString base = path + QStringLiteral(".corrupt-") +
                         nowUtc.toUTC().toString(QStringLiteral("yyyyMMddTHHmmss")) + QLatin1Char('Z');
    QString name = base;
    // The name is tried as it is, then with -2, -3 and so on. A leftover -wal file under a
    // candidate name also rules that name out, so the set-aside file never gets paired with a log
    // that is not its own.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal")); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

bool RenameIfPresent(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    // A file that does not exist counts as moved, so a database that has no -wal or -shm file can
    // still be set aside.
    return std::rename(a.constData(), b.constData()) == 0 || errno == ENOENT;
}

}  // namespace

THistoryDatabase::~THistoryDatabase() { Close(); }

void THistoryDatabase::Close()
{
    // With no library loaded, nothing can have been opened, and there is nothing to finalize or
    // close.
    if (!lib_)
        return;
    // The insert statement is finalized before its connection is closed.
    lib_->sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_)
        lib_->sqlite3_close_v2(db_);
    db_ = nullptr;
    emptyWithoutFile_ = false;
}

THistoryOpening THistoryDatabase::Open(const QString& path, THistoryAccess access, const QDateTime& nowUtc)
{
    // Reopening always drops the earlier connection first. path_ is kept so that later error texts
    // can name the file.
    Close();
    path_ = path;
    QString error;
    lib_ = SqliteLibrary(&error);
    if (!lib_)
        return {THistoryOpening::Unavailable, QStringLiteral("SQLite cannot be loaded: ") + error, {}};
    if (const QString reason = UnusableReason(path); !reason.isEmpty())
        return {THistoryOpening::Unavailable, reason, {}};
    THistoryOpening opening = OpenFile(path, access);
    // A read-only open must leave the file unchanged, so a damaged file is reported as unusable
    // rather than set aside.
    if (opening.outcome == THistoryOpening::Renewed && access == THistoryAccess::ReadOnly)
        opening.outcome = THistoryOpening::Unavailable;
    if (opening.outcome != THistoryOpening::Renewed)
        return opening;
    // Damaged: kept under another name, never deleted, and a new history
    // begins at the path.
    return SetAside(path, nowUtc.isValid() ? nowUtc : QDateTime::currentDateTimeUtc());
}

THistoryOpening THistoryDatabase::SetAside(const QString& path, const QDateTime& nowUtc)
{
    // The connection must be closed before the rename, so that nothing still holds the damaged
    // file while it is moved.
    Close();
    const QString aside = AsideName(path, nowUtc);
    // The journal files go with it: a new database beside an old write-ahead
    // log would have the damaged pages played back into it.
    if (!RenameIfPresent(path, aside) ||
        !RenameIfPresent(path + QStringLiteral("-wal"), aside + QStringLiteral("-wal")) ||
        !RenameIfPresent(path + QStringLiteral("-shm"), aside + QStringLiteral("-shm")))
        return {THistoryOpening::Unavailable,
                QStringLiteral("%1 is damaged and cannot be set aside: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                {}};
    THistoryOpening opening = OpenFile(path, THistoryAccess::ReadWrite);
    if (opening.outcome == THistoryOpening::Opened)
        return {THistoryOpening::Renewed, {}, aside};
    // A brand-new file that is reported as damaged is not set aside a second time. This prevents
    // an endless chain of renames.
    if (opening.outcome == THistoryOpening::Renewed)
        opening = {
            THistoryOpening::Unavailable, QStringLiteral("a new history at %1 is damaged at once").arg(path), {}};
    return opening;
}

THistoryOpening THistoryDatabase::OpenFile(const QString& path, THistoryAccess access)
{
    Close();
    // A read-only open of a missing file gives an empty history with no connection at all.
    if (access == THistoryAccess::ReadOnly && !QFileInfo::exists(path)) {
        emptyWithoutFile_ = true;
        return {THistoryOpening::Opened, {}, {}};
    }
    const int flags =
        access == THistoryAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc =
        lib_->sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return Failure(rc, QStringLiteral("cannot open"));
    lib_->sqlite3_extended_result_codes(db_, 1);
    lib_->sqlite3_busy_timeout(db_, kBusyWaitMs);
    return Prepare(access);
}

THistoryOpening THistoryDatabase::Failure(int code, const QString& what)
{
    THistoryOpening opening;
    // The reason is built before Close, because LastError needs the open connection.
    opening.reason = QStringLiteral("%1 %2: %3").arg(what, path_, LastError());
    // Damage becomes Renewed, and BUSY or LOCKED becomes Busy. Any other code keeps the default
    // outcome, Unavailable.
    if (IsDamage(code))
        opening.outcome = THistoryOpening::Renewed;
    else if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        opening.outcome = THistoryOpening::Busy;
    Close();
    return opening;
}

THistoryOpening THistoryDatabase::Prepare(THistoryAccess access)
{
    int version = 0;
    // This is the first read of the file's contents. A file that is not a database fails here with
    // SQLITE_NOTADB, which leads to Renewed.
    if (const int rc = IntPragma("PRAGMA user_version", &version); rc != SQLITE_OK)
        return Failure(rc, QStringLiteral("cannot read"));
    if (access == THistoryAccess::ReadOnly)
        return {THistoryOpening::Opened, {}, {}};
    // A truncated file still has a good first page: walk them all.
    int rc = SQLITE_OK;
    // If the check itself runs but reports problems, rc is still SQLITE_OK. It is then treated as
    // SQLITE_CORRUPT, so Failure classifies the file as damaged.
    if (const QString check = TextPragma("PRAGMA quick_check", &rc); rc != SQLITE_OK || check != QLatin1String("ok"))
        return Failure(rc == SQLITE_OK ? SQLITE_CORRUPT : rc, QStringLiteral("damaged"));
    if (version > kHistorySchemaVersion) {
        Close();
        return {THistoryOpening::Unavailable,
                QStringLiteral("%1 is of a newer version (%2) and is left as it is").arg(path_).arg(version),
                {}};
    }
    // A file opened with the read-write flag can still come back read-only, for example when the
    // file's permissions forbid writing.
    if (lib_->sqlite3_db_readonly(db_, "main") == 1) {
        Close();
        return {THistoryOpening::Unavailable, QStringLiteral("%1 cannot be written").arg(path_), {}};
    }
    // Each commit goes to the write-ahead log without waiting for the disk;
    // an answer survives the program's end, a power cut may take the last.
    if (const QString mode = TextPragma("PRAGMA journal_mode=WAL", &rc);
        rc != SQLITE_OK || mode != QLatin1String("wal"))
        return Failure(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc, QStringLiteral("cannot keep a write-ahead log for"));
    if (rc = Exec("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK)
        return Failure(rc, QStringLiteral("cannot set up"));
    return Migrate();
}

THistoryOpening THistoryDatabase::Migrate()
{
    // IMMEDIATE takes the write lock at once. If another writer holds it, the result is Busy, and
    // the caller can try again.
    if (int rc = Exec("BEGIN IMMEDIATE"); rc != SQLITE_OK)
        return Failure(rc, QStringLiteral("cannot write"));
    // Read again under the write lock: another program may have migrated
    // the file meanwhile.
    int version = 0;
    int rc = IntPragma("PRAGMA user_version", &version);
    // Starting from version 0, the schema is created and the version is set to 1. A file already
    // at version 1 only commits an empty transaction.
    if (rc == SQLITE_OK && version < 1)
        rc = Exec(kCreateSchema);
    // Later versions add their steps here, each from the one before.
    if (rc == SQLITE_OK && version < kHistorySchemaVersion)
        rc = Exec("PRAGMA user_version = 1");
    if (rc == SQLITE_OK)
        rc = Exec("COMMIT");
    if (rc != SQLITE_OK) {
        // The result of the rollback is ignored, because the original failure code is the one
        // reported.
        Exec("ROLLBACK");
        return Failure(rc, QStringLiteral("cannot write"));
    }
    // The insert statement is prepared only after the migration is committed. If it fails, Failure
    // closes the connection, so Insert and Clear then refuse to run.
    rc = lib_->sqlite3_prepare_v2(
        db_,
        "INSERT INTO answers (time, exercise, asked, answered, correct, response_ms, octave, input)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        -1, &insert_, nullptr);
    if (rc != SQLITE_OK)
        return Failure(rc, QStringLiteral("cannot write"));
    return {THistoryOpening::Opened, {}, {}};
}

// No result callback is given, so any rows the SQL returns are discarded. Only the result code is
// kept.
int THistoryDatabase::Exec(const char* sql) { return lib_->sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int THistoryDatabase::IntPragma(const char* sql, int* value)
{
    TStatement st(lib_, db_, sql);
    if (!st.Ok())
        return st.Code();
    const int rc = lib_->sqlite3_step(st.Get());
    if (rc == SQLITE_ROW)
        *value = lib_->sqlite3_column_int(st.Get(), 0);
    // A statement that returns no row still counts as a success and leaves *value unchanged.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

QString THistoryDatabase::TextPragma(const char* sql, int* code)
{
    TStatement st(lib_, db_, sql);
    QString text;
    *code = SQLITE_OK;
    if (!st.Ok()) {
        *code = st.Code();
        return text;
    }
    const int rc = lib_->sqlite3_step(st.Get());
    if (rc == SQLITE_ROW)
        text = Text(lib_, st.Get(), 0);
    else if (rc != SQLITE_DONE)
        *code = rc;
    return text;
}

int THistoryDatabase::Insert(const THistoryRow& row)
{
    if (!insert_)
        return SQLITE_MISUSE;
    sqlite3_stmt* st = insert_;
    const auto bind = [&](int i, const QString& s) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when the lambda
        // returns.
        const QByteArray utf8 = s.toUtf8();
        lib_->sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    bind(1, HistoryTimeText(row.timeMs));
    bind(2, row.exercise);
    bind(3, row.asked);
    bind(4, row.answered);
    lib_->sqlite3_bind_int(st, 5, row.correct ? 1 : 0);
    lib_->sqlite3_bind_int(st, 6, row.responseMs);
    lib_->sqlite3_bind_int(st, 7, row.octave);
    bind(8, row.input);
    // With no explicit transaction open, each step is committed on its own.
    const int rc = lib_->sqlite3_step(st);
    // The reset makes the statement ready for the next row. Its bindings stay in place but are
    // overwritten on the next call.
    lib_->sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Requiring insert_ means Clear runs only on a connection that was fully opened for writing.
int THistoryDatabase::Clear() { return db_ && insert_ ? Exec("DELETE FROM answers") : SQLITE_MISUSE; }

QString THistoryDatabase::LastError() const
{
    return db_ && lib_ ? QString::fromUtf8(lib_->sqlite3_errmsg(db_)) : QString();
}

bool THistoryDatabase::HasAnswersTable() const
{
    // A read-only open skips the migration, so a file that exists may still have no answers table.
    TStatement st(lib_, db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'answers'");
    return st.Ok() && lib_->sqlite3_step(st.Get()) == SQLITE_ROW;
}

bool THistoryDatabase::ForEachRowText(const std::function<void(const TFields&)>& f) const
{
    // A history with no file, or a file with no table, is treated as empty. This is a success with
    // no rows.
    if (emptyWithoutFile_ || (db_ && !HasAnswersTable()))
        return true;
    if (!db_)
        return false;
    TStatement st(
        lib_, db_,
        "SELECT time, exercise, asked, answered, correct, response_ms, octave, input FROM answers ORDER BY id");
    return st.Rows([&](sqlite3_stmt* s) {
        TFields fields;
        for (int i = 0; i < int(fields.size()); ++i)
            fields[i] = Text(lib_, s, i);
        f(fields);
    });
}

bool THistoryDatabase::ForEachRow(const std::function<void(const THistoryRow&)>& f) const
{
    return ForEachRowText([&](const TFields& t) {
        // A time text that cannot be parsed becomes 0 instead of dropping the row.
        f({ParseHistoryTime(t[0]).value_or(0), t[1], t[2], t[3], t[4].toInt() != 0, t[5].toInt(), t[6].toInt(), t[7]});
    });
}

bool THistoryDatabase::ForEachAnswer(const QString& exercise, qint64 sinceMs,
                                     const std::function<void(const TAnswerFact&)>& f) const
{
    if (emptyWithoutFile_ || (db_ && !HasAnswersTable()))
        return true;
    if (!db_)
        return false;
    TStatement st(lib_, db_,
                  "SELECT time, asked, answered, correct, response_ms FROM answers"
                  " WHERE exercise = ?1 AND time >= ?2 ORDER BY time");
    const QByteArray name = exercise.toUtf8();
    // kAllTimeMs is bound as an empty text rather than formatted as a time.
    const QByteArray since = sinceMs == kAllTimeMs ? QByteArray("") : HistoryTimeText(sinceMs).toUtf8();
    lib_->sqlite3_bind_text(st.Get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    lib_->sqlite3_bind_text(st.Get(), 2, since.constData(), int(since.size()), SQLITE_TRANSIENT);
    return st.Rows([&](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(lib_->sqlite3_column_text(s, 0));
        const std::optional<qint64> time = ParseHistoryTime(text ? text : "", lib_->sqlite3_column_bytes(s, 0));
        // Rows whose time cannot be parsed are skipped.
        if (!time)
            return;
        f({*time, lib_->sqlite3_column_int(s, 1), lib_->sqlite3_column_int(s, 2), lib_->sqlite3_column_int(s, 3) != 0,
           lib_->sqlite3_column_int(s, 4)});
    });
}

bool THistoryDatabase::HasRows() const
{
    // With no connection or no table, the history has no rows.
    if (!db_ || !HasAnswersTable())
        return false;
    TStatement st(lib_, db_, "SELECT 1 FROM answers LIMIT 1");
    return st.Ok() && lib_->sqlite3_step(st.Get()) == SQLITE_ROW;
}
