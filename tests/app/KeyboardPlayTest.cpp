// Keyboard play on the running game: the selection's walk over the piles, a move made with two
// presses of Enter, a refused drop, drawing and undoing, and keys ignored under a dialog.
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/HostLoop.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "table/CardScript.h"
#include "table/KeyboardPlay.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

namespace {

using Pile = KeyboardPlay::Pile;
using Place = KeyboardPlay::Place;

// Plays the running game by keyboard alone and compares the model, the selection and the card
// objects with what the keys should have done. SetUp starts a headless game with a seeded deal and
// finds the KeyboardPlay component in the scene. Tests put the selection somewhere with Select,
// send keys through the scene with TypedKey or Press, and read the result from Selected, Holding
// and the game's piles. Table() turns the whole deal into a string, so "nothing changed" is a
// plain comparison of two snapshots. Press also runs a second of frames, while a bare TypedKey is
// enough where only the selection moves.
class KeyboardPlayTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-keyboard-play-");
        // Does the steps of HeadlessGame::Launch by hand, because Launch takes no seed clock. The
        // order matters: the application is built on the backend, and the host loop on both.
        BackendOptions headless;
        headless.headless = true;
        backend = std::make_unique<Backend>(headless);
        SolitaireAppOptions options;
        options.dataDir = dataDir;
        options.seedClock = &SeedClock::FromRandom();  // the same deal on every run
        app = CreateSolitaireApplication(*backend, options);
        host = std::make_unique<HostLoop>(*backend, *app, app->Scene(), output);
        host->Start();
        host->Advance(2.5);  // the deal animation is over
        // A plain pointer into the scene, found once the game has started and of no use after
        // Stop.
        keys = app->Scene().Find("Keyboard play")->Get<KeyboardPlay>();
        ASSERT_NE(keys, nullptr);
    }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(dataDir);
    }
    Solitaire& Game() { return *app->session->game(); }
    void Press(char key) {
        app->Scene().TypedKey(key);
        host->Advance(1.0);  // the card's flight and the undo throttle are over
    }
    // Every pile, face-down and face-up cards, as one line.
    std::string Table() {
        // An example: a column with X face down and Y face up reads "X,|Y, " and an empty pile
        // reads "| ". A card that only turns over therefore changes the line as well.
        std::string out;
        auto add = [&out](const Stack& s) {
            for (const Card& c : s.FaceDown) out += c.ToString() + ",";
            out += "|";
            for (const Card& c : s.FaceUp) out += c.ToString() + ",";
            out += " ";
        };
        for (auto& s : Game().Foundations) add(*s);
        // The stock has no stack of its own: its cards are the face-down ones of Waste.
        add(*Game().Waste);
        for (auto& s : Game().Tableau) add(*s);
        return out;
    }
    Stack& PileStack(const Place& p) {
        if (p.pile == Pile::Foundation) return *Game().Foundations[size_t(p.index)];
        if (p.pile == Pile::Column) return *Game().Tableau[size_t(p.index)];
        // Pile::Stock ends up here too, since stock and waste share one stack.
        return *Game().Waste;
    }
    // A column whose top card can go to another pile by the rules, and that pile.
    std::optional<std::pair<int, Place>> LegalMove(bool toColumnsOnly = false) {
        // Goes through the columns from the left and tries the foundations before the other
        // columns, so the same deal gives the same move each time. A top card in column 2 that
        // fits foundation 0 gives {2, {Foundation, 0, 0}}.
        for (int from = 0; from < 7; ++from) {
            const Stack& column = *Game().Tableau[size_t(from)];
            // An empty column has no top card, and back() on it would be undefined.
            if (column.FaceUp.empty()) continue;
            auto run = column.GetSubStack(column.FaceUp.back(), 0);
            // With toColumnsOnly set the condition fails at once and no foundation is tried.
            for (int f = 0; f < 4 && !toColumnsOnly; ++f)
                if (run && Game().CanMergeStacks(*run, *Game().Foundations[size_t(f)]))
                    return std::pair{from, Place{Pile::Foundation, f, 0}};
            for (int to = 0; to < 7; ++to)
                if (to != from && run && Game().CanMergeStacks(*run, *Game().Tableau[size_t(to)]))
                    return std::pair{from, Place{Pile::Column, to, 0}};
        }
        return std::nullopt;
    }

    std::filesystem::path dataDir;
    KeyboardPlay* keys = nullptr;
};

