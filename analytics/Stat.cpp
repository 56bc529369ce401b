/*
 * Converts analytics records between memory, a versioned binary form and JSON. Serialize and
 * Deserialize must agree on field order, since the bytes carry no field names; the leading version
 * byte tells the reader which later fields are present. StatFromJson builds the same Stat from a
 * JSON object, treating missing and null members alike. Convert derives the game-server variant
 * from a finished Stat.
 */
#include "analytics/Stat.h"

#include <nlohmann/json.hpp>

namespace solitaire::analytics {

const char* StatTypeWireText(StatType type) { return type == StatType::UserProperty ? "1" : "0"; }

std::vector<uint8_t> Stat::Serialize() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(64 + Message.size() + AppVersion.size() + CreatedAt.size());
    ByteWriter w(bytes);
    w.WriteByte(RecordVersion);
    w.WriteByte(static_cast<uint8_t>(Type));
    w.WriteString(Message);
    w.WriteString(AppVersion);
    // A missing payload and an empty one are both written as count 0, so an empty map reads back
    // as no payload.
    w.WriteInt32(Payload ? static_cast<int32_t>(Payload->size()) : 0);
    if (Payload) {
        for (const auto& [key, value] : *Payload) {
            w.WriteString(key);
            w.WriteString(value);
        }
    }
    w.WriteString(CreatedAt);
    w.WriteByte(Offline ? 1 : 0);
    w.WriteInt32(SessionNumber);
    w.WriteNullableString(GameType);
    w.WriteNullableString(ScreenName);
    w.WriteNullableString(ArgumentType);
    w.WriteNullableString(ArgumentValue);
    w.WriteNullableString(Subgame);
    return bytes;
}

Stat Stat::Deserialize(ByteReader& r) {
    Stat s;
    uint8_t version = r.ReadByte();
    // Version 0 yields a default record, and the rest of its bytes stay unread.
    if (version == 0) return s;
    uint8_t type = r.ReadByte();
    if (type > 1) throw CorruptDataError("unknown record type");
    s.Type = static_cast<StatType>(type);
    s.Message = r.ReadString();
    s.AppVersion = r.ReadString();
    int32_t pairs = r.ReadInt32();
    if (pairs > 0) {
        // Each pair takes at least two bytes (two empty strings): a larger count is damage.
        if (static_cast<size_t>(pairs) > r.Remaining() / 2) throw CorruptDataError("payload count beyond the record");
        s.Payload.emplace();
        for (int32_t i = 0; i < pairs; ++i) {
            // The key needs its own statement: in an assignment the right side is evaluated first,
            // so reading both in one expression would take the value before the key.
            std::string key = r.ReadString();
            (*s.Payload)[std::move(key)] = r.ReadString();
        }
    }
    s.CreatedAt = r.ReadString();
    // Fields absent from older versions keep their defaults: a version 2 record has Offline but no
    // SessionNumber or GameType.
    if (version >= 2) s.Offline = r.ReadBool();
    if (version >= 3) s.SessionNumber = r.ReadInt32();
    if (version >= 4) {
        s.GameType = r.ReadNullableString();
        s.ScreenName = r.ReadNullableString();
        s.ArgumentType = r.ReadNullableString();
        s.ArgumentValue = r.ReadNullableString();
        s.Subgame = r.ReadNullableString();
    }
    return s;
}

GameServerStat GameServerStat::Convert(const Stat& stat) {
    GameServerStat g;
    // The cast limits the assignment to the shared StatFields part; Name is then filled from
    // Message.
    static_cast<StatFields&>(g) = stat;
    g.Name = stat.Message;
    return g;
}

namespace detail {
std::optional<std::string> ReadOptionalText(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    // A value that is present but not a string throws here.
    return it->get<std::string>();
}
}

namespace {
std::string ReadText(const nlohmann::json& j, const char* key) {
    return detail::ReadOptionalText(j, key).value_or("");
}
}

Stat StatFromJson(const nlohmann::json& j) {
    // Checked first because find on a non-object just reports nothing found, so an array would
    // otherwise pass as a blank record.
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a queued record must be an object", &j);
    Stat s;
    s.Message = ReadText(j, "message");
    s.GameType = detail::ReadOptionalText(j, "game_type");
    s.ScreenName = detail::ReadOptionalText(j, "screen_name");
    s.ArgumentType = detail::ReadOptionalText(j, "argument_type");
    s.ArgumentValue = detail::ReadOptionalText(j, "argument_value");
    s.Subgame = detail::ReadOptionalText(j, "subgame");
    if (auto p = j.find("payload"); p != j.end() && !p->is_null()) {
        s.Payload.emplace();
        // Values become text: "a" stays a, null becomes an empty string, and 5 or true become
        // their JSON text.
        for (const auto& [key, value] : p->items())
            (*s.Payload)[key] = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
    }
    s.CreatedAt = ReadText(j, "created_at");
    s.AppVersion = ReadText(j, "app_version");
    if (auto t = j.find("type"); t != j.end() && !t->is_null()) {
        // Stays -1 for any form not recognised, such as the text "2" or a fraction, and is then
        // rejected; a missing or null type keeps the default.
        int type = -1;
        if (t->is_number_integer()) type = t->get<int>();
        else if (t->is_string()) {
            const auto& text = t->get_ref<const std::string&>();
            type = (text == "0" || text == "Event") ? 0 : (text == "1" || text == "UserProperty") ? 1 : -1;
        }
        if (type != 0 && type != 1) throw nlohmann::json::type_error::create(302, "unknown record type", &j);
        s.Type = static_cast<StatType>(type);
    }
    if (auto o = j.find("offline"); o != j.end() && !o->is_null()) s.Offline = o->get<bool>();
    if (auto n = j.find("session_id"); n != j.end() && !n->is_null()) s.SessionNumber = n->get<int32_t>();
    return s;
}

}
