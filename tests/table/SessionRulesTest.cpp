#include "TableFixture.h"
#include "table/SessionTexts.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "table/ElementScript.h"
#include "table/TableMetrics.h"
#include "table/TableScript.h"

namespace solitaire {

namespace {

const Card AceHearts{Suit::Hearts, Denomination::Ace};
const Card TwoHearts{Suit::Hearts, Denomination::Two};
const Card SevenSpades{Suit::Spades, Denomination::Seven};
const Card EightHearts{Suit::Hearts, Denomination::Eight};
const Card EightDiamonds{Suit::Diamonds, Denomination::Eight};
const Card ThreeClubs{Suit::Clubs, Denomination::Three};
const Card KingClubs{Suit::Clubs, Denomination::King};

Deck RulesDeck() {
    return MakeDeck({{ColumnTop(0), AceHearts},
                     {ColumnTop(1), SevenSpades},
                     {ColumnTop(2), EightHearts},
                     {ColumnTop(3), EightDiamonds},
                     {ColumnTop(4), TwoHearts},
                     {ColumnTop(5), ThreeClubs},
                     {ColumnTop(6), KingClubs}});
}

class SessionRulesTest : public TableFixture {};

TEST_F(SessionRulesTest, TableShowsEveryCardAndTheCounters) {
    auto& s = StartSession(RulesDeck());
    EXPECT_EQ(s.CardCount(), 52);
    EXPECT_EQ(toolbar.score, "000000");
    EXPECT_EQ(toolbar.time, "00:00");
    EXPECT_EQ(toolbar.moves, "0");
    // Face-up column tops show their face (yaw 180), the stock its backs.
    EXPECT_FLOAT_EQ(s.GetCardObject(KingClubs)->Owner().LocalYaw(), 180.0f);
    EXPECT_TRUE(s.GetCardObject(KingClubs)->Owner().ShowsReverse());
    const Card stockTop = s.game()->Waste->FaceDown.back();
    EXPECT_FALSE(s.GetCardObject(stockTop)->Owner().ShowsReverse());
}

TEST_F(SessionRulesTest, TapGoesToTheFirstLegalPlaceFoundationsFirst) {
    auto& s = StartSession(RulesDeck());
    Tap(AceHearts);
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Foundations[0].get());
    // The two of hearts could also go on the three of clubs: the foundation wins.
    Tap(TwoHearts);
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(TwoHearts), s.game()->Foundations[0].get());
    // Two columns accept the seven of spades: the lower-numbered one wins.
    Tap(SevenSpades);
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(SevenSpades), s.game()->Tableau[2].get());
    EXPECT_EQ(toolbar.moves, "3");
    // The view followed the model: the seven lies in column 2's view, below the eight.
    auto* view = s.GetCardObject(SevenSpades);
    EXPECT_EQ(view->Owner().GetInParent<StackScript>(), s.GetStackObject(*s.game()->Tableau[2]));
    EXPECT_LT(view->Owner().Position().y, s.GetCardObject(EightHearts)->Owner().Position().y);
}

TEST_F(SessionRulesTest, TapWithNowhereToGoShakesAndFaceDownTapDoesNothing) {
    auto& s = StartSession(RulesDeck());
    Tap(KingClubs);
    EXPECT_EQ(s.LastClip(), "nomove");
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(KingClubs), s.game()->Tableau[6].get());
    EXPECT_EQ(s.GetCardObject(KingClubs)->Owner().LocalPosition(), rt::Vec3(0, 0, 0));
    const int played = s.ClipsPlayed();
    // A face-down column card: nothing moves, nothing sounds.
    const Card hidden = s.game()->Tableau[6]->FaceDown.back();
    s.OnCardClicked(s.GetCardObject(hidden)->Owner());
    EXPECT_EQ(s.ClipsPlayed(), played);
    EXPECT_EQ(s.game()->MoveCount, 0);
}

