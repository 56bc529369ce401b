/*
 * Control requests become rules, and each served call asks Take what those rules do to it.
 * FromJson checks the input and throws std::invalid_argument for values out of range, so a bad
 * request adds no rule. MisbehaviourRules keeps the rules in the order they were added, under one
 * mutex, and that order decides which answer wins.
 */
#include "tools/devserver/Misbehaviour.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace solitaire::devserver {

Misbehaviour Misbehaviour::FromJson(Kind kind, const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("a control request is a JSON object");
    Misbehaviour m;
    m.kind = kind;
    m.path = j.value("path", std::string("*"));
    m.remaining = j.value("count", 1);
    // 0 is refused because Take erases a rule only when its count drops to 0, so a rule starting
    // there would never run out.
    if (m.remaining == 0 || m.remaining < -1) throw std::invalid_argument("count must be positive, or -1 for always");
    if (kind == Kind::Status) {
        // A code without a status implies 422; with neither, the answer is 500.
        m.status = j.value("status", j.contains("code") ? 422 : 500);
        if (m.status < 100 || m.status > 599) throw std::invalid_argument("status must lie in 100..599");
        if (j.contains("code")) m.code = j.at("code").get<long long>();
        m.message = j.value("message", std::string("misbehaving on request"));
        m.body = j.value("body", std::string());
    }
    if (kind == Kind::Delay) {
        m.delayMs = j.value("ms", 0);
        if (m.delayMs < 0 || m.delayMs > 600000) throw std::invalid_argument("ms must lie in 0..600000");
    }
    if (kind == Kind::Drop) m.afterHeaders = j.value("afterHeaders", false);
    return m;
}

nlohmann::json Misbehaviour::ToJson() const {
    // The order must follow the Kind enum, whose value is the index.
    static const char* kinds[] = {"status", "delay", "drop"};
    nlohmann::json j = {{"kind", kinds[int(kind)]}, {"path", path}, {"count", remaining}};
    if (kind == Kind::Status) {
        j["status"] = status;
        if (code) j["code"] = *code;
    }
    if (kind == Kind::Delay) j["ms"] = delayMs;
    if (kind == Kind::Drop) j["afterHeaders"] = afterHeaders;
    return j;
}

void MisbehaviourRules::Add(Misbehaviour rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void MisbehaviourRules::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

// Delays add up, but only the first matching Status or Drop rule is used. With the rules Status,
// Delay 200, Drop and Delay 300 matching, the call waits 500 ms and gets the Status answer, and
// the Drop rule keeps its count for a later call.
MisbehaviourRules::Effect MisbehaviourRules::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    Effect effect;
    bool replaced = false;
    for (auto it = rules_.begin(); it != rules_.end();) {
        bool matches = it->path == "*" || it->path == path;
        bool useful = it->kind == Misbehaviour::Kind::Delay ? true : !replaced;
        if (!matches || !useful) {
            ++it;
            continue;
        }
        if (it->kind == Misbehaviour::Kind::Delay) {
            effect.delayMs += it->delayMs;
        } else {
            effect.replace = *it;
            replaced = true;
        }
        // A count of -1 is never lowered. erase returns the rule after the removed one, so the
        // iterator advances in just one of the two branches.
        if (it->remaining > 0 && --it->remaining == 0) it = rules_.erase(it);
        else ++it;
    }
    return effect;
}

nlohmann::json MisbehaviourRules::ToJson() const {
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : rules_) list.push_back(r.ToJson());
    return list;
}

}
