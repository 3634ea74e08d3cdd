/*
 * Turns the environment into the history's place: HistoryLocation is a pure function of the two
 * variables and the home folder, and HistoryLocationFromEnvironment feeds it the live values.
 */
#include "app/history/HistoryLocation.h"

#include <QDir>
#include <QFile>

THistoryLocation HistoryLocation(const QByteArray& ladotonHistory, const QByteArray& xdgDataHome, const QString& home)
{
    if (ladotonHistory == "off")
        return {true, {}, false};
    if (!ladotonHistory.isEmpty())
        return {false, QFile::decodeName(ladotonHistory), false};
    const QString data =
        xdgDataHome.startsWith('/') ? QFile::decodeName(xdgDataHome) : home + QStringLiteral("/.local/share");
    return {false, data + QStringLiteral("/ladoton/history.sqlite"), true};
}

THistoryLocation HistoryLocationFromEnvironment()
{
    return HistoryLocation(qgetenv("LADOTON_HISTORY"), qgetenv("XDG_DATA_HOME"), QDir::homePath());
}

QString HistoryPathToRead()
{
    const THistoryLocation location = HistoryLocationFromEnvironment();
    // An empty first argument takes HistoryLocation's default branch, whatever LADOTON_HISTORY
    // says, so reading still finds the default file while recording is off.
    return location.off ? HistoryLocation({}, qgetenv("XDG_DATA_HOME"), QDir::homePath()).path : location.path;
}
