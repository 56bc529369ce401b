// The game screen's status line while the settings file cannot be written: it says so, and
// goes back to the game's name once a later write succeeds.
#include "platform/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "screens/UIManager.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

class SettingsNoticeTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override { dataDir = FreshDataDir("solitaire-settings-notice-"); }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    std::string StatusLine() const { return screens::UIManager::Instance()->statusLabel->Text(); }
    fs::path dataDir;
};

TEST_F(SettingsNoticeTest, TheStatusLineSaysSoWhileTheSettingsCannotBeSaved) {
    // A folder where the temporary settings file should go: every write fails.
    fs::create_directories(dataDir / "settings.json.tmp" / "in the way");
    Launch(dataDir, 0.5);
    const std::string dealt = StatusLine();
    EXPECT_EQ(dealt.rfind("Solitaire - Winnable Deck #", 0), 0u) << dealt;
    // Going to the background writes the settings at once.
    app->Pause();
    app->Resume();
    host->Advance(0.1);
    EXPECT_EQ(StatusLine(), "Settings cannot be saved");
    host->Advance(1.0);
    EXPECT_EQ(StatusLine(), "Settings cannot be saved");

    fs::remove_all(dataDir / "settings.json.tmp");
    Settings::Instance().Flush();  // the retry the store would make on its own a little later
    host->Advance(0.1);
    EXPECT_EQ(StatusLine(), dealt);
    EXPECT_TRUE(fs::exists(dataDir / "settings.json"));
}

}  // namespace

}  // namespace solitaire