TEST_F(KeyboardPlayTest, ArrowsWalkThePilesAsTheTableShowsThem) {
    // The top row reads foundations, then waste and stock at the right; columns wrap round.
    struct Case {
        const char* name;
        Place from;
        std::vector<char> keys;
        Place expected;
    };
    // The top row has six places over seven columns: foundations 0 to 3, the waste above column 5
    // and the stock above column 6. Both rows wrap, so seven steps right from column 0 pass 1 to 6
    // and end on 0.
    const std::vector<Case> cases{
        {"left of the first column wraps to the last", {Pile::Column, 0, 0}, {rt::Keys::Left}, {Pile::Column, 6, 0}},
        {"seven steps right come back", {Pile::Column, 0, 0}, std::vector<char>(7, rt::Keys::Right), {Pile::Column, 0, 0}},
        {"down at a column's top card stays", {Pile::Column, 0, 0}, {rt::Keys::Down}, {Pile::Column, 0, 0}},
        {"up from the first column: the first foundation", {Pile::Column, 0, 0}, {rt::Keys::Up}, {Pile::Foundation, 0, 0}},
        {"up from the last column: the stock", {Pile::Column, 6, 0}, {rt::Keys::Up}, {Pile::Stock, 0, 0}},
        {"up from the sixth column: the empty waste", {Pile::Column, 5, 0}, {rt::Keys::Up}, {Pile::Waste, 0, 0}},
        {"left of the first foundation wraps to the stock", {Pile::Foundation, 0, 0}, {rt::Keys::Left}, {Pile::Stock, 0, 0}},
        {"right of the last foundation: the waste", {Pile::Foundation, 3, 0}, {rt::Keys::Right}, {Pile::Waste, 0, 0}},
        {"down from the stock: the last column", {Pile::Stock, 0, 0}, {rt::Keys::Down}, {Pile::Column, 6, 0}},
        {"up in the top row stays", {Pile::Foundation, 2, 0}, {rt::Keys::Up}, {Pile::Foundation, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the start afresh, so no case depends on where the one before it ended.
        keys->Select(c.from);
        for (char k : c.keys) app->Scene().TypedKey(k);
        EXPECT_EQ(keys->Selected(), c.expected);
    }
    // The frame is drawn round the selected card once keyboard play began.
    keys->Select({Pile::Column, 3, 0});
    // Down on a top card leaves the selection where it is, so this key only serves to bring up the
    // frame.
    app->Scene().TypedKey(rt::Keys::Down);
    host->Advance(0.1);
    auto frame = keys->SelectionFrame();
    ASSERT_TRUE(frame);
    rt::SceneObject* selection = app->Scene().Find("Keyboard play/Keyboard selection");
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(selection->ActiveInHierarchy());
    const Card top = Game().Tableau[3]->FaceUp.back();
    EXPECT_NEAR(frame->x, app->session->GetCardObject(top)->Owner().Position().x, 1e-4);
}

TEST_F(KeyboardPlayTest, UpWalksDownARunBeforeLeavingTheColumn) {
    // A column of two face-up cards, made by the model itself.
    // The first numbered deal with a move between two columns.
    auto move = LegalMove(true);
    // Runs only if the seeded deal has no move between columns; then it tries numbered deals until
    // one has, 50 at most.
    for (int32_t deal = 1; deal <= 50 && !move; ++deal) {
        app->StartGameWinDeck(deal);
        host->Advance(2.5);
        move = LegalMove(true);
    }
    ASSERT_TRUE(move) << "one of the first deals has a move between columns";
    keys->Select({Pile::Column, move->first, 0});
    Press('\n');
    keys->Select(move->second);
    Press('\n');
    const int column = move->second.index;
    keys->Select({Pile::Column, column, 0});
    app->Scene().TypedKey(rt::Keys::Up);
    // The last number of a Place counts face-up cards from the top of the column: 0 is the top
    // card, 1 the card it lies on. The move above put a card on another face-up one, so a step to
    // 1 exists.
    EXPECT_EQ(keys->Selected(), (Place{Pile::Column, column, 1}));
    app->Scene().TypedKey(rt::Keys::Down);
    EXPECT_EQ(keys->Selected(), (Place{Pile::Column, column, 0}));
}

TEST_F(KeyboardPlayTest, EnterTwiceMakesALegalMove) {
    auto move = LegalMove();
    ASSERT_TRUE(move) << "the seeded deal has a move";
    // A copy, because the move takes the card out of this column before it is looked up again.
    const Card card = Game().Tableau[size_t(move->first)]->FaceUp.back();
    const int movesBefore = Game().Entity()->MoveCount;
    keys->Select({Pile::Column, move->first, 0});
    // Lifts with Space and drops with Enter, so both keys are covered by one move.
    Press(' ');
    EXPECT_TRUE(keys->Holding());
    keys->Select(move->second);
    Press('\n');
    EXPECT_FALSE(keys->Holding());
    // Compares addresses: the card must lie in that very pile, not in one with equal contents.
    EXPECT_EQ(&Game().GetStackByCard(card), &PileStack(move->second));
    EXPECT_EQ(Game().Entity()->MoveCount, movesBefore + 1);
}

TEST_F(KeyboardPlayTest, AnIllegalDropLeavesTheGameAsItWas) {
    // Onto the stock, and onto a column that does not take the card.
    const std::string before = Table();
    // The target -1 stands for the stock, 0 to 6 for the columns.
    for (int target : {-1, 0, 1, 2, 3, 4, 5, 6}) {
        // The card comes from column 0, except when column 0 is itself the target; then column 1
        // gives it.
        const int from = target == 0 ? 1 : 0;
        const Card card = Game().Tableau[size_t(from)]->FaceUp.back();
        Place to = target < 0 ? Place{Pile::Stock, 0, 0} : Place{Pile::Column, target, 0};
        if (target == from) continue;
        if (target >= 0) {
            auto run = Game().Tableau[size_t(from)]->GetSubStack(card, 0);
            // Some targets may take the card in this deal. They are left out, so each drop that
            // remains has to be refused.
            if (Game().CanMergeStacks(*run, *Game().Tableau[size_t(target)])) continue;
        }
        SCOPED_TRACE(target);
        keys->Select({Pile::Column, from, 0});
        Press('\n');
        // Enter on the stock draws when no card is held. With a card in hand it must only put that
        // card back, or the snapshot would differ.
        keys->Select(to);
        Press('\n');
        EXPECT_FALSE(keys->Holding());
        EXPECT_EQ(Table(), before);
        // The card lies back in its column.
        rt::SceneObject* element = app->session->GetCardObject(card)->Element();
        ASSERT_NE(element, nullptr);
        // The element's position is relative to its card object, so zero means that nothing is
        // left of the lift or the flight.
        EXPECT_NEAR(element->LocalPosition().x, 0, 1e-4);
        EXPECT_NEAR(element->LocalPosition().y, 0, 1e-4);
    }
}

TEST_F(KeyboardPlayTest, DDrawsAndBothUndoKeysTakeItBack) {
    for (char undo : {'u', rt::Keys::Undo}) {
        SCOPED_TRACE(undo == 'u' ? "U" : "Ctrl+Z");
        const std::string before = Table();
        const size_t stock = Game().Waste->FaceDown.size();
        Press('d');
        // Asks only for fewer cards in the stock, so the check holds however many cards one draw
        // turns.
        EXPECT_LT(Game().Waste->FaceDown.size(), stock);
        EXPECT_FALSE(Game().Waste->FaceUp.empty());
        Press(undo);
        // The table is back where it started, which lets the second undo key begin from the same
        // position.
        EXPECT_EQ(Table(), before);
    }
    // Enter on the stock draws as D does.
    const size_t stock = Game().Waste->FaceDown.size();
    keys->Select({Pile::Stock, 0, 0});
    Press('\n');
    EXPECT_LT(Game().Waste->FaceDown.size(), stock);
}

TEST_F(KeyboardPlayTest, WithUndoSwitchedOffTheUndoAndRedoKeysTakeNothingBack) {
    Press('d');
    // Two draws and one undo leave one step to take back and one to redo. Each of the four keys
    // below would then change the table if the preference did not stop it.
    Press('d');
    Press('u');  // one draw undone while undo is allowed, so there is a step to redo
    ASSERT_TRUE(Game().CanRedo());
    Preferences::Instance().SetAllowUndo(false);
    const std::string drawn = Table();
    for (char key : {'u', rt::Keys::Undo, 'r', rt::Keys::Redo}) {
        Press(key);
        EXPECT_EQ(Table(), drawn) << "key " << int(key);
    }
    Preferences::Instance().SetAllowUndo(true);
    // Shows that the step was still there all along: the same key works as soon as the preference
    // allows it.
    Press('u');
    EXPECT_NE(Table(), drawn);
}

TEST_F(KeyboardPlayTest, TheFrameLeavesAtATouchOrAMouseMoveAndComesBackWithTheNextKey) {
    rt::SceneObject* selection = app->Scene().Find("Keyboard play/Keyboard selection");
    ASSERT_NE(selection, nullptr);
    const rt::Vec2 empty{8, 300};  // the table's margin: no card, no button
    const std::string before = Table();
    struct Case {
        const char* name;
        std::function<void()> pointer;
    };
    // The pointer actions run later, inside the loop, after a card has been lifted by key.
    const Case cases[] = {
        {"the mouse passes over", [&] { app->Scene().PointerMove(empty); }},
        {"a touch", [&] {
             app->Scene().PointerDown(empty);
             app->Scene().PointerUp(empty);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends with the selection on column 1, so the second has to be put back on
        // column 0.
        keys->Select({Pile::Column, 0, 0});
        Press(' ');  // the card is lifted by key
        ASSERT_TRUE(keys->Holding());
        EXPECT_TRUE(selection->ActiveInHierarchy());
        c.pointer();
        host->Advance(0.5);
        EXPECT_FALSE(keys->Shown());
        // Hiding the frame also lets go of the card; otherwise the next Enter would drop a card
        // the player no longer sees as held.
        EXPECT_FALSE(keys->Holding());
        EXPECT_FALSE(selection->ActiveInHierarchy());
        EXPECT_EQ(Table(), before);
        rt::SceneObject* element = app->session->GetCardObject(Game().Tableau[0]->FaceUp.back())->Element();
        EXPECT_NEAR(element->LocalPosition().y, 0, 1e-4) << "the lifted card lies back in its column";
        Press(rt::Keys::Right);
        EXPECT_TRUE(keys->Shown());
        EXPECT_TRUE(selection->ActiveInHierarchy());
        // The key that brings the frame back does its own work too: Right goes from column 0 to
        // column 1, so the selection was kept while hidden.
        EXPECT_EQ(keys->Selected(), (Place{Pile::Column, 1, 0}));
    }
}

TEST_F(KeyboardPlayTest, KeysDoNothingUnderTheNewGameDialog) {
    const std::string before = Table();
    Press('n');
    const auto& screens = app->Navigation->Stack();
    ASSERT_FALSE(screens.empty());
    ASSERT_NE(dynamic_cast<screens::GameOptionsScript*>(screens.back()), nullptr) << "N opens the new-game dialog";
    // Taken once the dialog is open, so the comparison below covers just the keys pressed under
    // it.
    const Place selected = keys->Selected();
    // The arrows walk the dialog's buttons (Enter and Space would press one): none reaches the table.
    for (char k : {'d', rt::Keys::Left, rt::Keys::Up, rt::Keys::Down, 'u', 'h'}) Press(k);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(keys->Selected(), selected);
    // The selection object is itself switched off while the dialog is open, although keys are
    // still being pressed.
    EXPECT_FALSE(app->Scene().Find("Keyboard play/Keyboard selection")->ActiveSelf());
}

}  // namespace

}  // namespace solitaire
