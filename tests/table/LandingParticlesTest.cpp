/*
 * Drives a real session by taps and checks when a foundation's spark burst starts, how many sparks
 * it holds and when it ends. Each test puts the cards it needs on column tops, taps one, and gives
 * the move two frames to show before reading the particle system of the pile that received it.
 * That system belongs to the pile's view, not to the card, so successive landings on one
 * foundation share it.
 */
#include "TableFixture.h"

#include "engine/Solitaire.h"
#include "platform/runtime/Drawables.h"
#include "table/LandingParticles.h"

namespace solitaire {

namespace {

const Card AceHearts{Suit::Hearts, Denomination::Ace};
const Card AceClubs{Suit::Clubs, Denomination::Ace};
const Card SevenSpades{Suit::Spades, Denomination::Seven};
const Card EightHearts{Suit::Hearts, Denomination::Eight};

class LandingParticlesTest : public TableFixture {};

TEST_F(LandingParticlesTest, ACardLandingOnAFoundationThrowsOutSparksOfItsSuitThatGo) {
    auto& s = StartSession(MakeDeck({{ColumnTop(0), AceHearts},
                                     {ColumnTop(1), AceClubs},
                                     {ColumnTop(2), EightHearts},
                                     {ColumnTop(3), SevenSpades}}));
    Frames(2);
    for (auto& foundation : s.game()->Foundations) {
        auto* sparks = s.GetStackObject(*foundation)->particleSystem;
        ASSERT_NE(sparks, nullptr);
        EXPECT_FALSE(sparks->IsPlaying());  // the deal lands nothing there
    }
    // Columns have no sparks; a card moved between columns makes none.
    EXPECT_EQ(s.GetStackObject(*s.game()->Tableau[2])->particleSystem, nullptr);
    Tap(SevenSpades);
    Frames(2);
    ASSERT_EQ(&s.game()->GetStackByCard(SevenSpades), s.game()->Tableau[2].get());

    Tap(AceHearts);
    Frames(2);
    // Looked up through the card, so the test does not depend on which foundation takes the ace.
    StackScript* home = s.GetStackObject(s.game()->GetStackByCard(AceHearts));
    ASSERT_NE(home->particleSystem, nullptr);
    LandingParticles& sparks = *home->particleSystem;
    ASSERT_TRUE(sparks.IsPlaying());
    const size_t burst = sparks.LiveParticles();
    EXPECT_EQ(burst, static_cast<size_t>(sparks.count));
    for (rt::SceneObject* child : home->Owner().Children()) {
        auto* image = child->Get<rt::SpriteRenderer>();
        // The pile's view can have children other than sparks; they are passed over.
        if (child->Name() != "Landing spark" || !image) continue;
        EXPECT_EQ(image->color.r, sparks.particleMaterials[static_cast<size_t>(Suit::Hearts)].r);
    }
    // The extra 0.2 s takes the clock past the end of the last spark's life.
    Seconds(sparks.lifetime + 0.2);
    EXPECT_FALSE(sparks.IsPlaying());
    EXPECT_EQ(sparks.LiveParticles(), 0u);
}

TEST_F(LandingParticlesTest, ASecondLandingDuringABurstAddsNoSecondBurst) {
    const Card TwoHearts{Suit::Hearts, Denomination::Two};
    auto& s = StartSession(MakeDeck({{ColumnTop(0), AceHearts}, {ColumnTop(4), TwoHearts}}));
    Frames(2);
    Tap(AceHearts);
    Frames(2);
    // Only two frames after the ace, so its burst is still in the air.
    Tap(TwoHearts);
    Frames(2);
    // On another foundation the two would have its own sparks, and the count below would prove
    // nothing.
    ASSERT_EQ(&s.game()->GetStackByCard(TwoHearts), &s.game()->GetStackByCard(AceHearts));
    LandingParticles& sparks = *s.GetStackObject(s.game()->GetStackByCard(AceHearts))->particleSystem;
    // A second burst would raise this to twice the count.
    EXPECT_EQ(sparks.LiveParticles(), static_cast<size_t>(sparks.count));
    // Once the burst is over the next landing plays again.
    Seconds(1);
    // Undo puts the two back on column 4, so the same card can land again.
    s.OnUndoClick();
    Frames(2);
    ASSERT_EQ(&s.game()->GetStackByCard(TwoHearts), s.game()->Tableau[4].get());
    EXPECT_FALSE(sparks.IsPlaying());  // back on the column: no sparks there
    Seconds(1);
    Tap(TwoHearts);
    Frames(2);
    EXPECT_TRUE(sparks.IsPlaying());
}

}  // namespace

}  // namespace solitaire
