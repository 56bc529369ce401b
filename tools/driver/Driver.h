#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Manager.h"
#include "engine/Solitaire.h"

namespace solitaire {

// The engine driver: one JSON command per input line, exactly one JSON line per answer.
//
// A command is {"cmd": NAME, ...}. Its handler returns the command's own answer fields;
// the driver adds "state" (the current game, or null before the first game) and "events"
// (every engine event the command raised, in order). A handler throws CommandError (or any
// exception) for a malformed or impossible command: the answer is then {"error": "..."} and
// the driver goes on with the next line.
//
// Adding commands from another file: define a static DriverCommand in it, e.g.
//     static DriverCommand openCommand("open", [](Driver& d, const nlohmann::json& req) { ... });
// Every .cpp of tools/driver is linked into the program, so nothing else needs changing.
//
// What a handler can use:
//  - Game() / SetGame(): the current game. SetGame subscribes the event recorder, deals the
//    game when asked to, and then installs the manager made by the manager factory (if one is
//    set), as the table does.
//  - SetManagerFactory(): makes the persistence Manager of every game SetGame installs
//    (default: none, the game keeps its Manager::Dummy).
//  - CarriedScore(): the Vegas score cumulative games carry from one to the next. It is held
//    in the driver; a file may carry it elsewhere with CarryScoreThrough (the stored
//    preferences); "new" takes it back into the driver.
//  - StateJson(), ActionJson(), ActionsJson(), RecordJson(): the answer forms.
class Driver {
public:
    using Handler = std::function<nlohmann::json(Driver&, const nlohmann::json& request)>;
    using ManagerFactory = std::function<std::shared_ptr<Manager>(Solitaire&)>;

    Driver();
    ~Driver();

    // One input line to one output line (no newline). Never throws.
    std::string HandleLine(std::string_view line);

    Solitaire* Game() const { return game_.get(); }
    Solitaire& RequireGame() const;  // throws CommandError when no game was started
    void SetGame(std::unique_ptr<Solitaire> game, bool deal = false);
    void SetManagerFactory(ManagerFactory factory) { managerFactory_ = std::move(factory); }
    int CarriedScore() const;
    // Where games hand their carried score from now on; empty functions: the driver's own.
    void CarryScoreThrough(std::function<int()> read, std::function<void(int)> write);
    void SetHeldScore(int score) { heldScore_ = score; }
    int HeldScore() const { return heldScore_; }

    // The last offer of OnAutocompleteAvailable (nullptr: none).
    const std::shared_ptr<const ActionList>& LastAutocomplete() const { return lastAutocomplete_; }
    // An offer is played once; the next offer the engine raises can be played again.
    bool AutocompletePlayable() const { return lastAutocomplete_ && !autocompletePlayed_; }
    void MarkAutocompletePlayed() { autocompletePlayed_ = true; }

    void RecordEvent(const char* name, nlohmann::json args);

    nlohmann::json StateJson() const;
    static nlohmann::json ActionJson(const Action& action);
    static nlohmann::json ActionsJson(const ActionList& actions);
    static nlohmann::json RecordJson(const std::shared_ptr<Entities::Game>& record);

    static std::map<std::string, Handler>& Registry();

private:
    std::unique_ptr<Solitaire> game_;
    int heldScore_ = 0;
    std::function<int()> readCarried_;
    std::function<void(int)> writeCarried_;
    std::shared_ptr<const ActionList> lastAutocomplete_;
    bool autocompletePlayed_ = false;
    ManagerFactory managerFactory_;
    nlohmann::json events_ = nlohmann::json::array();
};

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Registers a command at start-up.
struct DriverCommand {
    DriverCommand(const std::string& name, Driver::Handler handler) { Driver::Registry()[name] = std::move(handler); }
};

// Request fields, checked: a missing or mistyped field throws CommandError.
namespace Request {
std::string String(const nlohmann::json& request, const char* key);
bool Bool(const nlohmann::json& request, const char* key, bool fallback);
int64_t Integer(const nlohmann::json& request, const char* key, int64_t min, int64_t max);
int64_t Integer(const nlohmann::json& request, const char* key, int64_t min, int64_t max, int64_t fallback);
}  // namespace Request

}  // namespace solitaire
