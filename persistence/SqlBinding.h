#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

// Small helpers for the record mappers: Id 0 is written as NULL so that SQLite assigns one,
// an empty optional text as NULL, and NULL reads back as 0 or empty.
namespace solitaire::SqlBinding {

inline void BindId(SQLite::Statement& s, int index, int64_t id) {
    if (id == 0) s.bind(index); else s.bind(index, id);
}
inline void BindTextOrNull(SQLite::Statement& s, int index, const std::string& text) {
    if (text.empty()) s.bind(index); else s.bind(index, text);
}
// Text that the row stores as NULL when it is empty.
struct TextOrNull {
    const std::string& text;
};
// A value as a row stores it: a boolean as 0 or 1, everything else as it is.
template <typename Value>
void Bind(SQLite::Statement& s, int index, const Value& value) { s.bind(index, value); }
inline void Bind(SQLite::Statement& s, int index, bool value) { s.bind(index, value ? 1 : 0); }
inline void Bind(SQLite::Statement& s, int index, TextOrNull value) { BindTextOrNull(s, index, value.text); }

// Runs an INSERT OR REPLACE of one row whose first column is its auto-increment Id, with the
// values of the other columns in order; a new row (Id 0) gets the Id SQLite gave it.
template <typename... Values>
void SaveRow(SQLite::Database& db, SQLite::Statement& s, int64_t& id, const Values&... values) {
    BindId(s, 1, id);
    int index = 2;
    (Bind(s, index++, values), ...);
    s.exec();
    if (id == 0) id = db.getLastInsertRowid();
}

inline int64_t Int64(const SQLite::Column& c) { return c.isNull() ? 0 : c.getInt64(); }
inline int32_t Int(const SQLite::Column& c) { return c.isNull() ? 0 : c.getInt(); }
inline bool Bool(const SQLite::Column& c) { return !c.isNull() && c.getInt() == 1; }
inline std::string Text(const SQLite::Column& c) { return c.isNull() ? std::string() : c.getString(); }

// Resets a prepared statement when the reading scope ends, by an exception too: a statement
// left part-way holds a read snapshot, which keeps the log from being checkpointed and makes
// the connection's next write fail at once ("database is locked") once another thread has
// committed since.
class ResetAtExit {
public:
    explicit ResetAtExit(SQLite::Statement& statement) : statement_(statement) {}
    ~ResetAtExit() { statement_.tryReset(); }
    ResetAtExit(const ResetAtExit&) = delete;
    ResetAtExit& operator=(const ResetAtExit&) = delete;

private:
    SQLite::Statement& statement_;
};

}  // namespace solitaire::SqlBinding
