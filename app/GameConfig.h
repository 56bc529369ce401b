#pragma once
// The game's own settings supplied with the build (config/game.json): the build variant and the
// addresses behind the settings screen's buttons.
//
//   {"variant": {"isNormalModeOnly": false, "isVegasModeOnly": false,
//                "is1CardOnly": false, "is3CardsOnly": false},
//    "links": {"androidContactUs": "", "iosContactUs": "", "privacyPolicy": "",
//              "termsAndConditions": "", "faq": "", "storePage": "", "webGame": ""}}
#include "persistence/Preferences.h"
#include "screens/SettingsServices.h"

#include <filesystem>
#include <string>

namespace solitaire::app {

struct GameConfig {
    Preferences::BuildFlags variant;
    screens::GameLinks links;
    std::string storePage;  // the rating request's store page
    std::string webGame;    // the game's page in the browser: where a friend's challenge link points

    // Missing file or keys read as the defaults (every flag off, no address); a damaged file is
    // logged and read the same way. A value of the wrong type is logged and left at its default.
    static GameConfig Load(const std::filesystem::path& file);
    static GameConfig Parse(const std::string& text, const std::string& origin = "game.json");
};

}  // namespace solitaire::app
