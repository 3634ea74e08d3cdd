#pragma once

// One judged answer as the history keeps it.

#include <QString>

#include <optional>

struct THistoryRow {
    // When the answer was judged: milliseconds since 1970-01-01 UTC.
    qint64 timeMs = 0;
    // "notes", "intervals", and the names later exercises bring.
    QString exercise;
    // Notes: MIDI note numbers ("52"); intervals: distances in semitones ("3").
    QString asked;
    QString answered;
    bool correct = false;
    // From the end of the playback (or the previous answer) to this answer.
    int responseMs = 0;
    // The trainer's octave index 0-8 (первая октава = 4).
    int octave = 0;
    // "mouse", "keyboard", "midi", "voice" (InputName in app/Answer.h).
    QString input;

    bool operator==(const THistoryRow&) const = default;
};

// The stored form of a time: ISO 8601 in UTC with milliseconds,
// "2026-12-11T14:03:07.123Z". Its text order is its time order.
QString HistoryTimeText(qint64 ms);
// The time a stored text names; any ISO 8601 form Qt reads is accepted, the
// stored one quickly. Nothing for text that is not a time.
std::optional<qint64> ParseHistoryTime(const QString& text);
// The same from UTF-8 bytes, as SQLite hands them over.
std::optional<qint64> ParseHistoryTime(const char* utf8, int size);
