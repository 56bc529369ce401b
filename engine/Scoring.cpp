#include <algorithm>

#include "engine/IGamePreferences.h"
#include "engine/Solitaire.h"
#include "platform/Log.h"

namespace {
int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
}  // namespace

void Solitaire::ChooseScoring() {
    IGamePreferences& preferences = GamePreferences::Current();
    bool vegas = preferences.VegasScoring();
    bool cumulative = preferences.CumulativeVegasScoring();
    scoreType = !vegas ? ScoreType::Standard : cumulative ? ScoreType::VegasCumulative : ScoreType::Vegas;
    if (scoreType == ScoreType::Standard)
        Score = 0;
    else if (scoreType == ScoreType::Vegas)
        Score = -52;
    else
        Score = Saturate(int64_t(preferences.CumulativeScore()) - 52);
    // The 52 are charged when the game is created. Only a cumulative Vegas game carries the
    // score: a Standard game must not wipe the carried score while the switch stays on.
    if (scoreType == ScoreType::VegasCumulative && !watchOnly_) preferences.SetCumulativeScore(Score);
}

int Solitaire::GetReward(int actionCode) const {
    bool standard = scoreType == ScoreType::Standard;
    switch (actionCode) {
        case 1:
        case 2: return standard ? 10 : 5;
        case 3: return standard ? 5 : 0;
        case 4: return standard ? -15 : -5;
        case 5: return standard ? -100 : 0;
        case 6: return standard ? 5 : 0;
        case 7: return 700000 / std::max(SecondsOfGameTime, 25);
        case 8: return standard ? -2 : 0;
        case 9: return -2;
        default:
            Logger::Warning(LogGroups::Gameplay, "Unrecognized action: " + std::to_string(actionCode));
            return 0;
    }
}

void Solitaire::TriggerScoreReward(int scoreReward) {
    Score = Saturate(int64_t(Score) + scoreReward);
    if (scoreType == ScoreType::Standard) Score = std::max(0, Score);
    OnGameScoreChanged(Score);
    SaveGameState();
}

void Solitaire::TickSecond() {
    if (Won || MoveCount == 0) return;
    if (SecondsOfGameTime == INT32_MAX) return;
    ++SecondsOfGameTime;
    if (SecondsOfGameTime % 10 == 0) TriggerScoreReward(GetReward(9));
    OnGameTimeChanged(SecondsOfGameTime);
    SaveGameState();
}

void Solitaire::TickMove() {
    if (MoveCount < INT32_MAX) ++MoveCount;
    SaveGameState();
    OnMoveCountChanged(MoveCount);
    OnMoveCountIncreased()();
}

void Solitaire::NotifyAboutScoreAndTime() {
    OnGameScoreChanged(Score);
    OnGameTimeChanged(SecondsOfGameTime);
    OnMoveCountChanged(MoveCount);
    OnWatchOnlyChanged(watchOnly_);
}