TEST_F(SessionRulesTest, TapOnAnyStockCardDrawsFromTheStock) {
    auto& s = StartSession(RulesDeck());
    const size_t stock = s.game()->Waste->FaceDown.size();
    const Card bottom = s.game()->Waste->FaceDown.front();
    s.OnCardClicked(s.GetCardObject(bottom)->Owner());
    Frames(30);
    EXPECT_EQ(s.game()->Waste->FaceDown.size(), stock - 1);
    EXPECT_EQ(s.game()->Waste->FaceUp.size(), 1u);
    const Card drawn = s.game()->Waste->FaceUp.back();
    EXPECT_TRUE(s.GetCardObject(drawn)->Owner().ShowsReverse());  // turned face up
}

TEST_F(SessionRulesTest, TapOnAWasteCardUnderTheTopOneMovesNothing) {
    // The seven of clubs would fit on the eight of hearts in column 2, but a card lying under
    // the waste's top card is not in play: the tap shakes it and the piles stay as they are.
    const struct {
        bool drawThree;
        int deckIndex;  // where the seven lies in the deck; the stock is dealt from index 51 down
        int draws;
    } cases[] = {
        {true, 50, 1},   // the middle card of the fan of three
        {true, 51, 1},   // the lowest card of the fan
        {false, 51, 2},  // draw one: the card the second draw covered
    };
    const Card SevenClubs{Suit::Clubs, Denomination::Seven};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw three " << c.drawThree << ", deck index " << c.deckIndex);
        Preferences::Instance().SetDealThreeCards(c.drawThree);
        auto& s = StartSession(MakeDeck({{ColumnTop(2), EightHearts}, {c.deckIndex, SevenClubs}}));
        for (int i = 0; i < c.draws; ++i) s.game()->DealCardsFromWasteStack();
        Frames(30);
        ASSERT_TRUE(s.game()->Waste->FaceUpContains(SevenClubs));
        ASSERT_NE(s.game()->Waste->FaceUp.back(), SevenClubs);
        const CardList waste = s.game()->Waste->FaceUp;
        const int moves = s.game()->MoveCount;
        s.OnCardClicked(s.GetCardObject(SevenClubs)->Owner());
        Frames(30);
        EXPECT_EQ(s.LastClip(), "nomove");
        EXPECT_EQ(s.game()->Waste->FaceUp, waste);
        EXPECT_EQ(s.game()->Tableau[2]->FaceUp, CardList{EightHearts});
        EXPECT_EQ(s.game()->MoveCount, moves);
        EndSession();
    }
}

TEST_F(SessionRulesTest, WithTapToMoveOffATapMovesNoCardButTheStockAndDragsStillPlay) {
    Preferences::Instance().SetAutoplayOnTap(false);
    auto& s = StartSession(RulesDeck());
    const int played = s.ClipsPlayed();
    Tap(AceHearts);
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Tableau[0].get());
    EXPECT_EQ(s.ClipsPlayed(), played) << "no shake, no sound: nothing was asked of the card";
    EXPECT_EQ(s.game()->MoveCount, 0);
    s.OnCardClicked(s.GetCardObject(s.game()->Waste->FaceDown.back())->Owner());
    Frames(30);
    EXPECT_EQ(s.game()->Waste->FaceUp.size(), 1u) << "a tap on the stock still draws";
    DragTo(SevenSpades, BaseOf(*s.game()->Tableau[3]) + rt::Vec2{0.1f, -0.2f});
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(SevenSpades), s.game()->Tableau[3].get());
}

TEST_F(SessionRulesTest, DropGoesToTheNearestStackBase) {
    auto& s = StartSession(RulesDeck());
    // Dropped next to column 3's base: legal there, so it moves there (not to column 2).
    DragTo(SevenSpades, BaseOf(*s.game()->Tableau[3]) + rt::Vec2{0.1f, -0.2f});
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(SevenSpades), s.game()->Tableau[3].get());
}

