// Where the program shows the table on real screen shapes: every column up to the longest one
// fits between the top bar and the toolbar with each covered card's corner strip in view, the
// cards shrinking only for a column the tightest fan cannot hold, a hinted stock card stays below
// the top bar, and the win's bouncing cards use the table's whole height.
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "engine/Solitaire.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/UIRect.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/UIManager.h"
#include "table/CardScript.h"
#include "table/SolitaireSessionScript.h"
#include "table/TableMetrics.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* name;
    int width, height;
};
// The window's two shapes, phones of today in both orientations, and a tablet.
constexpr Shape Shapes[] = {{"portrait window", 540, 960},     {"landscape window", 960, 540},
                            {"16:9 phone", 720, 1280},         {"20:9 phone", 1080, 2400},
                            {"19.5:9 phone", 1170, 2532},      {"20:9 phone on its side", 2400, 1080},
                            {"tablet", 768, 1024},             {"tablet on its side", 1024, 768}};

class TableOnScreenTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-onscreen-");
        Launch(dataDir);
    }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }

    // Frames of the program without drawing them (the layout is all that is looked at).
    void Run(double seconds, double step = HostLoop::FrameSeconds) {
        for (double t = 0; t < seconds - 1e-9; t += step) app->Frame(step);
    }
    void Deal(const Deck& deck) {
        app->StartGameWithDeck(deck, "new_game", nullptr);
        Run(3.0);
    }
    SolitaireSessionScript& Session() { return *app->session; }
    Solitaire& Game() { return *app->session->game(); }
    // Lays a card where no rule would let it go (the table follows as for any move).
    void Lay(const Card& card, Stack& target) { Move(Game(), card, target).Do(); }

    rt::Vec2 Screen() const { return app->Scene().ScreenSize(); }
    const rt::Camera& TableCamera() { return app->Scene().CameraFor(rt::Layers::Table); }
    float ScreenY(float worldY) { return TableCamera().WorldToScreen({0, worldY}, Screen()).y; }
    float CardPixels() { return TableCamera().pixelsPerUnit * TableMetrics::CardWidth; }
    float CardTop(const Card& card) {
        return ScreenY(Session().GetCardObject(card)->Owner().Position().y + TableMetrics::CardHeight / 2);
    }
    float CardBottom(const Card& card) {
        return ScreenY(Session().GetCardObject(card)->Owner().Position().y - TableMetrics::CardHeight / 2);
    }
    // Screen y of an interface element's top or bottom edge (the interface's y grows downwards).
    float EdgeOf(const rt::SceneObject& element, bool top) {
        const float half = element.Get<ui::UIRect>()->Size().y / 2;
        return element.TransformPoint({0, top ? -half : half}).y;
    }
    float ToolbarTop() {
        auto* ui = app->Toolbar();
        const bool portrait = Screen().x < Screen().y;
        return EdgeOf(*(portrait ? ui->bottomPanelPortrait.root : ui->bottomPanelLandscape.root), true);
    }
    float TopBarBottom() { return EdgeOf(*app->Toolbar()->Owner().Find("Top bar"), false); }

    fs::path dataDir;
};

// A deal whose columns show seven hearts from 2 to 8, none of which can go anywhere, with the
// aces in the stock: the only hint is to draw.
Deck NothingToMoveDeck() {
    std::vector<Card> tops;
    for (int d = 2; d <= 8; ++d) tops.emplace_back(Suit::Hearts, static_cast<Denomination>(d));
    std::vector<Card> rest;
    for (const Card& c : Deck::CanonicalCards())
        if (std::find(tops.begin(), tops.end(), c) == tops.end() && c.Denomination != Denomination::Ace) rest.push_back(c);
    for (const Card& c : Deck::CanonicalCards())
        if (c.Denomination == Denomination::Ace) rest.push_back(c);  // the aces last: in the stock
    std::vector<Card> cards;
    size_t next = 0;
    for (int column = 0; column < 7; ++column) {
        for (int k = 0; k < column; ++k) cards.push_back(rest[next++]);
        cards.push_back(tops[column]);
    }
    while (next < rest.size()) cards.push_back(rest[next++]);
    return Deck(cards, false, 0);
}

