/*
 * Sets the opening score, prices the score changes and keeps the clock and move count. GetReward
 * looks an amount up and changes nothing; TriggerScoreReward applies an amount, bounds the score,
 * raises the event and saves. GetReward depends on scoreType, so ChooseScoring must have run
 * before the first reward of a new game.
 */
#include <algorithm>

#include "engine/Solitaire.h"
#include "platform/Log.h"

namespace solitaire {

namespace {
// Callers add in 64 bits and clamp here, because overflowing an int is undefined: INT32_MAX plus
// 10 stays INT32_MAX.
int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
}  // namespace

// The 52 are charged when the game is created: its score leaves it (OnCumulativeScoreChanged)
// with every save from the deal on, played or not. Only a cumulative Vegas game carries the
// score: a Standard game must not wipe it while the switch stays on.
void Solitaire::ChooseScoring(const ScoringSetup& scoring) {
    scoreType = !scoring.VegasScoring             ? ScoreType::Standard
                : scoring.CumulativeVegasScoring ? ScoreType::VegasCumulative
                                                 : ScoreType::Vegas;
    if (scoreType == ScoreType::Standard)
        Score = 0;
    else if (scoreType == ScoreType::Vegas)
        Score = -52;
    else
        Score = Saturate(int64_t(scoring.CumulativeScore) - 52);
}

int Solitaire::GetReward(RewardCode actionCode) const {
    bool standard = scoreType == ScoreType::Standard;
    switch (actionCode) {
        case RewardCode::TableauToFoundation:
        case RewardCode::WasteToFoundation: return standard ? 10 : 5;
        case RewardCode::WasteToTableau: return standard ? 5 : 0;
        case RewardCode::FoundationToTableau: return standard ? -15 : -5;
        case RewardCode::RecycleWaste: return standard ? -100 : 0;
        case RewardCode::TurnUpTableauCard: return standard ? 5 : 0;
        // The floor of 25 rules out division by zero and caps the bonus at 28000; 100 seconds give
        // 7000.
        case RewardCode::WinTimeBonus: return 700000 / std::max(SecondsOfGameTime, 25);
        case RewardCode::Undo: return standard ? -2 : 0;
        case RewardCode::TenSecondsPlayed: return -2;
    }
    Logger::Warning(LogGroups::Gameplay, "Unrecognized action: " + std::to_string(static_cast<int>(actionCode)));
    return 0;
}

void Solitaire::TriggerScoreReward(int scoreReward) {
    Score = Saturate(int64_t(Score) + scoreReward);
    // A Standard score stops at zero: 5 with a reward of -15 becomes 0, not -10. Vegas scores may
    // go negative.
    if (scoreType == ScoreType::Standard) Score = std::max(0, Score);
    OnGameScoreChanged(Score);
    SaveGameState();
}

void Solitaire::TickSecond() {
    // The clock waits for the first counted move and stops once the game is won.
    if (Won || MoveCount == 0) return;
    if (SecondsOfGameTime == INT32_MAX) return;
    ++SecondsOfGameTime;
    if (SecondsOfGameTime % 10 == 0) TriggerScoreReward(GetReward(RewardCode::TenSecondsPlayed));
    OnGameTimeChanged(SecondsOfGameTime);
    SaveGameState();
}

void Solitaire::TickMove() {
    if (MoveCount < INT32_MAX) ++MoveCount;
    SaveGameState();
    OnMoveCountChanged(MoveCount);
    OnMoveCountIncreased();
}

void Solitaire::NotifyAboutScoreAndTime() {
    OnGameScoreChanged(Score);
    OnGameTimeChanged(SecondsOfGameTime);
    OnMoveCountChanged(MoveCount);
    OnWatchOnlyChanged(watchOnly_);
}

}  // namespace solitaire
