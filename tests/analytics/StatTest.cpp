/*
 * Checks the forms in which a Stat is stored and sent: a compact byte record and two JSON layouts.
 * FullStat supplies a well-filled record, and RoundTrip decodes any bytes, so tests can cut or
 * patch a valid record before reading it. The reader has to accept older and newer version
 * numbers, yet raise an error on damaged data instead of reading past the end.
 */
#include "analytics/Stat.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

namespace solitaire {

using namespace analytics;

namespace {
Stat FullStat() {
    Stat s;
    s.Message = "PlayCard";
    s.GameType = "klondike";
    s.ScreenName = "Game";
    s.ArgumentType = "kind";
    s.ArgumentValue = "value";
    s.Subgame = "sub";
    // In UTF-8 these two characters take five bytes, so a length counted in characters would break
    // the round trip.
    s.Payload = Payload{{"count", "3"}, {"name", "ä€"}};
    s.CreatedAt = "2026-12-23T02:08:21.1234567Z";
    s.AppVersion = "1.2.3";
    s.Type = StatType::Event;
    s.Offline = true;
    s.SessionNumber = 42;
    return s;
}

Stat RoundTrip(const std::vector<uint8_t>& bytes) {
    ByteReader reader(bytes);
    return Stat::Deserialize(reader);
}
}

TEST(StatRecord, RoundTripsEveryField) {
    Stat s = FullStat();
    EXPECT_EQ(RoundTrip(s.Serialize()), s);

    // Leaves the optional texts unset, so their absence has to survive the trip as well.
    Stat property;
    property.Type = StatType::UserProperty;
    property.Payload = Payload{{"k", "v"}};
    property.CreatedAt = "t";
    EXPECT_EQ(RoundTrip(property.Serialize()), property);
}

TEST(StatRecord, BytesFollowTheRecordLayout) {
    Stat s;
    s.Message = "A";
    s.AppVersion = "1";
    s.Payload = Payload{{"k", "v"}};
    s.CreatedAt = "T";
    s.Offline = true;
    // Four different bytes make the order visible: the low byte 0x04 is written first.
    s.SessionNumber = 0x01020304;
    s.GameType = "g";
    // Read in order: version 4, type 0, message, app version, a four-byte pair count, the pair,
    // creation time, offline flag and session number. Then come five optional texts, each led by a
    // presence byte: "g" is there and the other four are single zeros.
    std::vector<uint8_t> expected = {4, 0, 1, 'A', 1, '1', 1, 0, 0, 0, 1, 'k', 1, 'v', 1, 'T', 1,
                                     0x04, 0x03, 0x02, 0x01, 1, 1, 'g', 0, 0, 0, 0};
    EXPECT_EQ(s.Serialize(), expected);
}

TEST(StatRecord, LongStringsUseSevenBitLengths) {
    Stat s;
    s.Message = std::string(300, 'x');  // 300 = 0b10'0101100 -> 0xAC 0x02
    auto bytes = s.Serialize();
    // The message length starts after the version and type bytes. 300 is 2 * 128 + 44, so the low
    // seven bits, 44 or 0x2C, come first with the high bit set to say that another byte follows.
    EXPECT_EQ(bytes[2], 0xAC);
    EXPECT_EQ(bytes[3], 0x02);
    EXPECT_EQ(RoundTrip(bytes).Message, s.Message);
}

TEST(StatRecord, OlderVersionsReadOnlyTheirFields) {
    Stat full = FullStat();
    auto bytes = full.Serialize();
    // Versions 1-3 end where their fields end; cut the newer fields off.
    size_t afterCreatedAt = bytes.size() - 1 /*offline*/ - 4 /*session*/;
    // Each optional text takes a presence byte, a length byte and its characters. The five texts
    // hold 24 characters, so 34 bytes are cut off. One length byte is enough only while a text
    // stays under 128 bytes.
    size_t trailing = 0;
    for (auto& text : {full.GameType, full.ScreenName, full.ArgumentType, full.ArgumentValue, full.Subgame})
        trailing += 1 + 1 + text->size();
    afterCreatedAt -= trailing;

    struct Case { uint8_t version; size_t length; bool offline; int32_t session; };
    // Version 1 stops after the creation time, version 2 adds one byte for the offline flag, and
    // version 3 adds four more for the session number. Fields a version lacks keep their defaults.
    for (Case c : {Case{1, afterCreatedAt, false, 0}, Case{2, afterCreatedAt + 1, true, 0},
                   Case{3, afterCreatedAt + 5, true, 42}}) {
        std::vector<uint8_t> old(bytes.begin(), bytes.begin() + static_cast<long>(c.length));
        // Only the version byte is changed; the bytes that remain are laid out as in the current
        // version.
        old[0] = c.version;
        Stat read = RoundTrip(old);
        SCOPED_TRACE(int(c.version));
        EXPECT_EQ(read.Message, "PlayCard");
        EXPECT_EQ(read.Payload, full.Payload);
        EXPECT_EQ(read.CreatedAt, full.CreatedAt);
        EXPECT_EQ(read.Offline, c.offline);
        EXPECT_EQ(read.SessionNumber, c.session);
        EXPECT_FALSE(read.GameType || read.ScreenName || read.ArgumentType || read.ArgumentValue || read.Subgame);
    }

    // Version 0 carries no fields, so the bytes after it are ignored and a default Stat comes
    // back.
    std::vector<uint8_t> zero = {0, 99, 99};
    EXPECT_EQ(RoundTrip(zero), Stat{});
    auto newer = bytes;
    // A version above the current one is read with the current layout.
    newer[0] = 9;
    EXPECT_EQ(RoundTrip(newer), full);
}

TEST(StatRecord, PayloadCountRules) {
    Stat s;
    s.CreatedAt = "c";
    auto bytes = s.Serialize();
    EXPECT_FALSE(RoundTrip(bytes).Payload);  // count 0: none
    // The count starts at byte 4, after the version, the type and two empty strings of one length
    // byte each. A negative count is taken as no payload.
    bytes[4] = 0xFF; bytes[5] = 0xFF; bytes[6] = 0xFF; bytes[7] = 0xFF;  // count -1
    EXPECT_FALSE(RoundTrip(bytes).Payload);

    // A repeated key keeps its last value.
    std::vector<uint8_t> repeated = {1, 0, 0, 0, 2, 0, 0, 0, 1, 'k', 1, 'a', 1, 'k', 1, 'b', 0};
    EXPECT_EQ(RoundTrip(repeated).Payload, (Payload{{"k", "b"}}));
}

TEST(StatRecord, DamagedRecordsRaiseInsteadOfOverreading) {
    auto bytes = FullStat().Serialize();
    // Tries each shortened length from one byte upwards. The last field of this version is
    // required, so even a record short by a single byte must raise.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(RoundTrip(part), CorruptDataError) << cut;
    }
    // A string length far beyond the record, a huge pair count, an overlong 7-bit integer.
    std::vector<std::vector<uint8_t>> hostile = {
        {4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07},
        {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
        {4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
        {4, 7, 0, 0},
    };
    // The final entry is damaged in another way: its type byte, 7, is not a known type.
    for (auto& h : hostile) EXPECT_THROW(RoundTrip(h), CorruptDataError);
}

TEST(StatJson, KeysValuesAndNullsInOrder) {
    Stat s = FullStat();
    // An unset text is written as null, so the key is still present in the output.
    s.GameType.reset();
    s.Payload = Payload{{"k", "v"}};
    // The ordered type keeps keys in the order they were written, which lets the comparison fix
    // the key order too.
    nlohmann::ordered_json j = s;
    EXPECT_EQ(j.dump(),
              R"({"message":"PlayCard","game_type":null,"screen_name":"Game","argument_type":"kind",)"
              R"("argument_value":"value","subgame":"sub","payload":{"k":"v"},)"
              R"("created_at":"2026-12-23T02:08:21.1234567Z","app_version":"1.2.3","type":"0",)"
              R"("offline":true,"session_id":42})");

    s.Type = StatType::UserProperty;
    s.Payload.reset();
    nlohmann::ordered_json p = s;
    EXPECT_EQ(p["type"], "1");
    EXPECT_TRUE(p["payload"].is_null());
}

TEST(StatJson, GameServerFormDropsTypeAndRenamesMessage) {
    Stat s = FullStat();
    s.Type = StatType::UserProperty;
    // Set to show that the flag does not reach this output; the type is left out in the same way.
    s.WarningEvent = true;
    s.Payload.reset();
    nlohmann::ordered_json j = GameServerStat::Convert(s);
    EXPECT_EQ(j.dump(),
              R"({"name":"PlayCard","created_at":"2026-12-23T02:08:21.1234567Z","app_version":"1.2.3",)"
              R"("offline":true,"session_id":42,"game_type":"klondike","screen_name":"Game",)"
              R"("argument_type":"kind","argument_value":"value","subgame":"sub","payload":null})");
}

TEST(StatJson, ReadsTheOlderQueueForms) {
    Stat s = FullStat();
    nlohmann::json j = s;
    EXPECT_EQ(StatFromJson(j), s);
    // Queued data may hold the type as a number or as a string, and both must be read alike.
    for (auto type : {nlohmann::json(1), nlohmann::json("1")}) {
        j["type"] = type;
        EXPECT_EQ(StatFromJson(j).Type, StatType::UserProperty);
    }
    // Missing keys fall back to the defaults, but an unknown type number or a message that is not
    // a string throws.
    EXPECT_EQ(StatFromJson(nlohmann::json::object()), Stat{});
    j["type"] = 5;
    EXPECT_THROW(StatFromJson(j), nlohmann::json::exception);
    EXPECT_THROW(StatFromJson(nlohmann::json::parse(R"({"message":7})")), nlohmann::json::exception);
}

}  // namespace solitaire
