// The table's pictures against stored ones: the dealt table in portrait, in landscape, left-handed,
// and the win screen. SOLITAIRE_UPDATE_GOLDENS=1 writes the pictures instead of comparing.
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "persistence/Connection.h"
#include "persistence/Preferences.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/GoldenPicture.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class GoldenScreenshotTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-golden-");
        Launch(dataDir);
    }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    // A fixed deal, with the deal animation and the logo over.
    void DealFixed() {
        app->StartGameWithDeck(Deck::GetRandomDeck(4242), "new_game", nullptr);
        host->Advance(3.0);
    }
    void Compare(const std::string& name) { golden::Compare(backend->GetRenderer(), name); }

    fs::path dataDir;
};

TEST_F(GoldenScreenshotTest, DealtTablePortrait) {
    DealFixed();
    Compare("table_portrait");
}

TEST_F(GoldenScreenshotTest, DealtTableLandscape) {
    host->Resize(960, 540);
    DealFixed();
    Compare("table_landscape");
}

TEST_F(GoldenScreenshotTest, DealtTableLeftHanded) {
    Preferences::Instance().SetLeftHandMode(true);
    DealFixed();
    Compare("table_left_handed");
}

TEST_F(GoldenScreenshotTest, WinScreen) {
    app->Solitaire95 = false;  // straight to the win screen, no random trails
    DealFixed();
    app->session->game->TriggerGameWon();
    host->Advance(1.5);
    Compare("win_screen");
}

}  // namespace