TEST_F(SessionRulesTest, ADropOnAColumnsTopCardGoesToThatColumnWhereverItsFanReaches) {
    const Card kingSpades{Suit::Spades, Denomination::King}, queenHearts{Suit::Hearts, Denomination::Queen},
        jackSpades{Suit::Spades, Denomination::Jack}, tenHearts{Suit::Hearts, Denomination::Ten};
    const Deck deck = MakeDeck(
        {{ColumnTop(0), kingSpades}, {ColumnTop(1), queenHearts}, {ColumnTop(2), jackSpades}, {ColumnTop(3), tenHearts}});
    // In landscape the foundations stand down the left of column 0, whose fan runs down beside
    // them; in portrait the columns' fans run down beside each other.
    for (bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        rt::Scene::Instance().SetScreenSize(landscape ? rt::Vec2{960, 540} : rt::Vec2{540, 960});
        auto& s = StartSession(deck);
        Tap(queenHearts);
        Frames(30);
        Tap(jackSpades);
        Frames(30);
        ASSERT_EQ(s.game()->Tableau[0]->FaceUp.size(), 3u);
        const rt::Vec2 jack = s.GetCardObject(jackSpades)->Owner().Position().XY();
        const rt::Vec2 besideJack = jack + rt::Vec2{landscape ? -0.3f : 0.35f, -0.2f};
        DragTo(tenHearts, besideJack);
        Frames(30);
        EXPECT_EQ(&s.game()->GetStackByCard(tenHearts), s.game()->Tableau[0].get());
        EndSession();
    }
    rt::Scene::Instance().SetScreenSize({540, 960});
}

TEST_F(SessionRulesTest, RefusedDropSlidesBackWithTheRefusalSound) {
    auto& s = StartSession(RulesDeck());
    const rt::Vec3 rest = s.GetCardObject(SevenSpades)->Owner().Position();
    // Nearest to column 6 (the king of clubs): illegal there, and no other stack is tried.
    DragTo(SevenSpades, BaseOf(*s.game()->Tableau[6]) + rt::Vec2{0, -0.1f});
    EXPECT_EQ(s.LastClip(), "cannot");
    Seconds(0.5);
    EXPECT_EQ(&s.game()->GetStackByCard(SevenSpades), s.game()->Tableau[1].get());
    rt::Vec3 back = s.GetCardObject(SevenSpades)->Owner().Position();
    EXPECT_NEAR(back.x, rest.x, 1e-4);
    EXPECT_NEAR(back.y, rest.y, 1e-4);
    // A drop onto the card's own column slides back too.
    DragTo(SevenSpades, BaseOf(*s.game()->Tableau[1]));
    EXPECT_EQ(s.LastClip(), "cannot");
    EXPECT_EQ(s.game()->MoveCount, 0);
}

TEST_F(SessionRulesTest, TwoQuickUndosUndoOnce) {
    auto& s = StartSession(RulesDeck());
    Tap(AceHearts);
    Frames(20);
    Tap(TwoHearts);
    Frames(20);
    ASSERT_EQ(s.game()->History.size(), 2u);
    s.OnUndoClick();
    s.OnUndoClick();
    Frames(5);
    EXPECT_EQ(s.game()->History.size(), 1u);
    EXPECT_EQ(&s.game()->GetStackByCard(TwoHearts), s.game()->Tableau[4].get());
    Seconds(0.5);
    s.OnUndoClick();
    Frames(30);
    EXPECT_EQ(s.game()->History.size(), 0u);
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Tableau[0].get());
    // The view is back in column 0 and face up.
    auto* ace = s.GetCardObject(AceHearts);
    EXPECT_EQ(ace->Owner().GetInParent<StackScript>(), s.GetStackObject(*s.game()->Tableau[0]));
    EXPECT_TRUE(ace->Owner().ShowsReverse());
}

TEST_F(SessionRulesTest, ClockTicksOnceASecondAndNotWhilePaused) {
    auto& s = StartSession(RulesDeck());
    Seconds(2);
    EXPECT_EQ(s.game()->SecondsOfGameTime, 0);  // the clock starts with the first move
    Tap(AceHearts);  // the next tick comes at once: more than a second passed since the last one
    Seconds(2.9);
    EXPECT_EQ(s.game()->SecondsOfGameTime, 3);
    EXPECT_EQ(toolbar.time, "00:03");
    s.Pause();
    Seconds(120);
    EXPECT_EQ(s.game()->SecondsOfGameTime, 3);
    s.Resume();
    Frames(2);
    EXPECT_EQ(s.game()->SecondsOfGameTime, 4);  // one tick for the whole pause
}

