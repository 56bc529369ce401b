/*
 * Checks that JSON text is read up to 64 nested levels and refused beyond that, in the same way as
 * malformed text: TryParse gives an empty optional and Parse throws parse_error. One table of
 * texts drives both entry points and both nlohmann value types, so they cannot drift apart. The
 * remaining tests look at the error's position, at ordinary values and at a limit passed by the
 * caller.
 */
#include "platform/JsonInput.h"

#include "tests/support/NestedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace solitaire {

namespace {
struct DepthCase {
    const char* name;
    std::string text;
    bool accepted;
};

std::vector<DepthCase> DepthCases() {
    // The rows sit on both sides of the limit, and 200000 levels must end as a plain refusal, not
    // as an exhausted stack. In the sibling row the outer array is level 1 and each branch adds
    // 63, which makes 64; a count that ignored closing brackets would reach 127.
    return {
        {"64 arrays", NestedArrays(64), true},
        {"65 arrays", NestedArrays(65), false},
        {"64 objects", NestedObjects(64), true},
        {"65 objects", NestedObjects(65), false},
        {"200000 arrays", NestedArrays(200000), false},
        {"200000 objects", NestedObjects(200000), false},
        {"200000 unclosed", std::string(200000, '['), false},
        // Brackets inside strings, also after an escaped quote, open nothing.
        {"brackets in a string", "[\"" + std::string(100, '[') + "\"]", true},
        {"brackets after an escaped quote", "[\"\\\"" + std::string(100, '{') + "\"]", true},
        // Depth is counted per branch: closed siblings give their levels back.
        {"two 64-deep siblings", "[" + NestedArrays(63) + "," + NestedArrays(63) + "]", true},
        {"a scalar", "7", true},
    };
}
}  // namespace

TEST(JsonInput, NestingUpToTheLimitIsReadDeeperIsRefusedAsAParseError) {
    for (const auto& c : DepthCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonInput::TryParse(c.text).has_value(), c.accepted);
        EXPECT_EQ(JsonInput::TryParse<nlohmann::ordered_json>(c.text).has_value(), c.accepted);
        if (c.accepted) EXPECT_NO_THROW(JsonInput::Parse(c.text));
        else EXPECT_THROW(JsonInput::Parse(c.text), nlohmann::json::parse_error);
    }
}

TEST(JsonInput, TheDepthErrorNamesTheOffendingByteAndTheLimit) {
    try {
        JsonInput::Parse(" " + NestedArrays(65));
        FAIL() << "no error";
    } catch (const nlohmann::json::parse_error& e) {
        // Bytes count from 1 and the leading blank is byte 1.
        EXPECT_EQ(e.byte, 66u);  // the 65th "[" is the 66th character
        EXPECT_NE(std::string(e.what()).find("deeper than 64"), std::string::npos) << e.what();
    }
}

TEST(JsonInput, MalformedTextStaysAParseErrorAndValuesReadAsBefore) {
    EXPECT_THROW(JsonInput::Parse("{\"a\":"), nlohmann::json::parse_error);
    EXPECT_FALSE(JsonInput::TryParse("").has_value());
    EXPECT_FALSE(JsonInput::TryParse("[1,]").has_value());
    auto value = JsonInput::Parse(R"({"a":[1,{"b":"x]"}],"c":null})");
    // The bracket inside the string must not close the array.
    EXPECT_EQ(value["a"][1]["b"], "x]");
    EXPECT_TRUE(value["c"].is_null());
    EXPECT_EQ(JsonInput::Parse(NestedArrays(64)).dump(), NestedArrays(64));
}

TEST(JsonInput, TheLimitCanBeNarrowedForOneRead) {
    // The second argument takes the place of the default 64.
    EXPECT_TRUE(JsonInput::TryParse(NestedArrays(2), 2).has_value());
    EXPECT_FALSE(JsonInput::TryParse(NestedArrays(3), 2).has_value());
}

}  // namespace solitaire
