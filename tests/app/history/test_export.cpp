/*
 * Tests CSV export of the history: field quoting, the exact bytes written for stored rows, the
 * header-only result for a missing database, and failures that leave no output file. They also
 * cover the command-line entry that decides from its arguments whether to export. ExportTest fills
 * a real database through THistory and settles the worker first, so the export reads committed
 * rows.
 */
#include "tests/app/history/HistoryFixture.h"

#include "app/history/HistoryExport.h"

using namespace history_fixture;

TEST(CsvField, QuotesWhatRfc4180Requires)
{
    const std::pair<const char*, const char*> cases[] = {
        {"notes", "notes"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r\nlf", "\"cr\r\nlf\""},
        {"ноты; да", "ноты; да"},
    };
    // A field is quoted only when it holds a comma, a quote or a line break, with inner quotes
    // doubled; semicolons and non-ASCII text pass through unchanged.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

class ExportTest : public HistoryTest {
protected:
    QString csv = dir.filePath(QStringLiteral("out.csv"));

    void Fill(const std::vector<THistoryRow>& rows)
    {
        auto history = MakeHistory();
        history->Open(path);
        for (const THistoryRow& r : rows)
            history->Record(r);
        Settle(*history);
    }
};

TEST_F(ExportTest, WritesHeaderAndEveryRowQuoted)
{
    Fill({Row(kSomeTime, "notes", "52", "53", false, "mouse", 640, 4),
          Row(kSomeTime + 1, "odd, \"named\"\nexercise", "3", "3", true, "voice", 12, 8)});
    QString error;
    ASSERT_TRUE(ExportHistoryCsv(path, csv, &error)) << error.toStdString();
    // Records end in CRLF, correct is written as 0 or 1, and time is UTC with milliseconds, while
    // a line break inside a quoted field stays a bare LF.
    EXPECT_EQ(ReadBytes(csv),
              QByteArray("time,exercise,asked,answered,correct,response_ms,octave,input\r\n"
                         "2026-12-11T14:03:07.123Z,notes,52,53,0,640,4,mouse\r\n"
                         "2026-12-11T14:03:07.124Z,\"odd, \"\"named\"\"\nexercise\",3,3,1,12,8,voice\r\n"));
}

TEST_F(ExportTest, MissingHistoryGivesTheHeaderOnly)
{
    QString error;
    ASSERT_TRUE(ExportHistoryCsv(path, csv, &error));
    EXPECT_EQ(ReadBytes(csv), QByteArray("time,exercise,asked,answered,correct,response_ms,octave,input\r\n"));
    // Exporting from a missing database must not create it.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ExportTest, FailuresAreReportedAndLeaveNoFile)
{
    WriteBytes(dir.filePath(QStringLiteral("junk.sqlite")), QByteArray(4096, 'j'));
    struct Case {
        QString db;
        QString csv;
    } cases[] = {
        {path, dir.filePath(QStringLiteral("no/such/folder/out.csv"))},
        {path, dir.path()},
        {dir.filePath(QStringLiteral("junk.sqlite")), csv},
        {dir.path(), csv},
    };
    // The cases are a missing output folder, an output path that is a folder, a database of junk
    // bytes, and a database path that is a folder.
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(ExportHistoryCsv(c.db, c.csv, &error)) << c.db.toStdString() << " " << c.csv.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(csv));
    // The damaged file is only read by an export, never set aside.
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("junk.sqlite"))), QByteArray(4096, 'j'));
}

TEST_F(ExportTest, CommandLine)
{
    Fill({Row(kSomeTime, "notes", "52", "52", true, "midi")});
    qputenv("LADOTON_HISTORY", path.toUtf8());
    const QByteArray out = csv.toUtf8();
    const QByteArray bad = dir.filePath(QStringLiteral("no/out.csv")).toUtf8();
    const QByteArray joined = "--export-history=" + out;
    struct Case {
        std::vector<const char*> args;
        std::optional<int> code;
    } cases[] = {
        {{"ladoton"}, std::nullopt},
        {{"ladoton", "-style", "fusion"}, std::nullopt},
        {{"ladoton", "--export-history"}, 1},
        {{"ladoton", "--export-history", bad.constData()}, 1},
        {{"ladoton", "--export-history", out.constData()}, 0},
        {{"ladoton", joined.constData()}, 0},
    };
    for (Case& c : cases) {
        QFile::remove(csv);
        // A null result means the arguments ask for no export; otherwise the result is the exit
        // code, 1 when the target is missing or unwritable.
        EXPECT_EQ(RunHistoryCommand(int(c.args.size()), const_cast<char**>(c.args.data())), c.code) << c.args.size();
        EXPECT_EQ(QFileInfo::exists(csv), c.code == 0);
    }
    // The header plus the single filled row, each ending in a line feed.
    EXPECT_EQ(ReadBytes(csv).count('\n'), 2);
    qunsetenv("LADOTON_HISTORY");
}
