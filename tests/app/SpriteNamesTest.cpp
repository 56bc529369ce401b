// The table and the screens name the images they show, the application draws the atlas under
// the names it knows: every name either side uses must be in the atlas, or a card is drawn as
// nothing at all.
#include "engine/Solitaire.h"
#include "platform/runtime/Drawables.h"
#include "platform/runtime/Scene.h"
#include "screens/ParticleBurst.h"
#include "screens/UIManager.h"
#include "table/SolitaireSessionScript.h"
#include "sprites/SpriteNames.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace solitaire {

namespace {

// The names of every image the scene shows or holds ready, hidden ones included, and of those
// its particle bursts throw out.
std::set<std::string> SpritesInTheScene() {
    std::set<std::string> names;
    for (rt::SceneObject* root : rt::Scene::Instance().RootObjects()) {
        for (rt::SpriteRenderer* sprite : root->GetInChildren<rt::SpriteRenderer>(true))
            if (!sprite->sprite.empty()) names.insert(sprite->sprite);
        for (screens::ParticleBurst* burst : root->GetInChildren<screens::ParticleBurst>(true))
            names.insert(burst->sprites.begin(), burst->sprites.end());
    }
    return names;
}

TEST(SpriteNamesTest, EveryNameTheTableAndTheScreensAskForIsInTheAtlas) {
    const std::filesystem::path dataDir = FreshDataDir("solitaire-sprites-");
    HeadlessGame game;
    game.Launch(dataDir, 3.0);
    Atlas& atlas = game.backend->GetAtlas();
    for (const std::string& name : SpriteNames::All()) EXPECT_TRUE(atlas.Contains(name)) << name;

    std::set<std::string> asked = SpritesInTheScene();
    // The hint's glow, and the stock's place once the stock is used up.
    SolitaireSessionScript& session = *game.app->session;
    session.ShowHint(false);
    game.host->Advance(0.1);
    for (const std::string& name : SpritesInTheScene()) asked.insert(name);
    EXPECT_TRUE(asked.count(SpriteNames::Glow));
    while (!session.game()->Waste->FaceDown.empty()) session.game()->DealCardsFromWasteStack();
    game.host->Advance(1.0);
    for (const std::string& name : SpritesInTheScene()) asked.insert(name);
    EXPECT_TRUE(asked.count(SpriteNames::Recycle));
    // The screens: the undo button's two icons, and the aces the win screen throws out.
    asked.insert(screens::UIManager::UndoIconSprite);
    asked.insert(screens::UIManager::UndoOffIconSprite);
    session.solitaire95 = false;  // the win screen at once
    session.game()->TriggerGameWon();
    game.host->Advance(1.0);
    for (const std::string& name : SpritesInTheScene()) asked.insert(name);
    EXPECT_TRUE(asked.count(SpriteNames::Face(Card(Suit::Hearts, Denomination::Ace))));

    for (const std::string& name : asked) EXPECT_TRUE(atlas.Contains(name)) << name;
    game.Stop();
    std::filesystem::remove_all(dataDir);
}

}  // namespace

}  // namespace solitaire
