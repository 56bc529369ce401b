#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "screens/UIScreen.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Button;
class Label;
}  // namespace solitaire::ui

namespace solitaire::screens {
class INavigation;
class UIScreenFactory;
}  // namespace solitaire::screens

namespace solitaire::screens {

// One variant's figures, read from the finished-game records each time it loads.
class StatsScript : public rt::Component {
public:
    static constexpr const char* Dash = "-";

    std::string gameName;  // the records' Kind: "Solitaire" or "DealThreeSolitaire"
    ui::Label* wonValue = nullptr;
    ui::Label* lostValue = nullptr;
    ui::Label* minDurationValue = nullptr;
    ui::Label* maxDurationValue = nullptr;
    ui::Label* avgDurationValue = nullptr;
    ui::Label* winWithoutUndoValue = nullptr;
    ui::Label* highscoreValue = nullptr;
    ui::Label* winStreakValue = nullptr;
    ui::Label* maxWinStreakValue = nullptr;
    ui::Label* leastMovesValue = nullptr;

    // Fills the ten labels; a variant without records (or a database that cannot be read) shows
    // "-" everywhere.
    void LoadStats();
    // "-" when duration is magicNumber, else whole minutes (at least two digits, not capped) and
    // seconds: 3725 gives "62:05".
    static std::string FormatDuration(int64_t duration, int64_t magicNumber);
    std::vector<ui::Label*> Values() const;
};

// The statistics screen: a tab per variant, the clearing of every record after a confirmation,
// and the way back to the screen below.
class StatsScreenScript : public screens::UIScreen<screens::EmptyIntent> {
public:
    static constexpr const char* TemplateName = "StatsScreenScript";

    std::vector<StatsScript*> statPanels;
    bool isFirstTabShow = true;
    rt::SceneObject* tab1 = nullptr;
    rt::SceneObject* tab2 = nullptr;
    ui::Button* leftTabButton = nullptr;
    ui::Button* rightTabButton = nullptr;
    ui::Button* resetButton = nullptr;
    ui::Button* closeButton = nullptr;

    void OnLeftTabClick() { OnTabClick(true); }
    void OnRightTabClick() { OnTabClick(false); }
    void OnTabClick(bool first);
    void OnResetClick();
    void OnCloseClick() { Close(); }
    // Reloads every panel from the database.
    void LoadAll();

    static void BuildTemplate(rt::SceneObject& root);
    static void Register(screens::UIScreenFactory& factory);

protected:
    void OnScreenLoading() override;
};

// Pushes the statistics screen, animated (the settings screen's statistics button).
void ShowStatistics(screens::INavigation& navigation);

}  // namespace solitaire::screens
