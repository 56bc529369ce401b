// The process-wide scene, tweens, screens' hooks and settings store serve one application object
// at a time: a second one is refused while the first runs, and the one that goes takes exactly
// its own objects and hooks with it.
#include "app/ShowcaseApp.h"
#include "platform/SettingsStore.h"
#include "screens/GameScreens.h"
#include "sound/SoundManager.h"
#include "table/CardScript.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

class OneGameAtATimeTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override { dataDir = FreshDataDir("solitaire-one-"); }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    fs::path dataDir;
};

TEST_F(OneGameAtATimeTest, ASecondApplicationIsRefusedAndTheFirstPlaysOn) {
    Launch(dataDir, 2.5);
    ISettingsStore* store = &Settings::Instance();
    EXPECT_THROW(CreateSolitaireApplication(*backend, {dataDir / "second"}), std::logic_error);
    EXPECT_THROW(ShowcaseApp(backend->Options().fontPath, backend->Options().boldFontPath), std::logic_error);
    EXPECT_EQ(&Settings::Instance(), store) << "the running game keeps its settings store";
    app->session->game()->DealCardsFromWasteStack();
    host->Advance(0.5);
    host->Draw();
    EXPECT_EQ(app->session->game()->MoveCount, 1);
}

TEST_F(OneGameAtATimeTest, TheGameTakesOnlyItsOwnObjectsAndHooksWithIt) {
    // Another owner's object, named as one of the game's own.
    rt::Scene& scene = rt::Scene::Instance();
    rt::ObjectRef other = scene.CreateObject("UI Panel").Ref();
    const size_t before = scene.RootObjects().size();
    Launch(dataDir, 0.5);
    EXPECT_GT(scene.RootObjects().size(), before);
    EXPECT_TRUE(screens::GameScreen::PauseSession());
    Stop();
    EXPECT_TRUE(other) << "an object the game did not make outlives it";
    EXPECT_EQ(scene.RootObjects().size(), before);
    EXPECT_FALSE(screens::GameScreen::PauseSession()) << "no hook calls into the destroyed game";
    EXPECT_FALSE(screens::WinScript::StartGameRandomDeck());
    other->Destroy();
    scene.EndOfFrame();
}

// A view may play a sound as it goes (a control's effect on disable): the game's views go while
// the sound manager and its voices are still there.
class SoundingView : public rt::Component {
public:
    struct Seen {
        bool disabled = false, destroyed = false, deleted = false;
        bool managerEachTime = true;
    };
    explicit SoundingView(Seen& seen) : seen_(seen) {}
    ~SoundingView() override { Sound(seen_.deleted); }

protected:
    void OnDisable() override { Sound(seen_.disabled); }
    void OnDestroy() override { Sound(seen_.destroyed); }

private:
    void Sound(bool& when) {
        when = true;
        auto* manager = sound::SoundManager::Instance();
        if (!manager) {
            seen_.managerEachTime = false;
            return;
        }
        manager->PlaySoundEffect({"click", "click"});  // reaches the voices and the audio output
    }
    Seen& seen_;
};

TEST_F(OneGameAtATimeTest, TheGamesViewsGoBeforeItsSoundManager) {
    Launch(dataDir, 2.5);
    SoundingView::Seen onTable, onCard;
    app->session->Owner().Add<SoundingView>(onTable);
    app->session->GetCardObject(Card::FromId("14:0"))->Owner().Add<SoundingView>(onCard);
    Stop();
    for (const auto* seen : {&onTable, &onCard}) {
        EXPECT_TRUE(seen->disabled && seen->destroyed && seen->deleted) << "the view went with the game";
        EXPECT_TRUE(seen->managerEachTime) << "a view went after the sound manager";
    }
}

// The order of the benchmark program: the showcase, then the game, in one process.
TEST_F(OneGameAtATimeTest, TheShowcaseAndThenTheGameEachDrawTheirOwn) {
    {
        BackendOptions options;
        options.headless = true;
        Backend showcaseBackend(options);
        ShowcaseApp showcase(options.fontPath, options.boldFontPath);
        std::ostringstream out;
        HostLoop showcaseHost(showcaseBackend, showcase, showcase.Loop().GetScene(), out);
        showcaseHost.Start();
        showcaseHost.Advance(0.5);
    }
    Launch(dataDir, 2.5);
    EXPECT_NO_THROW(host->Draw());  // no object of the showcase is left, asking for its art
    EXPECT_EQ(app->session->CardCount(), 52);
}

}  // namespace

}  // namespace solitaire
