// Following the hints blindly wins: the hint glows on the card of the solution's next step (or
// on the stock), the card is dropped where the hint's flight goes, and the advisor keeps the
// rest of its solution without a new search, to the win.
#include "TableFixture.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "solver/CertifiedDeal.h"
#include "solver/Search.h"

namespace solitaire {

namespace {

struct FollowCase {
    int seed;
    bool drawThree;
};

class HintsFollowedTest : public TableFixture, public ::testing::WithParamInterface<FollowCase> {
protected:
    rt::SceneObject* Glowing() {
        rt::SceneObject* glow = session->glowHighlighter();
        return glow ? glow->Parent() : nullptr;
    }
    // A tap on the stock's top card, or on its empty place to recycle.
    void TapStock() {
        if (!session->game()->Waste->FaceDown.empty()) return Tap(session->game()->Waste->FaceDown.back());
        rt::Scene& scene = rt::Scene::Instance();
        rt::Vec2 place = scene.WorldToScreen(rt::Layers::Table, BaseOf(*session->game()->Waste)) + rt::Vec2{0, 30};
        scene.PointerDown(place);
        scene.PointerUp(place);
    }
};

TEST_P(HintsFollowedTest, PlayingEachHintWinsTheCertifiedDealWithOneSearch) {
    const FollowCase c = GetParam();
    Preferences::Instance().SetDealThreeCards(c.drawThree);
    auto& s = StartSession(CertifiedDeals::GenerateDeck(c.seed, c.drawThree));
    for (int i = 0; i < 600 && s.Advisor().Verdict() == solver::Verdict::Undecided; ++i) Frames(1);
    for (int step = 0; step < 500 && !s.game()->Won; ++step) {
        ASSERT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable) << "step " << step;
        ASSERT_FALSE(s.Advisor().Solution().empty());
        const solver::Step next = s.Advisor().Solution().front();
        const size_t made = s.game()->History.size();
        s.ShowHint(false);
        if (next.kind == solver::Step::Kind::Move) {
            ASSERT_EQ(Glowing(), &s.GetCardObject(next.card)->Owner()) << "step " << step << ": " << next.ToString();
            Frames(120);  // a player's pause: the hint's flight is long over
            DragTo(next.card, BaseOf(next.toFoundation ? *s.game()->Foundations[next.pile] : *s.game()->Tableau[next.pile]));
        } else {
            rt::SceneObject* glowing = Glowing();
            ASSERT_TRUE(glowing == &s.WasteStack()->Owner() ||
                        (!s.game()->Waste->FaceDown.empty() &&
                         glowing == &s.GetCardObject(s.game()->Waste->FaceDown.back())->Owner()))
                << "step " << step << ": the stock does not glow for " << next.ToString();
            Frames(120);  // a player's pause: the hint's flight is long over
            TapStock();
        }
        Frames(20);
        ASSERT_EQ(s.game()->History.size(), made + 1) << "step " << step << ": " << next.ToString() << " was not made";
    }
    EXPECT_TRUE(s.game()->Won);
    EXPECT_EQ(s.Advisor().SearchesStarted(), 1) << "a hint followed needs no new search";
}

INSTANTIATE_TEST_SUITE_P(CertifiedDeals, HintsFollowedTest,
                         ::testing::Values(FollowCase{17, true}, FollowCase{18, true}, FollowCase{3, true},
                                           FollowCase{1, false}, FollowCase{17, false}),
                         [](const ::testing::TestParamInfo<FollowCase>& info) {
                             return std::string(info.param.drawThree ? "DrawThree" : "DrawOne") +
                                    std::to_string(info.param.seed);
                         });

}  // namespace

}  // namespace solitaire
