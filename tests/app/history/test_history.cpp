/*
 * Tests the history store end to end: where its file lives, how times are stored, recording order,
 * turning recording off and clearing, schema migration, setting damaged files aside, refusing
 * unusable paths, and behaviour while another connection holds the lock. TOtherProgram opens its
 * own connection through the same SQLite library, so tests can build files, take locks and read
 * the schema version without going through THistory. Most tests follow MakeHistory, Open, Record
 * and Settle, then inspect the file.
 */
#include "tests/app/history/HistoryFixture.h"

#include "app/history/HistoryLocation.h"
#include "app/history/SqliteLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace history_fixture;

namespace {

// Runs SQL on a file through a connection of its own: another program.
class TOtherProgram {
public:
    // Opening with the create flag lets this connection work on paths that do not exist yet, as
    // the damaged-file setup needs.
    explicit TOtherProgram(const QString& file)
    {
        lib_ = SqliteLibrary();
        lib_->sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr);
    }
    ~TOtherProgram() { lib_->sqlite3_close_v2(db_); }
    // Returns the SQLite result code, so callers can check for SQLITE_OK; errors are otherwise
    // ignored.
    int Exec(const char* sql) { return lib_->sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Reads the schema version kept in the file header, which tests compare with
    // kHistorySchemaVersion after THistory has opened the file.
    int UserVersion()
    {
        sqlite3_stmt* st = nullptr;
        lib_->sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr);
        lib_->sqlite3_step(st);
        const int v = lib_->sqlite3_column_int(st, 0);
        lib_->sqlite3_finalize(st);
        return v;
    }

private:
    const TSqliteLibrary* lib_;
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST(HistoryLocation, FollowsTheEnvironment)
{
    struct Case {
        const char* ladotonHistory;
        const char* xdgDataHome;
        bool off;
        const char* path;
        bool makeFolder;
    } cases[] = {
        {"", "", false, "/home/u/.local/share/ladoton/history.sqlite", true},
        {"", "/data", false, "/data/ladoton/history.sqlite", true},
        // The XDG rules ignore a relative folder.
        {"", "relative", false, "/home/u/.local/share/ladoton/history.sqlite", true},
        {"/tmp/h.sqlite", "/data", false, "/tmp/h.sqlite", false},
        {"off", "/data", true, "", false},
    };
    for (const Case& c : cases) {
        // The home folder is passed in, so the default falls back to .local/share under it when
        // the data-home value is empty or relative. An explicit history path is taken as it stands
        // with no folder made, and the word off turns history off.
        const THistoryLocation l = HistoryLocation(c.ladotonHistory, c.xdgDataHome, QStringLiteral("/home/u"));
        EXPECT_EQ(l.off, c.off) << c.ladotonHistory;
        EXPECT_EQ(l.path, QString::fromUtf8(c.path)) << c.ladotonHistory;
        EXPECT_EQ(l.makeFolder, c.makeFolder) << c.ladotonHistory;
    }
}

TEST(HistoryTime, StoredTextRoundTrips)
{
    EXPECT_EQ(HistoryTimeText(kSomeTime), QStringLiteral("2026-12-11T14:03:07.123Z"));
    EXPECT_EQ(ParseHistoryTime(QStringLiteral("2026-12-11T14:03:07.123Z")), kSomeTime);
    // One millisecond before the epoch parses to -1, so earlier times come out negative rather
    // than rejected.
    EXPECT_EQ(ParseHistoryTime(QStringLiteral("1969-12-31T23:59:59.999Z")), -1);
    // The offset is honoured: text three hours ahead gives the same instant as the UTC text.
    EXPECT_EQ(ParseHistoryTime(QStringLiteral("2026-12-11T17:03:07.123+03:00")), kSomeTime);
    // An out-of-range month and text that is not a time both give no value.
    EXPECT_EQ(ParseHistoryTime(QStringLiteral("2026-13-11T14:03:07.123Z")), std::nullopt);
    EXPECT_EQ(ParseHistoryTime(QStringLiteral("junk")), std::nullopt);
}

TEST_F(HistoryTest, RecordsEveryExerciseAndInputInOrder)
{
    const std::vector<THistoryRow> rows = {
        Row(kSomeTime, "notes", "52", "52", true, "mouse", 640, 4),
        Row(kSomeTime + 1500, "notes", "55", "54", false, "keyboard", 910, 4),
        Row(kSomeTime + 4000, "notes", "60", "60", true, "midi", 500, 5),
        Row(kSomeTime + 9000, "intervals", "3", "4", false, "mouse", 2100, 4),
        Row(kSomeTime + 9500, "intervals", "2", "2", true, "keyboard", 300, 0),
    };
    auto history = MakeHistory();
    history->Open(path);
    for (const THistoryRow& r : rows)
        history->Record(r);
    Settle(*history);
    // The rows come back equal and in recording order across both exercises and all three input
    // kinds, and an empty status list means nothing was reported.
    EXPECT_EQ(StoredRows(), rows);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(TOtherProgram(path).UserVersion(), kHistorySchemaVersion);
}

TEST_F(HistoryTest, RowIsCommittedWhenRecordReturns)
{
    auto history = MakeHistory();
    history->Open(path);
    // Flushing first finishes the opening, so the Record below is expected to commit before it
    // returns; StoredRows reads at once with no Settle.
    ASSERT_TRUE(history->Flush(10000));
    history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
    // Read by another connection with no wait for the worker.
    EXPECT_EQ(StoredRows().size(), 1u);
}

TEST_F(HistoryTest, RecordingOffDropsAnswersAndClearEmpties)
{
    auto history = MakeHistory();
    history->Open(path);
    history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
    // Rows recorded while recording is off are dropped, not held for later.
    history->SetRecording(false);
    history->Record(Row(kSomeTime + 1, "notes", "49", "48", false, "mouse"));
    Settle(*history);
    EXPECT_EQ(StoredRows().size(), 1u);
    history->SetRecording(true);
    // Clear removes the earlier row, so only the row recorded after it remains.
    history->Clear();
    history->Record(Row(kSomeTime + 2, "notes", "50", "50", true, "mouse"));
    Settle(*history);
    ASSERT_EQ(StoredRows().size(), 1u);
    EXPECT_EQ(StoredRows()[0].asked, QStringLiteral("50"));
}

TEST_F(HistoryTest, MigratesFromVersionZeroAndUsesAnEmptyFile)
{
    // Both a zero-byte file and a database holding another program's table at user_version 0 must
    // be upgraded in place with no status line.
    for (const bool zeroBytes : {true, false}) {
        QFile::remove(path);
        if (zeroBytes)
            WriteBytes(path, {});
        else
            TOtherProgram(path).Exec("CREATE TABLE notes_of_mine (x); INSERT INTO notes_of_mine VALUES (7);");
        auto history = MakeHistory();
        history->Open(path);
        history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
        Settle(*history);
        EXPECT_EQ(StoredRows().size(), 1u) << zeroBytes;
        EXPECT_EQ(TOtherProgram(path).UserVersion(), kHistorySchemaVersion);
        EXPECT_TRUE(statuses.isEmpty()) << statuses.join('|').toStdString();
        // What was in the file before stays.
        if (!zeroBytes) {
            EXPECT_EQ(TOtherProgram(path).Exec("SELECT x FROM notes_of_mine"), SQLITE_OK);
        }
    }
}

// Damaged files are set aside, never deleted, and a new history starts.
TEST_F(HistoryTest, DamagedFileIsSetAside)
{
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray& goodDatabase)> damage;
    } cases[] = {
        {"junk", [](const QByteArray&) { return QByteArray(5000, 'x'); }},
        {"truncated page", [](const QByteArray& good) { return good.left(good.size() - 1000); }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder so that files set aside earlier do not change the
        // names.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        statuses.clear();
        {
            TOtherProgram other(path);
            // Small pages and 40 rows of 600 hex characters each (about 24000 bytes) spread over
            // many pages, so cutting off the last 1000 bytes leaves a partial page.
            other.Exec("PRAGMA page_size=1024; BEGIN; CREATE TABLE t (x TEXT);");
            for (int i = 0; i < 40; ++i)
                other.Exec("INSERT INTO t VALUES (hex(randomblob(300)))");
            other.Exec("COMMIT");
        }
        const QByteArray damaged = c.damage(ReadBytes(path));
        WriteBytes(path, damaged);
        auto history = MakeHistory();
        history->Open(path);
        history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
        Settle(*history);
        EXPECT_EQ(statuses, QStringList{THistory::StatusDamaged()}) << c.name;
        // The set-aside name is the path plus .corrupt- and the pinned clock's UTC second, so its
        // bytes must match the damaged file exactly.
        EXPECT_EQ(ReadBytes(path + QStringLiteral(".corrupt-20261211T140307Z")), damaged) << c.name;
        EXPECT_EQ(StoredRows().size(), 1u) << c.name;
    }
}