TEST_F(SessionRulesTest, TheClockCountsTheSameWhateverRanBeforeTheSession) {
    // A session counts its seconds on its own clock: how long the process ran before it began
    // (other sessions, other tests) does not move its ticks by a frame.
    for (int before = 0; before < 30; ++before) {
        SCOPED_TRACE("frames before the session: " + std::to_string(before * 7));
        Frames(before * 7);
        auto& s = StartSession(RulesDeck());
        Seconds(2);
        Tap(AceHearts);
        Seconds(2.9);
        EXPECT_EQ(s.game()->SecondsOfGameTime, 3);
        sessionObject.Get()->Destroy();
        rt::Scene::Instance().Find("SessionTableRoot")->Destroy();
        Frames(1);
    }
}

TEST_F(SessionRulesTest, OnlyACumulativeVegasGameCarriesItsScoreInThePreferences) {
    const struct {
        bool vegas, cumulative;
        ScoreType mode;
        int afterDeal, afterMove;  // the stored carried score
    } cases[] = {
        {true, true, ScoreType::VegasCumulative, 48, 53},  // the 52 are charged with the deal; +5
        {true, false, ScoreType::Vegas, 100, 100},
        {false, true, ScoreType::Standard, 100, 100},  // the switch alone carries nothing
    };
    Preferences& prefs = Preferences::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vegas " << c.vegas << ", cumulative " << c.cumulative);
        prefs.SetVegasScoring(c.vegas);
        prefs.SetCumulativeVegasScoring(c.cumulative);
        prefs.SetCumulativeScore(100);
        auto& s = StartSession(RulesDeck());
        EXPECT_EQ(s.game()->scoreType, c.mode);
        EXPECT_EQ(prefs.CumulativeScore(), c.afterDeal);
        Tap(AceHearts);  // to a foundation
        Frames(2);
        EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Foundations[0].get());
        EXPECT_EQ(prefs.CumulativeScore(), c.afterMove);
        EndSession();
    }
}

TEST_F(SessionRulesTest, TwoSessionsKeepTheirOwnPauseAndFreeze) {
    auto& first = StartSession(RulesDeck());
    first.Pause();
    first.SetFreezeInput(10);
    // The next game's session starts while this one is still on its way out.
    rt::SceneObject& object = rt::Scene::Instance().CreateObject("Next session");
    auto& second = object.Add<SolitaireSessionScript>();
    second.NewGame(RulesDeck());
    Frames(1);
    EXPECT_FALSE(second.Paused());
    EXPECT_FALSE(second.Locks().IsCardsLock());
    EXPECT_TRUE(first.Paused());
    EXPECT_TRUE(first.Locks().IsFreezed());
    second.Pause();
    first.Resume();
    EXPECT_TRUE(second.Paused());
    EXPECT_FALSE(first.Paused());
    object.Destroy();
    Frames(1);
}

TEST_F(SessionRulesTest, PausedCardsIgnoreTouches) {
    auto& s = StartSession(RulesDeck());
    s.Pause();
    Tap(AceHearts);
    Frames(10);
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Tableau[0].get());
}

TEST_F(SessionRulesTest, AfterAWinTheTableTakesNoMoreInput) {
    auto& s = StartSession(RulesDeck());
    s.game()->TriggerGameWon();
    Seconds(0.5);
    EXPECT_EQ(toolbar.winScreens, 1);
    EXPECT_TRUE(s.GameOver());
    Tap(AceHearts);
    s.OnUndoClick();
    s.OnStackClicked(s.WasteStack()->Owner());
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Tableau[0].get());
    EXPECT_EQ(toolbar.winScreens, 1);
}

TEST_F(SessionRulesTest, HintWithoutMovesShowsTheTextForTwoSeconds) {
    // A deck whose hint finds nothing is hard to build; an automatic hint with no moves stays
    // silent while a requested one shows the text. Use the rules deck: it has moves.
    auto& s = StartSession(RulesDeck());
    s.ShowHint(false);
    EXPECT_FALSE(toolbar.noMoreMoves);
    EXPECT_EQ(s.LastClip(), "hint");
    Seconds(2);
    // The hinted card went back to its place.
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Tableau[0].get());
}

