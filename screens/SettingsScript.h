#pragma once
// The settings screen: draw one or three, scoring, undo, the solver's hints, left hand, sound,
// card back and table.
// Its controls hold the changes until the screen is applied (the Done button or the back key),
// which stores the changed ones together; Cancel closes without storing. A change of draw mode
// or scoring offers a new game at once.
#include "platform/runtime/Component.h"
#include "screens/UIScreen.h"
#include "screens/UIScreenFactory.h"

#include <string>

namespace solitaire::ui {
class Button;
class Image;
class Label;
class SwitchSlider;
}  // namespace solitaire::ui

namespace solitaire::screens {

class SettingsScript;

// The card back control: shows the back of the chosen design and opens the card picker.
class CardPickerControlScript : public rt::Component {
public:
    ui::Image* icon = nullptr;
    SettingsScript* settings = nullptr;

    const std::string& ItemId() const { return itemId_; }
    void SetItemId(const std::string& itemId);  // the icon follows
    // The itemId read as a number; 0 for one that is no number.
    int Index() const;
    void OnClick();

private:
    std::string itemId_ = "0";
};

// The table control: shows the chosen table's thumbnail and opens the table picker.
class TablePickerControlScript : public rt::Component {
public:
    ui::Image* icon = nullptr;
    SettingsScript* settings = nullptr;

    int Background() const { return background_; }
    void SetBackground(int index);  // the icon follows
    void OnClick();

private:
    int background_ = 0;
};

class SettingsScript : public screens::UIScreen<screens::EmptyIntent> {
public:
    static constexpr int DebugTapsNeeded = 10;

    ui::SwitchSlider* dealThreeToggle = nullptr;
    ui::SwitchSlider* autoplayToggle = nullptr;  // off: a tap no longer moves a card, drags still do
    ui::SwitchSlider* undoToggle = nullptr;
    ui::SwitchSlider* solverHintsToggle = nullptr;
    ui::SwitchSlider* leftHandModeToggle = nullptr;
    ui::SwitchSlider* soundToggle = nullptr;
    ui::SwitchSlider* vegasToggle = nullptr;
    ui::SwitchSlider* cumulativeToggle = nullptr;
    CardPickerControlScript* cardBackground = nullptr;
    TablePickerControlScript* tableBackground = nullptr;
    ui::Label* versionLabel = nullptr;
    // The rows that the build's variant can hide, and the buttons that need an address.
    rt::SceneObject *dealThreeRow = nullptr, *vegasRow = nullptr, *cumulativeRow = nullptr;
    rt::SceneObject* linksGrid = nullptr;  // the buttons below the designs, two to a row
    ui::Button *statisticsButton = nullptr, *contactUsButton = nullptr, *privacyPolicyButton = nullptr,
                 *termsButton = nullptr, *faqButton = nullptr;
    std::string iosContactUsLink, androidContactUsLink;
    int debugClicksCounter = 0;

    // Stores the changed controls into the preferences, then closes the screen.
    void OnApplyClick();
    // Closes without storing.
    void OnCloseClick();
    void OnHowToPlayClick();
    void OnStatisticsClick();
    void OnContactUsClick();
    void OnPrivacyPolicyClick();
    void OnTermsClick();
    void OnFaqClick();
    void OnDebugMenu();

    // The player changed a switch.
    void OnDealThreeChanged();
    void OnVegasChanged();
    void OnCumulativeChanged();

    void OnAndroidBackPressed() override { OnApplyClick(); }
    void OnClose() override;

    static void BuildTemplate(rt::SceneObject& root);

protected:
    void OnScreenLoading() override;

private:
    void StoreControls();
    void FitLinksGrid();
    void OfferNewGame(const std::string& title);
    void OpenLink(const std::string& link);
    // A popup of this screen is open above it: no second one.
    bool PopupOpen() const;
    bool closing_ = false;
};

// The templates of the settings, its pickers, the rules and the debug screen.
void RegisterSettingsScreens(screens::UIScreenFactory& factory);

}  // namespace solitaire::screens
