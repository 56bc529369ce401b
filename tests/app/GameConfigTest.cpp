/*
 * Checks how GameConfig turns JSON into variant switches and links. Literal texts go through
 * Parse, while Load is tried on a path that does not exist and on the config/game.json of the
 * source tree. Bad or missing input has to end in defaults, switches off and links empty, and not
 * in an error.
 */
#include "app/GameConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace solitaire {

using app::GameConfig;

TEST(GameConfigTest, ReadsTheVariantAndTheLinks) {
    GameConfig config = GameConfig::Parse(R"({
        "variant": {"isNormalModeOnly": true, "is1CardOnly": true},
        "links": {"androidContactUs": "mailto:help@example.org", "faq": "https://example.org/faq",
                  "storePage": "https://example.org/store"}})");
    EXPECT_TRUE(config.variant.IsNormalModeOnly);
    EXPECT_TRUE(config.variant.Is1CardOnly);
    EXPECT_FALSE(config.variant.IsVegasModeOnly);
    EXPECT_FALSE(config.variant.Is3CardsOnly);
    EXPECT_EQ(config.links.androidContactUs, "mailto:help@example.org");
    EXPECT_EQ(config.links.faq, "https://example.org/faq");
    EXPECT_EQ(config.links.privacyPolicy, "");
    // storePage is read from the "links" object but lands on the config itself, beside links.
    EXPECT_EQ(config.storePage, "https://example.org/store");
}

TEST(GameConfigTest, ADamagedOrMistypedFileKeepsTheDefaults) {
    // From the outside in: no text, a cut-off object, a wrong root, wrong sections, wrong values.
    // The number 1 does not count as true, nor 42 as a link.
    for (const char* text : {"", "{", "[1, 2]", "{\"variant\": 3, \"links\": []}",
                             "{\"variant\": {\"is3CardsOnly\": 1}, \"links\": {\"faq\": 42}}"}) {
        GameConfig config = GameConfig::Parse(text);
        EXPECT_FALSE(config.variant.Is3CardsOnly) << text;
        EXPECT_EQ(config.links.faq, "") << text;
    }
    EXPECT_FALSE(GameConfig::Load("/nonexistent/game.json").variant.IsNormalModeOnly);
}

TEST(GameConfigTest, TheShippedFileNamesNoAddressAndNoVariant) {
    GameConfig config = GameConfig::Load(std::filesystem::path(SOLITAIRE_TEST_SOURCE_DIR) / "config" / "game.json");
    EXPECT_FALSE(config.variant.IsNormalModeOnly || config.variant.IsVegasModeOnly || config.variant.Is1CardOnly ||
                 config.variant.Is3CardsOnly);
    EXPECT_EQ(config.links.androidContactUs, "");
    EXPECT_EQ(config.links.privacyPolicy, "");
    EXPECT_EQ(config.links.termsAndConditions, "");
    EXPECT_EQ(config.links.faq, "");
}

}  // namespace solitaire
