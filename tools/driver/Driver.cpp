/*
 * Runs the engine from lines of JSON, one command and one answer at a time. HandleLine parses the
 * line, finds the handler in a registry filled during static initialisation, runs it, and adds a
 * snapshot of the game to its answer. SetGame ties the engine events of a game to a shared list
 * that HandleLine empties for each line, so what a handler sets off lands in its own answer. The
 * last autocomplete offer and the carried score are kept beside the game because later commands
 * need them. The Request helpers throw on bad fields, and HandleLine turns that into an error
 * answer.
 */
#include "tools/driver/Driver.h"

#include <limits>

namespace solitaire {

using nlohmann::json;

// A function-local static is built on first use, so DriverCommand objects in other source files
// can register in whatever order those files are initialised. Registering a name twice keeps the
// later handler.
std::map<std::string, Driver::Handler>& Driver::Registry() {
    static std::map<std::string, Handler> registry;
    return registry;
}

Driver::Driver() = default;

Driver::~Driver() = default;

int Driver::CarriedScore() const { return readCarried_ ? readCarried_() : heldScore_; }

// The two functions are tested separately, so set or clear them together. With only a writer set,
// CarriedScore would go on reporting heldScore_, which score changes would no longer update.
void Driver::CarryScoreThrough(std::function<int()> read, std::function<void(int)> write) {
    readCarried_ = std::move(read);
    writeCarried_ = std::move(write);
}

Solitaire& Driver::RequireGame() const {
    if (!game_) throw CommandError("no game: send \"new\" first");
    return *game_;
}

void Driver::RecordEvent(const char* name, json args) {
    events_.push_back(json{{"name", name}, {"args", std::move(args)}});
}

// Replaces the current game and drops the old offer, whose actions belong to the game being
// replaced. A null game leaves the driver without one, so RequireGame throws until another is set.
void Driver::SetGame(std::unique_ptr<Solitaire> game, bool deal) {
    game_ = std::move(game);
    lastAutocomplete_ = nullptr;
    autocompletePlayed_ = false;
    if (!game_) return;
    Solitaire& g = *game_;
    g.OnCardFlipped += [this](Stack& s, int n) { RecordEvent("OnCardFlipped", {s.Uid, n}); };
    g.OnCardUnFlipped += [this](Stack& s, int n) { RecordEvent("OnCardUnFlipped", {s.Uid, n}); };
    g.OnCardMoved += [this](const Card& c, Stack& to, Stack& from) {
        RecordEvent("OnCardMoved", {c.Id(), to.Uid, from.Uid});
    };
    g.OnStackRotated += [this](Stack& s) { RecordEvent("OnStackRotated", {s.Uid}); };
    g.OnStackUnRotated += [this](Stack& s) { RecordEvent("OnStackUnRotated", {s.Uid}); };
    g.OnGameScoreChanged += [this](int v) { RecordEvent("OnGameScoreChanged", {v}); };
    g.OnGameTimeChanged += [this](int v) { RecordEvent("OnGameTimeChanged", {v}); };
    g.OnMoveCountChanged += [this](int v) { RecordEvent("OnMoveCountChanged", {v}); };
    g.OnMoveCountIncreased += [this] { RecordEvent("OnMoveCountIncreased", json::array()); };
    // Not recorded as an event: the value shows up as "cumulativeScore" in the state. The writer
    // is looked up when the event is raised, so CarryScoreThrough also takes effect for a game
    // already in play.
    g.OnCumulativeScoreChanged += [this](int v) {
        if (writeCarried_)
            writeCarried_(v);
        else
            heldScore_ = v;
    };
    g.OnWatchOnlyChanged += [this](bool v) { RecordEvent("OnWatchOnlyChanged", {v}); };
    // The explicit json::array matters: a brace list holding a single json value can be read as a
    // copy of that value instead of an array, depending on the compiler.
    g.OnGameWon += [this](std::shared_ptr<Entities::Game> r) { RecordEvent("OnGameWon", json::array({RecordJson(r)})); };
    g.OnGameLost += [this](std::shared_ptr<Entities::Game> r) { RecordEvent("OnGameLost", json::array({RecordJson(r)})); };
    g.OnAutocompleteAvailable += [this](std::shared_ptr<const ActionList> offer) {
        lastAutocomplete_ = offer;
        autocompletePlayed_ = false;
        RecordEvent("OnAutocompleteAvailable", json::array({offer ? ActionsJson(*offer) : json(nullptr)}));
    };
    // Dealing follows the subscriptions so that the events of the deal are recorded, and comes
    // before the manager is replaced. A factory that returns null leaves the game its present
    // manager.
    if (deal) g.DealCards();
    if (managerFactory_)
        if (auto manager = managerFactory_(g)) g.ReplacePersistenceManager(std::move(manager));
}

namespace {

json CardIds(const CardList& cards) {
    json list = json::array();
    for (const Card& c : cards) list.push_back(c.Id());
    return list;
}

}  // namespace

json Driver::StateJson() const {
    if (!game_) return nullptr;
    const Solitaire& g = *game_;
    json state = json::object();
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        const Stack& s = g.StackAt(i);
        state[s.Uid] = json{{"down", CardIds(s.FaceDown)}, {"up", CardIds(s.FaceUp)}};
    }
    state["score"] = g.Score;
    state["seconds"] = g.SecondsOfGameTime;
    state["moves"] = g.MoveCount;
    state["undos"] = g.UndoCount;
    state["redoable"] = g.RedoList.size();
    state["hints"] = g.HintsCount;
    state["foundationStreak"] = g.FoundationStreak;
    state["wasteFlips"] = g.WastePileFlipCount;
    state["won"] = g.Won;
    state["watchOnly"] = g.WatchOnly();
    state["canRotate"] = g.CanRotateStack();
    state["cumulativeScore"] = CarriedScore();
    // Playing an offer does not clear it, so it stays in the state until the engine raises another
    // or the game is replaced.
    state["autocomplete"] = lastAutocomplete_ ? ActionsJson(*lastAutocomplete_) : json(nullptr);
    return state;
}

