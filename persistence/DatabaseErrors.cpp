/*
 * Sorts a caught exception into a Kind, first by C++ type and then by SQLite result code; whatever
 * it does not recognise counts as Content.
 */
#include "persistence/DatabaseErrors.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace solitaire::DatabaseErrors {

Kind Classify(const std::exception& error) {
    if (dynamic_cast<const DamagedDatabase*>(&error)) return Kind::Damaged;
    auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (!sqlite) return Kind::Content;
    // The low byte is the primary code: the extended code SQLITE_BUSY_SNAPSHOT, 517, masked with
    // 0xFF gives 5, SQLITE_BUSY.
    switch (sqlite->getErrorCode() & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Kind::Busy;
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_NOLFS:
            return Kind::Unavailable;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Kind::Damaged;
        default:
            return Kind::Content;
    }
}

}  // namespace solitaire::DatabaseErrors