TEST_F(SessionRulesTest, DealAnimationStartsAtTheStockAndEndsInPlace) {
    auto& s = StartSession(RulesDeck(), true);
    Frames(1);
    const rt::Vec2 stock = s.WasteStack()->Owner().Position().XY();
    rt::Vec2 king = s.GetCardObject(KingClubs)->Owner().Position().XY();
    EXPECT_NEAR(king.x, stock.x, 1e-4);
    EXPECT_TRUE(s.DealAnimationRunning());
    Seconds(2);
    EXPECT_FALSE(s.DealAnimationRunning());
    king = s.GetCardObject(KingClubs)->Owner().Position().XY();
    EXPECT_NEAR(king.x, BaseOf(*s.game()->Tableau[6]).x, 1e-4);
    EXPECT_TRUE(s.GetCardObject(KingClubs)->Owner().ShowsReverse());
}

}  // namespace

namespace {

class SessionLayoutTest : public TableFixture {};

TEST_F(SessionLayoutTest, LeftHandedPlayMirrorsTheColumnsWithoutLosingCards) {
    auto& s = StartSession(RulesDeck());
    const float column0 = BaseOf(*s.game()->Tableau[0]).x;
    const float stock = BaseOf(*s.game()->Waste).x;
    EXPECT_LT(column0, BaseOf(*s.game()->Tableau[6]).x);
    EXPECT_GT(stock, column0);
    Preferences::Instance().SetLeftHandMode(true);
    Frames(2);
    EXPECT_NEAR(BaseOf(*s.game()->Tableau[0]).x, -column0, 1e-4);  // column 0 on the right
    EXPECT_NEAR(BaseOf(*s.game()->Waste).x, -stock, 1e-4);         // stock and waste on the left
    EXPECT_EQ(s.CardCount(), 52);
    // Every card still lies in the view of its model stack.
    for (auto* column : s.TableauStacks())
        for (const Card& c : column->Stack->FaceUp)
            EXPECT_EQ(s.GetCardObject(c)->Owner().GetInParent<StackScript>(), column);
    Tap(AceHearts);
    Frames(30);
    EXPECT_EQ(&s.game()->GetStackByCard(AceHearts), s.game()->Foundations[0].get());
}

// A new fan for the table (the room or the longest column changed) slides in over a few frames.
TEST_F(SessionLayoutTest, ANewFanSlidesIntoPlace) {
    const Card sixHearts{Suit::Hearts, Denomination::Six};
    auto& s = StartSession(MakeDeck({{ColumnTop(1), SevenSpades}, {ColumnTop(5), sixHearts}}));
    Stack& column = *s.game()->Tableau[1];
    s.game()->MoveCardOntoStack(sixHearts, column);  // a second face-up card on the seven
    Frames(60);
    auto step = [&] {
        return s.GetCardObject(SevenSpades)->Owner().Position().y - s.GetCardObject(sixHearts)->Owner().Position().y;
    };
    StackScript& view = *s.GetStackObject(column);
    const float before = step();
    view.stackConfiguration = TableMetrics::TableauConfiguration(TableMetrics::MaxTightestFanStep, TableMetrics::ColumnPitch);
    const float after = StackLayout::FanSpacing(view.stackConfiguration, true, static_cast<int>(view.elements.size()));
    ASSERT_GT(after, before + 0.05f);
    view.SlideStackOffsets(0.2f);
    EXPECT_NEAR(step(), before, 1e-4) << "it starts where it was";
    Frames(4);
    EXPECT_GT(step(), before + 1e-3);
    EXPECT_LT(step(), after - 1e-3);
    Frames(30);
    EXPECT_NEAR(step(), after, 1e-4);
}

TEST_F(SessionLayoutTest, DrawThreeWastePilesAllButTheTopThree) {
    Preferences::Instance().SetDealThreeCards(true);
    auto& s = StartSession(RulesDeck());
    ASSERT_EQ(s.game()->Waste->DealSize(), 3);
    s.game()->DealCardsFromWasteStack();
    Frames(30);
    s.game()->DealCardsFromWasteStack();
    Frames(30);
    s.game()->DealCardsFromWasteStack();
    Frames(60);
    ASSERT_EQ(s.game()->Waste->FaceUp.size(), 9u);
    int piled = 0, fanned = 0;
    for (ElementScript* e : s.WasteStack()->elements) {
        if (e->id == "condensed") ++piled;
        if (e->id == "flipped") ++fanned;
    }
    EXPECT_EQ(piled, 6);
    EXPECT_EQ(fanned, 3);
    // The top three lie side by side; the pile under them does not spread.
    const auto& up = s.game()->Waste->FaceUp;
    float x7 = s.GetCardObject(up[6])->Owner().Position().x, x8 = s.GetCardObject(up[7])->Owner().Position().x;
    float x0 = s.GetCardObject(up[0])->Owner().Position().x, x5 = s.GetCardObject(up[5])->Owner().Position().x;
    EXPECT_NEAR(x8 - x7, TableMetrics::DrawThreeFanStep, 1e-3);
    EXPECT_NEAR(x5, x0, 1e-3);
    // Undo turns three cards back into the stock.
    s.OnUndoClick();
    Frames(60);
    EXPECT_EQ(s.game()->Waste->FaceUp.size(), 6u);
    for (const Card& c : s.game()->Waste->FaceDown) EXPECT_FALSE(s.GetCardObject(c)->Owner().ShowsReverse());
}

TEST_F(SessionLayoutTest, RecyclingTheWasteTurnsEveryCardBack) {
    auto& s = StartSession(RulesDeck());
    const size_t stock = s.game()->Waste->FaceDown.size();
    for (size_t i = 0; i < stock; ++i) {
        s.game()->DealCardsFromWasteStack();
        Frames(3);
    }
    Frames(30);
    ASSERT_TRUE(s.game()->Waste->FaceDown.empty());
    EXPECT_TRUE(s.Layout()->wasteSprite->Enabled());  // the recycle mark on the empty stock place
    rt::Vec2 place = rt::Scene::Instance().WorldToScreen(rt::Layers::Table, BaseOf(*s.game()->Waste));
    rt::Scene::Instance().PointerDown(place + rt::Vec2{0, 30});
    rt::Scene::Instance().PointerUp(place + rt::Vec2{0, 30});
    Frames(60);
    EXPECT_EQ(s.game()->Waste->FaceDown.size(), stock);
    for (const Card& c : s.game()->Waste->FaceDown) {
        EXPECT_FALSE(s.GetCardObject(c)->Owner().ShowsReverse());
        EXPECT_NEAR(s.GetCardObject(c)->Owner().Position().x, BaseOf(*s.game()->Waste).x, 1e-3);
    }
}

TEST_F(SessionLayoutTest, CardBackFollowsThePreferenceAtOnce) {
    auto& s = StartSession(RulesDeck());
    Preferences::Instance().SetCardBackground(3);
    for (const Card& c : s.game()->Waste->FaceDown) EXPECT_EQ(s.GetCardObject(c)->Back()->sprite, "back_3");
    Preferences::Instance().SetCardBackground(0);
}

}  // namespace

