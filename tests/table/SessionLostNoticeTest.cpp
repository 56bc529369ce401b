// The lost-game notice after a poor start on a winnable deal: certified deal 18, draw three,
// played by a player who makes one step a second without looking (a fixed random playout; its
// third step, the 2♦ from the waste onto a column, already loses the game). Measured in frames
// of the controlled clock from the first lost position, as the advisor's slices count positions
// and not time.
#include "TableFixture.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "solver/CertifiedDeal.h"
#include "solver/Replay.h"
#include "solver/Search.h"

namespace solitaire {

namespace {

using solver::Step;

Step M(const char* card, int column) { return Step::MoveTo(Card::FromId(card), false, column); }

// The playout's 30 steps; the positions after the first two can still be won.
std::vector<Step> PoorPlayout() {
    const Step D = Step::Draw(), R = Step::Recycle();
    return {D, D, M("2:2", 5), D, M("5:3", 3), M("5:3", 6), M("5:3", 3), D, D, D,
            M("9:3", 1), M("5:3", 6), M("5:3", 3), M("5:3", 6), M("5:3", 3), D, D, M("8:1", 1), M("5:3", 6), M("5:3", 3),
            R, M("5:3", 6), D, M("7:3", 1), D, D, M("5:3", 3), M("6:2", 1), D, M("5:3", 1)};
}

class SessionLostNoticeTest : public TableFixture {};

// The notice within 3 s of the first lost position (step 3), with the player going on a step a
// second meanwhile, and the offer to undo within 5 s of the notice.
TEST_F(SessionLostNoticeTest, APoorStartOnDeal18DrawThreeGetsTheNoticeAndTheUndoBackToTheLastKnownWin) {
    Preferences::Instance().SetDealThreeCards(true);
    auto& s = StartSession(CertifiedDeals::GenerateDeck(18, true));
    const std::vector<Step> playout = PoorPlayout();
    constexpr size_t kFirstLost = 3;  // the step after which the game is lost
    int frame = 0, lostFrame = -1, noticeFrame = -1, offerFrame = -1;
    for (size_t i = 0; i < playout.size(); ++i) {
        ASSERT_TRUE(solver::Replay(*s.game(), {playout[i]}).refusal.empty()) << i << ": " << playout[i].ToString();
        if (i + 1 == kFirstLost) lostFrame = frame;
        for (int f = 0; f < 60; ++f, ++frame) {
            Frames(1);
            EXPECT_FALSE(toolbar.lostNotice && i + 1 < kFirstLost) << "a notice while the game can be won, step " << i + 1;
            if (noticeFrame < 0 && toolbar.lostNotice) noticeFrame = frame;
            if (offerFrame < 0 && toolbar.undoToWinnableOffered) offerFrame = frame;
        }
        if (i < 2) {
            EXPECT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable) << "after step " << i + 1;
        }
        EXPECT_FALSE(toolbar.lostNotice && s.Advisor().Verdict() != solver::Verdict::Impossible);
    }
    ASSERT_GE(noticeFrame, 0) << "no notice in the whole playout";
    EXPECT_LE(noticeFrame - lostFrame, 60 * 3) << "the notice came " << noticeFrame - lostFrame << " frames after the first lost position";
    ASSERT_GE(offerFrame, 0) << "no undo offered in the whole playout";
    EXPECT_LE(offerFrame - noticeFrame, 60 * 5) << "the offer came " << offerFrame - noticeFrame << " frames after the notice";
    EXPECT_FALSE(toolbar.lostDeal);
    RecordProperty("notice_frames_after_first_lost", noticeFrame - lostFrame);
    RecordProperty("offer_frames_after_notice", offerFrame - noticeFrame);

    // The offer leads to a position proven winnable, no later than the last one known before
    // the losing step.
    const std::optional<int> undos = s.Advisor().UndosToWinnable();
    ASSERT_TRUE(undos.has_value());
    EXPECT_GE(*undos, static_cast<int>(playout.size()) - 2);
    s.UndoToWinnable();
    Frames(1);
    EXPECT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable);
    EXPECT_FALSE(toolbar.lostNotice);
    auto copy = s.game()->Clone();
    EXPECT_EQ(solver::Solve(solver::Position::FromGame(*copy)).verdict, solver::Verdict::Winnable);
}

}  // namespace

}  // namespace solitaire
