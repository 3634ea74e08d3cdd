#pragma once

// SQLite, opened when the history is first used rather than linked: the
// program starts without it, and a machine that lacks it runs on without
// history.

#include <sqlite3.h>

#include <QString>

#define LADOTON_SQLITE_FUNCTIONS(X)                                                                                    \
    X(sqlite3_open_v2)                                                                                                 \
    X(sqlite3_close_v2)                                                                                                \
    X(sqlite3_exec)                                                                                                    \
    X(sqlite3_prepare_v2)                                                                                              \
    X(sqlite3_step)                                                                                                    \
    X(sqlite3_reset)                                                                                                   \
    X(sqlite3_finalize)                                                                                                \
    X(sqlite3_bind_text)                                                                                               \
    X(sqlite3_bind_int)                                                                                                \
    X(sqlite3_column_text)                                                                                             \
    X(sqlite3_column_bytes)                                                                                            \
    X(sqlite3_column_int)                                                                                              \
    X(sqlite3_errmsg)                                                                                                  \
    X(sqlite3_extended_result_codes)                                                                                   \
    X(sqlite3_busy_timeout)                                                                                            \
    X(sqlite3_db_readonly)

struct TSqliteLibrary {
#define LADOTON_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
    LADOTON_SQLITE_FUNCTIONS(LADOTON_SQLITE_POINTER)
#undef LADOTON_SQLITE_POINTER
};

// The library, loaded on the first call; nullptr (and the reason in *error)
// when it cannot be loaded. Safe from any thread.
const TSqliteLibrary* SqliteLibrary(QString* error = nullptr);
