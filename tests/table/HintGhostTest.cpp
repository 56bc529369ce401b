/*
 * Follows the game's own hints through generated solvable deals and checks that each hinted card
 * flies to the spot where the real move then puts it. For every step PlayDeal takes the hint from
 * a clone, shows it in the live session, notes the card's position just before the flight ends,
 * then makes the move and compares. The pile-to-pile routes it gathers go back to the test, which
 * repeats three deals in five combinations of draw mode, hand and orientation and requires certain
 * routes to have occurred.
 */
#include "TableFixture.h"

#include "engine/Action.h"
#include "table/AnimationSettings.h"
#include "engine/Solitaire.h"
#include "persistence/Preferences.h"

#include <set>
#include <tuple>

namespace solitaire {

namespace {

// Cuts the Uid at its first space, so "Tableau 3" would give "Tableau"; a Uid without a space
// comes back whole.
std::string KindOf(const Stack& stack) { return stack.Uid.substr(0, stack.Uid.find(' ')); }

Stack* StackNamed(Solitaire& game, const std::string& uid) {
    if (game.Waste->Uid == uid) return game.Waste.get();
    for (auto& f : game.Foundations)
        if (f->Uid == uid) return f.get();
    for (auto& t : game.Tableau)
        if (t->Uid == uid) return t.get();
    return nullptr;
}

// Certified deals played hint by hint: each hinted move is first shown, and where its card
// arrives at the end of the hint's flight is compared with where it lies once the move is made.
class HintGhostTest : public TableFixture {
protected:
    // One Seen serves all three deals of a mode, so a required route may come from any of them.
    struct Seen {
        std::set<std::tuple<std::string, std::string>> routes;  // (source kind, target kind)
        int moves = 0;
    };

    void PlayDeal(int32_t seed, Seen& seen) {
        auto& s = StartSession(Solitaire::GenerateSolvableDeck(seed));
        const float moveTime = AnimationSettingsScript::Instance().Hint.MoveTime;
        for (int step = 0; step < 300 && !s.game()->Won && !toolbar.autocomplete; ++step) {
            // The hinted move comes from the clone, so its target stack is matched by Uid to the
            // live game's own stack below.
            auto copy = s.game()->Clone();
            ActionList peek = copy->Hint();
            if (peek.empty()) return;  // the game's own hint knows no more
            auto* move = dynamic_cast<Move*>(peek[0].get());
            if (!move) {  // a draw or a recycle
                if (s.game()->Waste->FaceDown.empty()) s.game()->RotateWasteStack();
                else s.game()->DealCardsFromWasteStack();
                Frames(30);
                continue;
            }
            const auto info = move->GetMoveInfo();
            // Looked up before the move, since afterwards the card lies on the target.
            Stack* source = &s.game()->GetStackByCard(info.card);
            Stack* target = StackNamed(*s.game(), info.stack->Uid);
            ASSERT_NE(target, nullptr);
            const std::string from = KindOf(*source), to = KindOf(*target);
            rt::SceneObject& card = s.GetCardObject(info.card)->Owner();

            s.ShowHint(false);
            // To a hair before the flight ends (the card then snaps home).
            Frames(static_cast<int>(moveTime * 60) - 1);
            // With a MoveTime of 0.5 and default frames of 1/60 s, 29 frames and this shortened
            // one stop at 0.4999 s.
            Frames(1, 1.0 / 60 - 1e-4);
            const rt::Vec2 ghost = card.Position().XY();
            Frames(30);

            s.game()->MoveCardOntoStack(info.card, *target);
            Frames(40);
            const rt::Vec2 landed = card.Position().XY();
            EXPECT_NEAR(ghost.x, landed.x, 0.02f) << "seed " << seed << " step " << step << ": "
                                                  << info.card.ToString() << " from " << source->Uid << " to "
                                                  << target->Uid;
            EXPECT_NEAR(ghost.y, landed.y, 0.02f) << "seed " << seed << " step " << step << ": "
                                                 << info.card.ToString() << " from " << source->Uid << " to "
                                                 << target->Uid;
            seen.routes.insert({from, to});
            ++seen.moves;
            // HasFailure also counts earlier deals of this test, so after one mismatch each later
            // deal stops at its first compared move.
            if (HasFailure()) return;
        }
    }
};

TEST_F(HintGhostTest, TheHintedCardFliesToWhereItLandsFromEveryPileInEveryMode) {
    // PlayDeal predicts the shown move with the game's own Hint(), so the solver's hints must be
    // off.
    Preferences::Instance().SetSolverHints(false);
    struct Mode {
        bool dealThree, leftHand, landscape;
    };
    for (Mode mode : {Mode{false, false, false}, Mode{true, false, false}, Mode{false, true, false},
                      Mode{true, true, true}, Mode{false, false, true}}) {
        SCOPED_TRACE(std::string(mode.dealThree ? "draw three" : "draw one") + (mode.leftHand ? ", left hand" : "") +
                     (mode.landscape ? ", landscape" : ""));
        rt::Scene::Instance().SetScreenSize(mode.landscape ? rt::Vec2{960, 540} : rt::Vec2{540, 960});
        Preferences::Instance().SetDealThreeCards(mode.dealThree);
        Preferences::Instance().SetLeftHandMode(mode.leftHand);
        Seen seen;
        for (int32_t seed = 1; seed <= 3; ++seed) {
            PlayDeal(seed, seen);
            if (auto* o = sessionObject.Get()) o->Destroy();
            Frames(1);
        }
        for (const char* target : {"Tableau", "Foundation"})
            EXPECT_TRUE(seen.routes.count({"Waste", target})) << "no hint from the waste to a " << target;
        EXPECT_TRUE(seen.routes.count({"Tableau", "Tableau"}));
        EXPECT_TRUE(seen.routes.count({"Tableau", "Foundation"}));
    }
    Preferences::Instance().SetDealThreeCards(false);
    Preferences::Instance().SetLeftHandMode(false);
}

}  // namespace

}  // namespace solitaire
