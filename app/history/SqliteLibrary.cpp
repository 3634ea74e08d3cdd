/*
 * Loads the SQLite shared library at run time and resolves each function named by
 * LADOTON_SQLITE_FUNCTIONS into a table of typed pointers; SqliteLibrary keeps the result in a
 * function-local static, so the load is tried once per process and a failure, with its reason,
 * comes back on every later call.
 */
#include "app/history/SqliteLibrary.h"

#include <QLibrary>

namespace {

struct TLoaded {
    TSqliteLibrary functions;
    QString error;
    bool ok = false;
};

TLoaded Load()
{
    TLoaded loaded;
    // The library stays loaded for the life of the process: rows may still
    // be written while static objects are destroyed.
    QLibrary library(QStringLiteral("sqlite3"), 0);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        loaded.error = library.errorString();
        return loaded;
    }
#define LADOTON_SQLITE_RESOLVE(name)                                                                                   \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                               \
    if (!loaded.functions.name) {                                                                                      \
        loaded.error = QStringLiteral("libsqlite3 has no " #name);                                                     \
        return loaded;                                                                                                 \
    }
    // Expands to one resolve per listed function; the first missing name ends the load with ok
    // left false.
    LADOTON_SQLITE_FUNCTIONS(LADOTON_SQLITE_RESOLVE)
#undef LADOTON_SQLITE_RESOLVE
    loaded.ok = true;
    return loaded;
}

}  // namespace

const TSqliteLibrary* SqliteLibrary(QString* error)
{
    static const TLoaded loaded = Load();
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}