TEST_F(TableOnScreenTest, EveryColumnUpToTheLongestFitsAboveTheToolbarWithEachCornerIndexInView) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        host->Resize(shape.width, shape.height);
        Deal(Deck::GetRandomDeck(77));
        const float toolbar = ToolbarTop(), topBar = TopBarBottom();
        ASSERT_GT(toolbar, topBar);
        const float dealtCard = CardPixels();

        // The top row lies below the top bar, and all seven columns across the screen.
        EXPECT_GE(CardTop(Game().Waste->FaceDown.back()), topBar);
        float left = static_cast<float>(shape.width), right = 0;
        for (auto& column : Game().Tableau) {
            const float x = Session().GetCardObject(column->FaceUp.back())->Owner().Position().x;
            left = std::min(left, TableCamera().WorldToScreen(rt::Vec2{x - TableMetrics::CardWidth / 2, 0}, Screen()).x);
            right = std::max(right, TableCamera().WorldToScreen(rt::Vec2{x + TableMetrics::CardWidth / 2, 0}, Screen()).x);
        }
        EXPECT_GE(left, 0);
        EXPECT_LE(right, shape.width);

        // Column c has c face-down cards; the whole stock is laid onto it one card at a time, up
        // to a run of 13 face-up cards, and back.
        while (!Game().Waste->FaceDown.empty()) Game().DealCardsFromWasteStack();
        Run(0.6, 0.3);
        for (int column = 0; column < 7; ++column) {
            Stack& stack = *Game().Tableau[column];
            for (int added = 1; added < TableMetrics::LongestRun; ++added) {
                Lay(Game().Waste->FaceUp.back(), stack);
                Run(0.6, 0.3);
                const int faceDown = static_cast<int>(stack.FaceDown.size());
                const int faceUp = static_cast<int>(stack.FaceUp.size());
                SCOPED_TRACE(std::to_string(faceDown) + " face-down and " + std::to_string(faceUp) + " face-up cards");
                EXPECT_LE(CardBottom(stack.FaceUp.back()), toolbar + 0.5f);
                // The corner strip (rank and suit) of a card shown at this size.
                const float index = TableMetrics::CornerStripBottom * CardPixels();
                float strip = 1e9f;  // the least of a covered face-up card that shows
                for (int k = 1; k < faceUp; ++k) strip = std::min(strip, CardTop(stack.FaceUp[k]) - CardTop(stack.FaceUp[k - 1]));
                if (faceUp > 1) {
                    EXPECT_GE(strip, index - 0.5f);
                }
                // The cards keep their size while the column fits at a fan wider than the
                // tightest; only a column that needs more than the tightest fan shrinks them.
                if (CardPixels() < dealtCard) {
                    EXPECT_LT(strip, TableMetrics::MinFanStep * CardPixels() + 1.5f);
                }
            }
            while (stack.FaceUp.size() > 1) Lay(stack.FaceUp.back(), *Game().Waste);
            Run(0.6, 0.3);
        }
    }
}

TEST_F(TableOnScreenTest, AHintedStockCardRisesWithoutReachingTheTopBar) {
    for (const Shape& shape : {Shapes[0], Shapes[1]}) {
        SCOPED_TRACE(shape.name);
        host->Resize(shape.width, shape.height);
        Deal(NothingToMoveDeck());
        const Card stockTop = Game().Waste->FaceDown.back();
        const float resting = CardTop(stockTop), topBar = TopBarBottom();
        Session().ShowHint(false);
        float highest = resting;
        for (int frame = 0; frame < 90; ++frame) {
            Run(HostLoop::FrameSeconds);
            highest = std::min(highest, CardTop(stockTop));
        }
        EXPECT_LT(highest, resting - 5);  // it rose visibly
        EXPECT_GE(highest, topBar);       // and stayed on the table
        EXPECT_NEAR(CardTop(stockTop), resting, 0.5f);
    }
}

TEST_F(TableOnScreenTest, BouncingCardsOfTheWinLandOnTheToolbar) {
    for (const Shape& shape : {Shapes[0], Shapes[1], Shapes[3]}) {
        SCOPED_TRACE(shape.name);
        host->Resize(shape.width, shape.height);
        app->Solitaire95 = true;
        Deal(Deck::GetRandomDeck(5));
        std::vector<Card> cards;
        for (auto& column : Game().Tableau)
            for (const Card& c : column->FaceDown) cards.push_back(c);
        for (auto& column : Game().Tableau)
            for (const Card& c : column->FaceUp) cards.push_back(c);
        for (const Card& c : Game().Waste->FaceDown) cards.push_back(c);
        const float toolbar = ToolbarTop(), top = TopBarBottom();
        Game().TriggerGameWon();
        float lowest = 0;
        int shown = 0;
        for (int frame = 0; frame < 60 * 11; ++frame) {
            Run(HostLoop::FrameSeconds);
            for (const Card& c : cards) {
                rt::SceneObject& view = Session().GetCardObject(c)->Owner();
                if (!view.ActiveInHierarchy()) continue;
                ++shown;
                lowest = std::max(lowest, CardBottom(c));
            }
        }
        ASSERT_GT(shown, 0);
        // The floor is the toolbar: the cards come down to it and never go under it.
        EXPECT_GE(lowest, toolbar - 0.03f * (toolbar - top));
        EXPECT_LE(lowest, toolbar + 1.0f);
        // The win screen's next game puts the table's drawing back to normal.
        auto* win = dynamic_cast<screens::WinScript*>(app->Navigation->Stack().back());
        ASSERT_NE(win, nullptr);
        win->OnNewGame();
        Run(0.5);
    }
}

}  // namespace

}  // namespace solitaire
