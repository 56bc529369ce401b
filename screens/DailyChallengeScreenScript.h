#pragma once
#include <functional>
#include <string>

#include "platform/DateTime.h"
#include "screens/UIScreen.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Button;
class Label;
}  // namespace solitaire::ui

namespace solitaire::screens {
class UIScreenFactory;
}

namespace solitaire::screens {

class DaysPicker;

// The daily-challenge calendar: a month of the current one and the two before it, its solved
// days, and the start of the picked day's challenge. Created each time it is pushed, so it
// always opens on today.
class DailyChallengeScreenScript : public screens::UIScreen<screens::EmptyIntent> {
public:
    static constexpr const char* TemplateName = "DailyChallengeScreenScript";
    // How many months before the current one can be visited (and are kept in the database).
    static constexpr int MonthWindow = 2;

    // What the calendar asks of the application, wired at start-up; an unset call does nothing.
    struct Services {
        std::function<void(const std::string&)> trackEvent;
        std::function<void(DateTime::Date)> startChallenge;
        std::function<void()> resumeGame;                // the game paused while the calendar shows
        std::function<void()> checkSessionAndStartGame;  // a game runs once the calendar is gone
        std::function<void()> hideBanner, showBanner;    // the banner advertisement
    };
    static Services& Hooks();

    DaysPicker* daysPicker = nullptr;
    ui::Label* monthText = nullptr;
    ui::Label* solvedText = nullptr;
    ui::Button* nextMonthButton = nullptr;
    ui::Button* prevMonthButton = nullptr;
    ui::Button* playButton = nullptr;
    ui::Button* backButton = nullptr;
    DateTime::Date curDate;

    void OnSelectDate(DateTime::Date date);
    void OnNextMonth();
    void OnPrevMonth();
    void OnPlayClick();
    void OnBackClick();
    // Month availability: never a future month, at most MonthWindow months back.
    bool NextMonthAllowed() const;
    bool PrevMonthAllowed() const;
    void UpdateScreen();
    void OnClose() override;
    void OnAndroidBackPressed() override { OnBackClick(); }

    // "March 2025".
    static std::string MonthTitle(DateTime::Date date);
    static void BuildTemplate(rt::SceneObject& root);
    static void Register(screens::UIScreenFactory& factory);

protected:
    void Awake() override;
    void OnScreenLoading() override;

private:
    void ChangeMonth(int step);
    bool leaving_ = false;   // play or back was pressed: later taps do nothing
    bool starting_ = false;  // play was pressed: the challenge replaces the game
};

}  // namespace solitaire::screens