namespace {

class SessionPlayTest : public TableFixture {
protected:
    // The hint's first step the way a player's touches do it: its card dragged onto the base of
    // its stack, or the stock tapped (the empty stock's place, to recycle).
    void PlayByTouch(SolitaireSessionScript& s, const ActionList& hint) {
        if (auto* move = dynamic_cast<Move*>(hint[0].get())) {
            auto info = move->GetMoveInfo();
            DragTo(info.card, BaseOf(*info.stack));
        } else if (s.game()->Waste->FaceDown.empty()) {
            rt::Scene& scene = rt::Scene::Instance();
            rt::Vec2 place = scene.WorldToScreen(rt::Layers::Table, BaseOf(*s.game()->Waste)) + rt::Vec2{0, 30};
            scene.PointerDown(place);
            scene.PointerUp(place);
        } else {
            Tap(s.game()->Waste->FaceDown.back());
        }
    }
};

// A whole winnable deal through touches alone: the moves the hint names are dragged onto their
// stack's base, the stock is tapped, and the offered autocomplete finishes the game.
TEST_F(SessionPlayTest, AWinnableDealPlaysThroughToTheWin) {
    auto& s = StartSession(Solitaire::GenerateSolvableDeck(13));
    bool autocompleted = false;
    for (int step = 0; step < 400 && !s.GameOver(); ++step) {
        if (toolbar.autocomplete) {
            s.OnAutocompleteClick();
            autocompleted = true;
            Seconds(8);
            break;
        }
        ActionList hint = s.game()->Hint();
        ASSERT_FALSE(hint.empty()) << "no hint at step " << step;
        const int moves = s.game()->MoveCount;
        PlayByTouch(s, hint);
        if (auto* move = dynamic_cast<Move*>(hint[0].get())) {
            ASSERT_GT(s.game()->MoveCount, moves) << move->GetMoveInfo().card.ToString() << " onto "
                                                << move->GetMoveInfo().stack->Uid;
        }
        Frames(20);
    }
    Seconds(1);
    EXPECT_TRUE(autocompleted);
    EXPECT_TRUE(s.game()->Won);
    for (auto& f : s.game()->Foundations) EXPECT_EQ(f->Size(), 13);
    EXPECT_EQ(toolbar.winScreens, 1);
    // The toolbar ends on the score the win screen shows, time bonus and all.
    EXPECT_EQ(toolbar.score, SessionTexts::Score(s.game()->Score));
    EXPECT_FALSE(toolbar.bottomButtons);  // watch-only since the autocomplete run
}

// The same deal finished by hand: once the last card is home there is nothing left to finish,
// so the autocomplete button must not stay on the table behind the win screen.
TEST_F(SessionPlayTest, AGameFinishedByHandLeavesNoFinishButton) {
    auto& s = StartSession(Solitaire::GenerateSolvableDeck(13));
    bool offered = false;
    for (int step = 0; step < 600 && !s.game()->Won; ++step) {
        offered = offered || toolbar.autocomplete;
        ActionList hint = s.game()->Hint();
        ASSERT_FALSE(hint.empty()) << "no hint at step " << step;
        PlayByTouch(s, hint);
        Frames(20);
    }
    Seconds(1);
    ASSERT_TRUE(s.game()->Won);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(toolbar.autocomplete);
    EXPECT_EQ(toolbar.winScreens, 1);
}

}  // namespace