TEST_F(HistoryTest, SecondDamagedFileOfTheSameSecondKeepsTheFirst)
{
    // A file that already has this second's name is kept, and the new damaged file takes a -2
    // suffix.
    WriteBytes(path + QStringLiteral(".corrupt-20261211T140307Z"), "first");
    WriteBytes(path, QByteArray(5000, 'y'));
    auto history = MakeHistory();
    history->Open(path);
    Settle(*history);
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".corrupt-20261211T140307Z")), QByteArray("first"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".corrupt-20261211T140307Z-2")), QByteArray(5000, 'y'));
}

// Paths that cannot hold a history: nothing there is touched, the status line
// says so once, and answers go nowhere without harm.
TEST_F(HistoryTest, UnusablePathLeavesItAloneAndSaysSoOnce)
{
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString devNullLink = dir.filePath(QStringLiteral("null-link"));
    const QString newer = dir.filePath(QStringLiteral("newer.sqlite"));
    QDir().mkpath(folder);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), devNullLink));
    TOtherProgram(newer).Exec("CREATE TABLE answers (x); PRAGMA user_version = 9;");
    const QByteArray newerBytes = ReadBytes(newer);
    // The cases are a folder, a FIFO, a symlink to a device, a database with a newer schema
    // version, a device file, and a path in a missing folder that was not asked to be made.
    const QString cases[] = {folder,
                             fifo,
                             devNullLink,
                             newer,
                             QStringLiteral("/dev/zero"),
                             dir.filePath(QStringLiteral("missing/history.sqlite"))};
    for (const QString& p : cases) {
        statuses.clear();
        auto history = MakeHistory();
        history->Open(p);
        history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
        // Recording twice checks that the status line appears once, not once per row.
        history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
        Settle(*history);
        EXPECT_EQ(statuses, QStringList{THistory::StatusNotSaved()}) << p.toStdString();
        EXPECT_FALSE(history->Available()) << p.toStdString();
    }
    // The newer database is left byte for byte, the missing folder is not made, and the link is
    // not replaced.
    EXPECT_EQ(ReadBytes(newer), newerBytes);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(QFileInfo(devNullLink).isSymLink());
}

