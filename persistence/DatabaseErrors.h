#pragma once
#include <exception>
#include <stdexcept>
#include <string>

// What a failed database call says about the cause, and so what to do about it.
namespace solitaire::DatabaseErrors {

enum class Kind {
    Busy,         // another connection holds a lock: the same work succeeds once it lets go
    Unavailable,  // the disk is full, unreadable or read-only, memory ran out: may pass, try later
    Damaged,      // the file is not a database, is malformed, or its tables cannot be set up
    Content,      // the work itself is at fault (a missing link, a bad statement): trying again fails again
};

Kind Classify(const std::exception& error);
inline bool IsBusy(const std::exception& error) { return Classify(error) == Kind::Busy; }
inline bool IsDamage(const std::exception& error) { return Classify(error) == Kind::Damaged; }
// Busy or unavailable: worth doing again later.
inline bool IsPassing(const std::exception& error) {
    Kind kind = Classify(error);
    return kind == Kind::Busy || kind == Kind::Unavailable;
}

// The file fails its integrity check, or its tables are in a form that the schema set-up
// cannot extend (a name taken by something else, a change the file refuses).
class DamagedDatabase : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace solitaire::DatabaseErrors