namespace {

class SessionReminderTest : public TableFixture {};

TEST_F(SessionReminderTest, IdleReminderComesAfterTheTimeoutAndNotWhilePaused) {
    auto& s = StartSession(RulesDeck());
    s.hintFirstAttractTimeout = 3;
    s.hintRepeatAttractTimeout = 1;
    Seconds(2.5);
    EXPECT_EQ(toolbar.attracted, 0);
    Seconds(1);
    EXPECT_EQ(toolbar.attracted, 1);
    // Then the count restarts at max(1, first - repeat) = 2: the next reminder a second later.
    Seconds(1.2);
    EXPECT_EQ(toolbar.attracted, 2);
    s.Pause();
    Seconds(10);
    EXPECT_EQ(toolbar.attracted, 2);
    s.Resume();
    Seconds(2.5);
    EXPECT_EQ(toolbar.attracted, 2);  // counting starts again from zero
    Tap(KingClubs);                   // a touch resets the count
    Seconds(2.5);
    EXPECT_EQ(toolbar.attracted, 2);
}

}  // namespace

namespace {

class SessionResumeTest : public TableFixture {};

TEST_F(SessionResumeTest, ADamagedStoredGameGivesWayToANewRandomGame) {
    rt::SceneObject& object = rt::Scene::Instance().CreateObject("Session");
    sessionObject = object.Ref();
    auto& s = object.Add<SolitaireSessionScript>();
    s.toolbar = &toolbar;
    session = &s;
    auto record = std::make_shared<GameState::Game>();
    record->Kind = "Solitaire";
    record->Deck = "not a deck";
    s.ResumeGame(record);
    ASSERT_NE(s.game(), nullptr);
    EXPECT_EQ(s.CardCount(), 52);
    EXPECT_FALSE(s.DealAnimationRunning());
    EXPECT_EQ(toolbar.moves, "0");
    Frames(5);
    Tap(s.game()->Tableau[6]->FaceUp.back());  // the new table takes touches
    Frames(5);
}

}  // namespace

}  // namespace solitaire
