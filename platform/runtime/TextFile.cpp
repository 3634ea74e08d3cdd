#include "platform/runtime/TextFile.h"

#include "platform/runtime/Encoding.h"
#include "platform/runtime/FileDescriptor.h"
#include "platform/runtime/SysUtils.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a regular file is read: a pipe would wait for a writer that may never
// come, and a device or socket is no instruction file. Checked before
// opening, so nothing else is ever opened (opening a device can act on it),
// and again after, in case the name was pointed elsewhere in between.
void RefuseAllButRegular(const QString& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        throw FileOpenError(path, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw FileOpenError(path, QStringLiteral("Not a regular file"));
}

QByteArray ReadBytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        throw FileOpenError(path, errno);
    RefuseAllButRegular(path, st);
    const TFileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        throw FileOpenError(path, errno);
    if (::fstat(file.Get(), &st) != 0)
        throw FileOpenError(path, errno);
    RefuseAllButRegular(path, st);
    if (st.st_size > MaxTextFileSize)
        throw FileOpenError(path, EFBIG);

    // The file may grow while it is read: read up to the limit and refuse more.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = RetryInterrupted([&] { return ::read(file.Get(), buffer, sizeof buffer); });
        if (n < 0)
            throw FileOpenError(path, errno);
        if (n == 0)
            break;
        if (bytes.size() + n > MaxTextFileSize)
            throw FileOpenError(path, EFBIG);
        bytes.append(buffer, n);
    }
    return bytes;
}

}  // namespace

QString ReadTextFile(const QString& path) { return DecodeTextFile(ReadBytes(path)); }

QStringList ReadTextFileLines(const QString& path) { return SplitLines(ReadTextFile(path)); }

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start));
        ++i;
        if (c == QLatin1Char('\r') && i < n && text[i] == QLatin1Char('\n'))
            ++i;
        start = i;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}
