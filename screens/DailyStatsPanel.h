#pragma once
#include "platform/runtime/Component.h"

namespace solitaire::ui {
class Label;
}

namespace solitaire::screens {

// The daily-challenge figures of the bottom panel while a daily challenge is played: the
// challenge's date, the number of solved challenges and the current streak.
class DailyStatsPanel : public rt::Component {
public:
    ui::Label* dateText = nullptr;
    ui::Label* challengesCountText = nullptr;
    ui::Label* streakCountText = nullptr;

    // Brings the streak up to date, fills the texts and shows the panel.
    void Show();
    // The texts of the figures as they are stored now (a won challenge has just moved them).
    void ShowFigures();
};

}  // namespace solitaire::screens
