#pragma once
// Connects the settings screen and the screens it opens to the running game: the design
// catalogue drawn into the atlas, the analytics front end, new deals, the device's facts for
// the support mail, the debug screen's figures and the opener of links.
#include "app/GameConfig.h"

#include <filesystem>

namespace solitaire {

class SolitaireApplication;

}  // namespace solitaire

namespace solitaire::screens {
class CustomizationManager;
}

namespace solitaire::app {

// The card backs, tables and faces that CardArt draws, in the order of their indexes.
void FillDesignCatalogue(screens::CustomizationManager& catalogue);

// `headless`: links are written to the log instead of being opened (a script must not start a
// browser on the machine that runs it).
void WireSettingsServices(SolitaireApplication& app, const GameConfig& config, const std::filesystem::path& dataDir,
                          bool headless);
// Takes them back when the application goes, so that nothing calls into it afterwards.
void UnwireSettingsServices();

}  // namespace solitaire::app