TEST_F(HistoryTest, ReadOnlyFolderSaysSo)
{
    // Root ignores the folder's permissions, so the open could not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    auto history = MakeHistory();
    history->Open(folder + QStringLiteral("/history.sqlite"));
    Settle(*history);
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(statuses, QStringList{THistory::StatusNotSaved()});
}

TEST_F(HistoryTest, DefaultFolderIsMade)
{
    const QString file = dir.filePath(QStringLiteral("data/ladoton/history.sqlite"));
    auto history = MakeHistory();
    // The second argument asks for missing parent folders to be made, which the missing-folder
    // case above leaves off.
    history->Open(file, true);
    history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
    Settle(*history);
    EXPECT_EQ(StoredRows(file).size(), 1u);
}

// Another program holding the write lock: answers queue, in order, and are
// written once it lets go; the window never waits on them.
TEST_F(HistoryTest, LockedFileQueuesRowsInOrder)
{
    // Options are given positionally with the clock left empty, so MakeHistory supplies its pinned
    // one.
    auto history = MakeHistory({{}, 0, 5000});
    history->Open(path);
    ASSERT_TRUE(history->Flush(10000));
    auto other = std::make_unique<TOtherProgram>(path);
    // An exclusive transaction on the other connection blocks every write until COMMIT.
    ASSERT_EQ(other->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    for (int i = 0; i < 5; ++i)
        history->Record(Row(kSomeTime + i, "notes", QByteArray::number(48 + i).constData(), "48", i == 0, "keyboard"));
    // A zero-wait Flush fails while rows are still queued behind the lock, which shows that Record
    // returned without writing.
    EXPECT_FALSE(history->Flush(0));
    ASSERT_EQ(other->Exec("COMMIT"), SQLITE_OK);
    // The other connection is closed before Settle so that the worker can take the lock.
    other.reset();
    Settle(*history);
    const std::vector<THistoryRow> rows = StoredRows();
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i].asked.toInt(), 48 + i);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(HistoryTest, TwoProgramsBothRecord)
{
    auto first = MakeHistory();
    auto second = MakeHistory();
    first->Open(path);
    second->Open(path);
    for (int i = 0; i < 20; ++i)
        (i % 2 ? first : second)->Record(Row(kSomeTime + i, "notes", "48", "48", true, "mouse"));
    Settle(*first);
    Settle(*second);
    EXPECT_EQ(StoredRows().size(), 20u);
}

// The end of the program waits only so long for a file another program
// keeps locked; what could not be written is said, not waited on.
TEST_F(HistoryTest, EndingWithALockedFileDoesNotHang)
{
    // These options differ from the queuing test only in the last value, which is zero here.
    auto history = MakeHistory({{}, 0, 0});
    history->Open(path);
    ASSERT_TRUE(history->Flush(10000));
    TOtherProgram other(path);
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    history->Record(Row(kSomeTime, "notes", "48", "48", true, "mouse"));
    testing::internal::CaptureStderr();
    // Destroying the history ends it as the program's end would; the unwritten row must be
    // reported on standard error instead of blocking.
    history.reset();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("1 answers not saved"), std::string::npos);
    // The lock is released only after the check, so the row cannot have been written during
    // destruction.
    other.Exec("COMMIT");
}

TEST_F(HistoryTest, OpensOnlyWhenFirstNeeded)
{
    const QByteArray previous = qgetenv("LADOTON_HISTORY");
    qputenv("LADOTON_HISTORY", path.toUtf8());
    auto h = MakeHistory();
    h->OpenFromEnvironmentWhenUsed();
    // The variable is restored before any Record, so this test shows its value is read during this
    // call, not when the file is first used.
    qputenv("LADOTON_HISTORY", previous);
    EXPECT_FALSE(h->Available());
    // The file must not exist until the first Record needs it.
    EXPECT_FALSE(QFile::exists(path)) << "opened before it was needed";
    h->Record(Row(kSomeTime, "notes", "52", "52", true, "mouse"));
    Settle(*h);
    EXPECT_EQ(StoredRows().size(), 1u);
}
