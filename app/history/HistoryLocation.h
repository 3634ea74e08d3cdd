#pragma once

#include <QByteArray>
#include <QString>

// Where the history is kept, as the environment says: LADOTON_HISTORY names a
// file or is "off"; unset or empty, $XDG_DATA_HOME/ladoton/history.sqlite
// (~/.local/share/... when that is unset or not absolute).
struct THistoryLocation {
    bool off = false;
    QString path;
    // The default path's folder is made when missing; a path the user names
    // must lie in a folder that exists.
    bool makeFolder = false;
};

THistoryLocation HistoryLocation(const QByteArray& ladotonHistory, const QByteArray& xdgDataHome, const QString& home);
THistoryLocation HistoryLocationFromEnvironment();
// The file to read the history from: the one in use, or with "off" the
// default one (recording off does not hide what was kept before).
QString HistoryPathToRead();
