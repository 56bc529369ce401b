#pragma once
#include <nlohmann/json_fwd.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace solitaire::devserver {

// What a test told the server to do to the next calls of a path.
struct Misbehaviour {
    enum class Kind { Status, Delay, Drop };
    Kind kind = Kind::Status;
    std::string path = "*";  // an endpoint path, or "*" for every endpoint
    int remaining = 1;       // calls still affected; -1: every call until reset
    int status = 500;        // Status: the HTTP status to answer
    std::optional<long long> code;  // Status: with a JSON body {"code","message"} (422 codes)
    std::string message;
    std::string body;        // Status without code: this raw body (may be empty)
    int delayMs = 0;         // Delay: wait before answering normally
    bool afterHeaders = false;  // Drop: the status line and headers go out first

    // Reads a control request: {"path", "count", "status", "code", "message", "body", "ms",
    // "afterHeaders"}.
    static Misbehaviour FromJson(Kind kind, const nlohmann::json& j);
    nlohmann::json ToJson() const;
};

// The rules in force; thread-safe, since the server answers on several threads.
class MisbehaviourRules {
public:
    void Add(Misbehaviour rule);
    void Clear();
    // The delay to apply and the answer to substitute for one call of `path`; each matching
    // rule loses one of its remaining calls.
    struct Effect {
        int delayMs = 0;
        std::optional<Misbehaviour> replace;  // a Status or Drop rule
    };
    Effect Take(const std::string& path);
    nlohmann::json ToJson() const;

private:
    mutable std::mutex mutex_;
    std::vector<Misbehaviour> rules_;
};

}
