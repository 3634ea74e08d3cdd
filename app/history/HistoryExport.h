#pragma once

// The history as CSV: UTF-8, RFC 4180 quoting, CRLF line ends, the header
// time,exercise,asked,answered,correct,response_ms,octave,input and then every
// row in the order it was written.

#include <QString>

#include <optional>

// One field as CSV writes it: quoted (quotes doubled) when it holds a comma,
// a quote or a line break.
QString CsvField(const QString& value);

// Writes the history at dbPath (a missing file is an empty history) to
// csvPath, replacing it only once the whole file is written. False, with the
// reason in *error, when the history cannot be read or the file written.
bool ExportHistoryCsv(const QString& dbPath, const QString& csvPath, QString* error);

// The command line's history commands, run before any window exists:
// "--export-history FILE.csv" exports the history the environment names
// (LADOTON_HISTORY; with "off", the default file) and gives the exit code:
// 0, or 1 with one "ladoton:" line. Nothing when the arguments hold no such
// command.
std::optional<int> RunHistoryCommand(int argc, char** argv);
