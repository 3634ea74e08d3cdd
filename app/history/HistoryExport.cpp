/*
 * Handles the command-line option --export-history. When the option is present, the history is
 * opened read-only and every row is written as CSV, and the function returns a process exit code.
 * When the option is absent, the function returns nothing and the normal program run goes on.
 */
#include "app/history/HistoryExport.h"

#include "app/history/HistoryDatabase.h"
#include "app/history/HistoryLocation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

// A field is quoted only if it contains a comma, a double quote, CR or LF. Inner quotes are
// doubled, so a"b becomes "a""b".
QString CsvField(const QString& value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (const QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool ExportHistoryCsv(const QString& dbPath, const QString& csvPath, QString* error)
{
    THistoryDatabase db;
    // The history is opened read-only, so an export never creates, migrates or sets aside the
    // file. A missing file exports just the header line.
    const THistoryOpening opening = db.Open(dbPath, THistoryAccess::ReadOnly);
    if (opening.outcome != THistoryOpening::Opened) {
        *error = opening.reason.isEmpty() ? QStringLiteral("%1 cannot be read").arg(dbPath) : opening.reason;
        return false;
    }
    QSaveFile file(csvPath);
    // A pipe or a terminal cannot be replaced by a renamed file.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(csvPath, file.errorString());
        return false;
    }
    file.write("time,exercise,asked,answered,correct,response_ms,octave,input\r\n");
    const bool read = db.ForEachRowText([&](const THistoryDatabase::TFields& fields) {
        QString line;
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i ? QStringLiteral(",") : QString()) + CsvField(fields[i]);
        line += QStringLiteral("\r\n");
        file.write(line.toUtf8());
    });
    if (!read) {
        // On a failed read, the partial output is thrown away. A CSV that already exists is left
        // as it was.
        file.cancelWriting();
        *error = QStringLiteral("cannot read %1: %2").arg(dbPath, db.LastError());
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(csvPath, file.errorString());
        return false;
    }
    return true;
}

std::optional<int> RunHistoryCommand(int argc, char** argv)
{
    static const char option[] = "--export-history";
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = nullptr;
        if (std::strcmp(arg, option) == 0)
            value = i + 1 < argc ? argv[i + 1] : "";
        else if (std::strncmp(arg, option, sizeof option - 1) == 0 && arg[sizeof option - 1] == '=')
            value = arg + sizeof option;
        else
            continue;
        if (!*value) {
            std::fprintf(stderr, "ladoton: %s needs the name of a CSV file\n", option);
            return 1;
        }
        QString error;
        if (!ExportHistoryCsv(HistoryPathToRead(), QFile::decodeName(value), &error)) {
            std::fprintf(stderr, "ladoton: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    return std::nullopt;
}
