// The table's pictures against stored ones: the dealt table in portrait, in landscape, left-handed,
// and the win screen. SOLITAIRE_UPDATE_GOLDENS=1 writes the pictures instead of comparing.
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "persistence/Connection.h"
#include "persistence/Preferences.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path GoldenFolder() {
    const char* source = std::getenv("SOLITAIRE_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests" / "app" / "golden";
}

// The share of pixels that differ by more than a little in some channel.
double DifferentPixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return 1.0;
    SurfacePtr ca(SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0));
    SurfacePtr cb(SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0));
    long different = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ca->pixels) + y * ca->pitch);
        auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(cb->pixels) + y * cb->pitch);
        for (int x = 0; x < a->w; ++x)
            for (int shift : {0, 8, 16}) {
                int d = static_cast<int>((ra[x] >> shift) & 0xff) - static_cast<int>((rb[x] >> shift) & 0xff);
                if (d > 8 || d < -8) {
                    ++different;
                    break;
                }
            }
    }
    return double(different) / (double(a->w) * a->h);
}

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
    void Compare(const std::string& name) {
        fs::path golden = GoldenFolder() / (name + ".png");
        if (std::getenv("SOLITAIRE_UPDATE_GOLDENS")) {
            fs::create_directories(golden.parent_path());
            ASSERT_TRUE(backend->GetRenderer().SaveScreenshot(golden.string(), nullptr));
            return;
        }
        SurfacePtr expected(IMG_Load(golden.string().c_str()));
        ASSERT_TRUE(expected) << "no golden picture " << golden;
        SurfacePtr actual = backend->GetRenderer().ReadPixels();
        double share = DifferentPixels(actual.get(), expected.get());
        if (share > 0.002) {
            fs::path out = fs::temp_directory_path() / (name + "-actual.png");
            backend->GetRenderer().SaveScreenshot(out.string(), nullptr);
            ADD_FAILURE() << name << ": " << share * 100 << "% of the pixels differ; the picture is " << out;
        }
    }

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
