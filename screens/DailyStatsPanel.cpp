#include "screens/DailyStatsPanel.h"

#include "daily/DailyChallenge.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace solitaire::screens {

void DailyStatsPanel::Show() {
    try {
        // A streak broken yesterday restarts: 1 when today's challenge is already solved.
        DailyChallenges::RefreshStreak();
    } catch (const std::exception& e) {
        // The figures stay as stored; the panel still shows.
        Logger::Error(LogGroups::UI, std::string("DailyStatsPanel::Show: ") + e.what());
    }
    ShowFigures();
    Owner().SetActive(true);
}

void DailyStatsPanel::ShowFigures() {
    auto& prefs = Preferences::Instance();
    if (dateText) dateText->SetText(prefs.PlayingDaily());
    if (challengesCountText) challengesCountText->SetText(std::to_string(prefs.DailyCount()));
    if (streakCountText) streakCountText->SetText(std::to_string(prefs.DailyStreak()));
}

}  // namespace solitaire::screens
