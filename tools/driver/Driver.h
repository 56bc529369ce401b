#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/IGamePreferences.h"
#include "engine/Manager.h"
#include "engine/Solitaire.h"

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
//  - Game() / SetGame(): the current game. SetGame subscribes the event recorder and then
//    installs the manager made by the manager factory (if one is set), as the table does.
//  - SetManagerFactory(): makes the persistence Manager of every game SetGame installs
//    (default: none, the game keeps its Manager::Dummy).
//  - Preferences(): the in-memory preferences installed as GamePreferences::Current(), which
//    "new" fills. A file may install other preferences with GamePreferences::Install; "new"
//    then puts the in-memory ones back.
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
    void SetGame(std::unique_ptr<Solitaire> game);
    void SetManagerFactory(ManagerFactory factory) { managerFactory_ = std::move(factory); }
    MemoryGamePreferences& Preferences() { return *preferences_; }
    void InstallMemoryPreferences();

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
    std::shared_ptr<MemoryGamePreferences> preferences_;
    std::shared_ptr<const ActionList> lastAutocomplete_;
    bool autocompletePlayed_ = false;
    ManagerFactory managerFactory_;
    nlohmann::json events_ = nlohmann::json::array();
    Event<>::Token moveIncreasedToken_ = 0;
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
