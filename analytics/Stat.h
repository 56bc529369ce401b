#pragma once
#include "analytics/BinaryCodec.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace solitaire::analytics {

using Payload = std::map<std::string, std::string>;

// What the analytics front end hands to every tracker.
struct Event {
    std::string Name;
    std::optional<std::string> GameType;
    std::optional<std::string> ScreenName;
    std::optional<std::string> ArgumentType;
    std::optional<std::string> ArgumentValue;
    std::optional<std::string> Subgame;
    std::optional<analytics::Payload> Payload;
};

// Stat.Type: written on the wire as the strings "0" and "1".
enum class StatType : uint8_t { Event = 0, UserProperty = 1 };

// What a queued record carries in every form it takes, besides its name: where in the game it
// happened, its pairs, when and by which version it was made, offline or not, and the session.
struct StatFields {
    std::optional<std::string> GameType;
    std::optional<std::string> ScreenName;
    std::optional<std::string> ArgumentType;
    std::optional<std::string> ArgumentValue;
    std::optional<std::string> Subgame;
    std::optional<analytics::Payload> Payload;
    std::string CreatedAt;  // ISO 8601 round-trip text
    std::string AppVersion;
    bool Offline = false;
    int32_t SessionNumber = 0;

    bool operator==(const StatFields&) const = default;
};

// One queued analytics record.
struct Stat : StatFields {
    static constexpr uint8_t RecordVersion = 4;

    std::string Message;  // the empty text for a user property
    StatType Type = StatType::Event;
    bool WarningEvent = false;  // the queue's own warnings: never on the wire, never in the file

    // One binary record (always the current record version).
    std::vector<uint8_t> Serialize() const;
    // Reads one record of any version from the reader's position.
    static Stat Deserialize(ByteReader& reader);
    static void WriteNullableString(ByteWriter& writer, const std::optional<std::string>& value) {
        writer.WriteNullableString(value);
    }
    static std::optional<std::string> ReadNullableString(ByteReader& reader) { return reader.ReadNullableString(); }

    bool operator==(const Stat&) const = default;
};

// The form in which a Stat travels to the game server.
struct GameServerStat : StatFields {
    std::string Name;

    static GameServerStat Convert(const Stat& stat);
};

const char* StatTypeWireText(StatType type);

// JSON wire forms, keys in declaration order (use nlohmann::ordered_json to keep that order).
namespace detail {
template <typename Json>
Json OptionalText(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}
template <typename Json>
Json PayloadJson(const std::optional<Payload>& payload) {
    if (!payload) return Json(nullptr);
    Json object = Json::object();
    for (const auto& [key, value] : *payload) object[key] = value;
    return object;
}
std::optional<std::string> ReadOptionalText(const nlohmann::json& j, const char* key);
// The game's context of the event and its pairs, in the order both wire forms give them.
template <typename Json>
void WriteContext(Json& j, const StatFields& s) {
    j["game_type"] = OptionalText<Json>(s.GameType);
    j["screen_name"] = OptionalText<Json>(s.ScreenName);
    j["argument_type"] = OptionalText<Json>(s.ArgumentType);
    j["argument_value"] = OptionalText<Json>(s.ArgumentValue);
    j["subgame"] = OptionalText<Json>(s.Subgame);
    j["payload"] = PayloadJson<Json>(s.Payload);
}
}

template <typename Json>
void to_json(Json& j, const Stat& s) {
    j = Json::object();
    j["message"] = s.Message;
    detail::WriteContext(j, s);
    j["created_at"] = s.CreatedAt;
    j["app_version"] = s.AppVersion;
    j["type"] = StatTypeWireText(s.Type);
    j["offline"] = s.Offline;
    j["session_id"] = s.SessionNumber;
}

template <typename Json>
void to_json(Json& j, const GameServerStat& s) {
    j = Json::object();
    j["name"] = s.Name;
    j["created_at"] = s.CreatedAt;
    j["app_version"] = s.AppVersion;
    j["offline"] = s.Offline;
    j["session_id"] = s.SessionNumber;
    detail::WriteContext(j, s);
}

// Reads a Stat object of the older JSON queue: missing keys keep their defaults, and `type`
// is accepted as the text "0"/"1" or the number 0/1. Throws nlohmann::json exceptions on a
// value of the wrong kind.
Stat StatFromJson(const nlohmann::json& j);
inline void from_json(const nlohmann::json& j, Stat& s) { s = StatFromJson(j); }

}
