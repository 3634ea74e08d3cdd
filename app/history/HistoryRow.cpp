/*
 * Converts between history times and their stored text: HistoryTimeText writes UTC ISO text with
 * milliseconds, and both ParseHistoryTime overloads try a hand-written reader for exactly that
 * form before falling back to Qt's ISO parser. The reader is a template, so the same code reads
 * SQLite's UTF-8 bytes and a QString's UTF-16 units without converting them first.
 */
#include "app/history/HistoryRow.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
qint64 DaysFromCivil(int y, int m, int d)
{
    // Counts years from March so the leap day ends the year; worked: 1970-01-01 becomes year 1969,
    // era 4, year-of-era 369, day-of-year 306, day-of-era 135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Reads `count` digits at `at`; -1 when one is not a digit.
template <class Text>
int Digits(const Text& s, int at, int count)
{
    int v = 0;
    for (int i = at; i < at + count; ++i) {
        const auto c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The stored form only: "YYYY-MM-DDTHH:MM:SS.mmmZ". Reading it by hand keeps
// a statistics window over 100 000 answers quick.
template <class Text>
std::optional<qint64> ParseStoredForm(const Text& s, int size)
{
    if (size != 24 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != '.' ||
        s[23] != 'Z')
        return std::nullopt;
    const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    const int h = Digits(s, 11, 2), mi = Digits(s, 14, 2), sec = Digits(s, 17, 2), ms = Digits(s, 20, 3);
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 60 ||
        ms < 0)
        return std::nullopt;
    return ((DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL + ms;
}

}  // namespace

QString HistoryTimeText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

std::optional<qint64> ParseHistoryTime(const char* utf8, int size)
{
    if (const std::optional<qint64> ms = ParseStoredForm(utf8, size))
        return ms;
    // Anything the fast reader rejects is decoded and given to the QString overload, which tries
    // the fast form once more before Qt's parser.
    return ParseHistoryTime(QString::fromUtf8(utf8, size));
}

std::optional<qint64> ParseHistoryTime(const QString& text)
{
    if (const std::optional<qint64> ms = ParseStoredForm(text.utf16(), int(text.size())))
        return ms;
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t.toMSecsSinceEpoch();
}
