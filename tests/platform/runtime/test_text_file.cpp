// Reading the instruction files: decodings, line ends, and files that are
// missing, odd or too large.
#include "platform/core/Exceptions.h"
#include "platform/runtime/TextFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QString OpenErrorText(const QString& path)
{
    try {
        ReadTextFileLines(path);
    } catch (const EFOpenError& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

TEST(SplitLines, EachKindOfLineEndEndsALine)
{
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks, not one pair
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"\n", {""}},
        {"", {}},
        {"one line", {"one line"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(ReadTextFile, Windows1251ByDefaultAndUtf8WhenValidWithNonAscii)
{
    QTemporaryDir dir;
    // "Нота" in Windows-1251, then the same word in UTF-8.
    const QString cp = WriteFile(dir, QStringLiteral("cp.txt"), QByteArray("\xCD\xEE\xF2\xE0\r\nok"));
    const QString utf = WriteFile(dir, QStringLiteral("utf.txt"), QStringLiteral("Нота\nok").toUtf8());
    const QString ascii = WriteFile(dir, QStringLiteral("ascii.txt"), QByteArray("plain\rtext"));
    EXPECT_EQ(ReadTextFileLines(cp), (QStringList{QStringLiteral("Нота"), QStringLiteral("ok")}));
    EXPECT_EQ(ReadTextFileLines(utf), (QStringList{QStringLiteral("Нота"), QStringLiteral("ok")}));
    EXPECT_EQ(ReadTextFileLines(ascii), (QStringList{QStringLiteral("plain"), QStringLiteral("text")}));
}

TEST(ReadTextFile, AMissingFileRaisesTheFileOpenErrorWithItsPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    EXPECT_EQ(OpenErrorText(path), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path));
    EXPECT_THROW(ReadTextFile(path), EFOpenError);
}

TEST(ReadTextFile, ADirectoryOrAnUnreadableFileIsRefusedWithTheSameError)
{
    QTemporaryDir dir;
    EXPECT_EQ(OpenErrorText(dir.path()), QStringLiteral("Cannot open file \"%1\". Is a directory").arg(dir.path()));
    const QString locked = WriteFile(dir, QStringLiteral("locked.txt"), "x");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with permission to read anything";
    EXPECT_EQ(OpenErrorText(locked), QStringLiteral("Cannot open file \"%1\". Permission denied").arg(locked));
}

TEST(ReadTextFile, EmptyBinaryAndHugeFilesAreReadOrRefusedWithoutHarm)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ReadTextFileLines(WriteFile(dir, QStringLiteral("empty.txt"), QByteArray())).isEmpty());

    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    const QStringList lines = ReadTextFileLines(WriteFile(dir, QStringLiteral("bin.dat"), binary));
    EXPECT_EQ(lines.size(), 3);  // bytes 10 and 13 end lines; NUL is kept as a character
    EXPECT_EQ(lines[0].size(), 10);

    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(MaxTextFileSize + 1));  // sparse: no real disk use
    }
    EXPECT_EQ(OpenErrorText(huge), QStringLiteral("Cannot open file \"%1\". File too large").arg(huge));
}

// A device is refused before it is opened: reading /dev/zero would never end,
// and opening some devices acts on them.
TEST(ReadTextFile, ADeviceIsRefusedUnread)
{
    if (!QFile::exists(QStringLiteral("/dev/zero")))
        GTEST_SKIP();
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("zero.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    for (const QString& path : {QStringLiteral("/dev/zero"), link})
        EXPECT_EQ(OpenErrorText(path), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(path));
}

namespace {

// A named pipe, and a writer that holds it open for the fixture's life
// (opened without waiting: the test's own reader-side open comes later).
struct TPipeWithWriter {
    explicit TPipeWithWriter(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
        // A writer cannot open without a reader: hold one open meanwhile.
        reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(writer, 0);
    }
    ~TPipeWithWriter()
    {
        ::close(writer);
        ::close(reader);
    }
    int reader = -1, writer = -1;
};

// A listening Unix socket bound to a path; closed with the fixture.
struct TListeningSocket {
    explicit TListeningSocket(const QString& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(a.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof a.sun_path - 1));
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
    }
    ~TListeningSocket() { ::close(fd); }
    int fd = -1;
};

}  // namespace

// Whatever is not a regular file is refused at once with the box of other
// unreadable files, directly or through a symbolic link; a pipe with or
// without a writer never makes the reader wait.
TEST(ReadTextFile, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString lonely = dir.filePath(QStringLiteral("lonely.pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(lonely).constData(), 0600), 0);
    const QString written = dir.filePath(QStringLiteral("written.pipe"));
    const TPipeWithWriter writer(written);
    ASSERT_EQ(::write(writer.writer, "text\n", 5), 5);
    // Short: a socket's path must fit its address.
    const QString socket = dir.filePath(QStringLiteral("s"));
    const TListeningSocket listening(socket);
    const QString subdir = dir.filePath(QStringLiteral("subdir"));
    ASSERT_TRUE(QDir().mkdir(subdir));

    const QString notRegular = QStringLiteral("Not a regular file");
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {lonely, notRegular},
        {written, notRegular},
        {socket, notRegular},
        {subdir, QStringLiteral("Is a directory")},
    };
    for (const auto& c : cases) {
        const QString link = c.path + QStringLiteral(".link");
        ASSERT_TRUE(QFile::link(c.path, link));
        for (const QString& path : {c.path, link})
            EXPECT_EQ(OpenErrorText(path), QStringLiteral("Cannot open file \"%1\". %2").arg(path, c.reason));
    }
    // Through a link a regular file is still read.
    const QString text = WriteFile(dir, QStringLiteral("note.txt"), "ok");
    ASSERT_TRUE(QFile::link(text, text + QStringLiteral(".link")));
    EXPECT_EQ(ReadTextFileLines(text + QStringLiteral(".link")), QStringList{QStringLiteral("ok")});
}