// Tries the concrete types that have fields of their own; other actions give just their kind and
// reward. A new action type with extra data needs its own branch here.
json Driver::ActionJson(const Action& action) {
    if (auto* move = dynamic_cast<const Move*>(&action))
        return json{{"kind", "Move"},
                    {"card", move->GetCard().Id()},
                    {"to", move->Destination().Uid},
                    {"offset", move->Offset()},
                    {"reward", move->ScoreReward}};
    if (auto* flip = dynamic_cast<const Flip*>(&action))
        return json{{"kind", "Flip"}, {"stack", flip->GetFlipInfo().Uid}, {"reward", flip->ScoreReward}};
    if (auto* rotate = dynamic_cast<const Rotate*>(&action))
        return json{{"kind", "Rotate"}, {"stack", rotate->GetStack().Uid}, {"reward", rotate->ScoreReward}};
    return json{{"kind", action.KindName()}, {"reward", action.ScoreReward}};
}

json Driver::ActionsJson(const ActionList& actions) {
    json list = json::array();
    for (auto& a : actions) list.push_back(ActionJson(*a));
    return list;
}

json Driver::RecordJson(const std::shared_ptr<Entities::Game>& r) {
    if (!r) return nullptr;
    return json{{"Id", r->Id},
                {"FinishedAt", DateTime::ToDatabase(r->FinishedAt)},
                {"GameId", r->GameId},
                {"Kind", r->Kind},
                {"Won", r->Won},
                {"Duration", r->Duration},
                {"Moves", r->Moves},
                {"Undos", r->Undos},
                {"Score", r->Score},
                {"WinStreak", r->WinStreak},
                {"LoseStreak", r->LoseStreak},
                {"DeckSeed", r->DeckSeed},
                {"DeckIsWinnable", r->DeckIsWinnable},
                {"Hints", r->Hints}};
}

std::string Driver::HandleLine(std::string_view line) {
    // Invalid UTF-8 is replaced instead of making dump throw, which matters in the catch blocks,
    // where nothing further would catch it. Indent -1 keeps the answer on one line.
    auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
    events_ = json::array();
    try {
        json request = json::parse(line.begin(), line.end());
        if (!request.is_object()) throw CommandError("a command is a JSON object");
        auto cmd = request.find("cmd");
        if (cmd == request.end() || !cmd->is_string()) throw CommandError("missing \"cmd\" text");
        auto handler = Registry().find(cmd->get<std::string>());
        if (handler == Registry().end()) throw CommandError("unknown command \"" + cmd->get<std::string>() + "\"");
        json answer = handler->second(*this, request);
        // The fields below need an object to go into. They also overwrite a "state" or "events"
        // field that a handler returned itself.
        if (!answer.is_object()) answer = json::object();
        answer["state"] = StateJson();
        answer["events"] = std::move(events_);
        events_ = json::array();
        return dump(answer);
    } catch (const json::parse_error& e) {
        return dump(json{{"error", std::string("malformed JSON: ") + e.what()}});
    } catch (const std::exception& e) {
        return dump(json{{"error", e.what()}});
    } catch (...) {
        return dump(json{{"error", "unknown failure"}});
    }
}

namespace Request {

std::string String(const json& request, const char* key) {
    auto it = request.find(key);
    if (it == request.end() || !it->is_string()) throw CommandError(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

bool Bool(const json& request, const char* key, bool fallback) {
    auto it = request.find(key);
    if (it == request.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw CommandError(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

int64_t Integer(const json& request, const char* key, int64_t min, int64_t max) {
    auto it = request.find(key);
    if (it == request.end() || !(it->is_number_integer() || it->is_number_unsigned()))
        throw CommandError(std::string("\"") + key + "\" must be an integer");
    // Checked before the conversion, which would wrap: 18446744073709551615 would become -1 and
    // pass a range that includes -1.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        throw CommandError(std::string("\"") + key + "\" is out of range");
    int64_t value = it->get<int64_t>();
    if (value < min || value > max)
        throw CommandError(std::string("\"") + key + "\" must lie between " + std::to_string(min) + " and " +
                           std::to_string(max));
    return value;
}

// The fallback is returned without a range check; a missing field and an explicit null both select
// it.
int64_t Integer(const json& request, const char* key, int64_t min, int64_t max, int64_t fallback) {
    auto it = request.find(key);
    if (it == request.end() || it->is_null()) return fallback;
    return Integer(request, key, min, max);
}

}  // namespace Request

}  // namespace solitaire
