/*
 * Turns the undone steps of a game into JSON text and back, keeping the order of the steps and of
 * the actions within each. Encode and Decode must use the same key names: after a rename in only
 * one of them, a required key makes the text unreadable and an optional one silently falls back to
 * its default.
 */
#include "persistence/RedoText.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace solitaire::RedoText {

using nlohmann::json;

std::string Encode(const std::vector<std::shared_ptr<GameState::Batch>>& batches) {
    if (batches.empty()) return {};
    json list = json::array();
    // Batches and actions are dereferenced unchecked, so none of the pointers may be null.
    for (const auto& batch : batches) {
        json actions = json::array();
        for (const auto& a : batch->Actions)
            actions.push_back({{"Kind", a->Kind},
                               {"Card", a->Card},
                               {"SourceStack", a->SourceStack},
                               {"DestinationStack", a->DestinationStack},
                               {"FlipCount", a->FlipCount},
                               {"ScoreReward", a->ScoreReward}});
        list.push_back({{"Uid", batch->Uid}, {"Actions", std::move(actions)}});
    }
    return list.dump();
}

std::vector<std::shared_ptr<GameState::Batch>> Decode(const std::string& text) {
    std::vector<std::shared_ptr<GameState::Batch>> batches;
    // The JSON parser would throw on an empty text, which here means no steps.
    if (text.empty()) return batches;
    try {
        json list = json::parse(text);
        // An object or a bare number also parses, so the array check is separate. Its exception is
        // no json::exception and leaves the function unchanged by the catch below.
        if (!list.is_array()) throw std::invalid_argument("The stored redo list is not a list of steps");
        for (const json& entry : list) {
            auto batch = std::make_shared<GameState::Batch>();
            batch->Uid = entry.at("Uid").get<std::string>();
            for (const json& a : entry.at("Actions")) {
                auto action = std::make_shared<GameState::Action>();
                action->Kind = a.at("Kind").get<std::string>();
                // Kind and SourceStack are required; the other fields may be missing and then
                // become empty or 0. A field that is present with the wrong type still throws.
                action->Card = a.value("Card", std::string());
                action->SourceStack = a.at("SourceStack").get<std::string>();
                action->DestinationStack = a.value("DestinationStack", std::string());
                action->FlipCount = a.value("FlipCount", 0);
                action->ScoreReward = a.value("ScoreReward", 0);
                batch->Actions.push_back(std::move(action));
            }
            batches.push_back(std::move(batch));
        }
    } catch (const json::exception& e) {
        // One bad entry fails the whole text: the steps decoded before it are dropped, so no
        // partial list is returned.
        throw std::invalid_argument(std::string("The stored redo list is not readable: ") + e.what());
    }
    return batches;
}

}  // namespace solitaire::RedoText
