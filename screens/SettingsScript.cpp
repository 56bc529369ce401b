/*
 * Carries the settings between the stored preferences and the controls on the screen.
 * OnScreenLoading fills the controls and pauses the running game, the switch handlers compare a
 * control with its stored value to decide whether to offer a new game, and StoreControls writes
 * the differences back when the screen is applied. The two design controls open a picker and take
 * the choice back through a callback. PopupOpen and `closing_` guard the handlers, so that nothing
 * is stored or opened twice while another screen is on top or this one is leaving.
 */
#include "screens/SettingsScript.h"

#include "persistence/Preferences.h"
#include "platform/LinkOpener.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Toggle.h"
#include "screens/CustomizationManager.h"
#include "screens/DebugInfoScreen.h"
#include "screens/GameScreens.h"
#include "screens/INavigation.h"
#include "screens/PickerPanelScript.h"
#include "screens/SettingsServices.h"
#include "screens/SheetLayout.h"
#include "screens/SupportMail.h"
#include "screens/TutorialScript.h"

#include <algorithm>
#include <charconv>

namespace solitaire::screens {

// ---------------------------------------------------------------- the design controls

void CardPickerControlScript::SetItemId(const std::string& itemId) {
    // The id is kept before the icon is looked at: Index() below reads it, and a control without
    // an icon must still report the right design.
    itemId_ = itemId;
    if (!icon) return;
    const CardBackground& back = CustomizationManager::Instance().GetCardBack(Index());
    icon->SetSprite(back.sprite);
    icon->SetColor(back.color);
}

// The whole text must be a number: "12" gives 12, while "12a" stops at the letter and gives 0, as
// does a number too large for an int.
int CardPickerControlScript::Index() const {
    int value = 0;
    auto [end, error] = std::from_chars(itemId_.data(), itemId_.data() + itemId_.size(), value);
    return error == std::errc() && end == itemId_.data() + itemId_.size() ? value : 0;
}

void CardPickerControlScript::OnClick() {
    if (!settings || !settings->Navigation) return;
    // The picker's answer comes later, so the callback holds a reference to the object rather than
    // `this` and looks the control up again; if either is gone, the choice is dropped.
    rt::ObjectRef self = Owner().Ref();
    settings->Navigation->Push<CardDesignPickerPopup>(PickerPanelScriptIntent{itemId_, [self](const std::string& chosen) {
        if (rt::SceneObject* o = self.Get())
            if (auto* control = o->Get<CardPickerControlScript>()) control->SetItemId(chosen);
    }});
}

void TablePickerControlScript::SetBackground(int index) {
    // Kept even without an icon, because StoreControls reads the number and not the picture.
    background_ = index;
    if (!icon) return;
    const TableBackground& table = CustomizationManager::Instance().GetTableBackground(index);
    icon->SetSprite(table.previewSprite);
    icon->SetColor(table.color);
}

void TablePickerControlScript::OnClick() {
    if (!settings || !settings->Navigation) return;
    rt::ObjectRef self = Owner().Ref();
    PickerPanelScriptIntent intent{std::to_string(background_), [self](const std::string& chosen) {
        // Same rule as CardPickerControlScript::Index(), applied on arrival because this control
        // keeps a number and not the text: anything but a complete number selects table 0.
        int index = 0;
        auto [end, error] = std::from_chars(chosen.data(), chosen.data() + chosen.size(), index);
        if (error != std::errc() || end != chosen.data() + chosen.size()) index = 0;
        if (rt::SceneObject* o = self.Get())
            if (auto* control = o->Get<TablePickerControlScript>()) control->SetBackground(index);
    }};
    settings->Navigation->Push<TableDesignPickerPopup>(std::move(intent));
}

// ---------------------------------------------------------------- opening and closing

void SettingsScript::OnScreenLoading() {
    auto& prefs = Preferences::Instance();
    const auto& services = SettingsServices::Instance();
    versionLabel->SetText("V. " + services.appVersion);

    const Preferences::BuildFlags& flags = prefs.Flags();
    // The cumulative row depends on fewer flags than the Vegas row: a build with IsVegasModeOnly
    // hides the Vegas switch but still shows the cumulative one.
    vegasRow->SetActive(!(flags.IsNormalModeOnly || flags.IsVegasModeOnly));
    cumulativeRow->SetActive(!flags.IsNormalModeOnly);
    dealThreeRow->SetActive(!(flags.Is1CardOnly || flags.Is3CardsOnly));

    services.TrackEvent("MenuSettings");

    // Set without notification so that filling the controls does not pass for the player's own
    // change. OnCumulativeChanged in particular compares nothing with the preferences and could
    // ask its question on opening.
    dealThreeToggle->SetValueWithoutNotify(prefs.DealThreeCards() ? 1 : 0);
    autoplayToggle->SetValueWithoutNotify(prefs.AutoplayOnTap() ? 1 : 0);
    undoToggle->SetValueWithoutNotify(prefs.AllowUndo() ? 1 : 0);
    solverHintsToggle->SetValueWithoutNotify(prefs.SolverHints() ? 1 : 0);
    leftHandModeToggle->SetValueWithoutNotify(prefs.LeftHandMode() ? 1 : 0);
    soundToggle->SetValueWithoutNotify(prefs.SoundEnabled() ? 1 : 0);
    cardBackground->SetItemId(std::to_string(prefs.CardBackground()));
    tableBackground->SetBackground(prefs.TableBackground());
    vegasToggle->SetValueWithoutNotify(prefs.VegasScoring() ? 1 : 0);
    cumulativeToggle->SetValueWithoutNotify(prefs.CumulativeVegasScoring() ? 1 : 0);

    // Buttons without an address are hidden rather than dead.
    androidContactUsLink = services.links.androidContactUs;
    iosContactUsLink = services.links.iosContactUs;
    statisticsButton->Owner().SetActive(bool(services.showStatistics));
    contactUsButton->Owner().SetActive(!PlainMailAddress(androidContactUsLink).empty());
    privacyPolicyButton->Owner().SetActive(platform::IsOpenableLink(services.links.privacyPolicy));
    termsButton->Owner().SetActive(platform::IsOpenableLink(services.links.termsAndConditions));
    faqButton->Owner().SetActive(platform::IsOpenableLink(services.links.faq));
    // Has to follow the SetActive calls above, since it counts the buttons that are still active.
    FitLinksGrid();

    OnVegasChanged();  // no change yet: only makes the cumulative switch usable with Vegas on

    // OnClose undoes this pause and the hiding of the banner below; keep the two methods in step.
    if (screens::GameScreen::PauseSession()) screens::GameScreen::PauseSession()(true);
    services.TrackEvent("Settings_Menu");
    if (services.hideBanner) services.hideBanner();
}

void SettingsScript::OnClose() {
    UIScreen::OnClose();
    // Set here as well as in the button handlers, so that a close from elsewhere also blocks a
    // late "Yes" from OfferNewGame.
    closing_ = true;
    if (screens::GameScreen::PauseSession()) screens::GameScreen::PauseSession()(false);
    const auto& services = SettingsServices::Instance();
    if (services.showBanner) services.showBanner();
}

// Sizes the links grid to the buttons left visible and hides it when there are none. Rows are
// rounded up: five buttons in two columns give (5 + 1) / 2 = 3 rows, and with cells 52 high and
// gaps of 10 the height is 3 * 52 + 2 * 10 = 176 plus the padding.
void SettingsScript::FitLinksGrid() {
    if (!linksGrid) return;
    auto* grid = linksGrid->Get<ui::GridLayout>();
    auto* element = linksGrid->Get<ui::LayoutElement>();
    if (!grid || !element) return;
    int shown = 0;
    for (rt::SceneObject* child : linksGrid->Children())
        if (child->ActiveSelf()) ++shown;
    // At least one column, which keeps the division below from dividing by zero.
    const int columns = std::max(1, grid->columns);
    const int rows = (shown + columns - 1) / columns;
    element->preferredHeight =
        rows == 0 ? 0 : float(rows) * grid->cellSize.y + float(rows - 1) * grid->spacing.y + float(grid->padding.top + grid->padding.bottom);
    linksGrid->SetActive(rows > 0);
}

// Whatever lies above this screen counts, so pickers and the tutorial block the handlers just as a
// question does. Without navigation the answer is false, which is why callers that go on to use
// Navigation test it themselves.
bool SettingsScript::PopupOpen() const {
    if (!Navigation) return false;
    const auto& stack = Navigation->Stack();
    return !stack.empty() && stack.back() != this;
}

void SettingsScript::OnApplyClick() {
    if (closing_ || PopupOpen()) return;
    // Set before storing and closing, so that a second tap or the back key during the close finds
    // the guard above and does nothing.
    closing_ = true;
    StoreControls();
    Close();
}

void SettingsScript::OnCloseClick() {
    if (closing_ || PopupOpen()) return;
    closing_ = true;
    Close();
}

void SettingsScript::StoreControls() {
    // In this order; a value the player left as it was is not written again, so that opening
    // and applying the screen changes nothing and raises no event.
    auto& prefs = Preferences::Instance();
    const bool dealThree = dealThreeToggle->IsOn();
    if (dealThree != prefs.DealThreeCards()) prefs.SetDealThreeCards(dealThree);
    const bool undo = undoToggle->IsOn();
    if (undo != prefs.AllowUndo()) prefs.SetAllowUndo(undo);
    prefs.SetAutoplayOnTap(autoplayToggle->IsOn());  // writes only a change
    prefs.SetSolverHints(solverHintsToggle->IsOn());  // writes only a change
    const bool leftHand = leftHandModeToggle->IsOn();
    if (leftHand != prefs.LeftHandMode()) prefs.SetLeftHandMode(leftHand);
    const bool sound = soundToggle->IsOn();
    if (sound != prefs.SoundEnabled()) prefs.SetSoundEnabled(sound);
    // Read once and used again below, so that the cumulative value is judged by the Vegas switch
    // as shown and not by the old preference.
    const bool vegas = vegasToggle->IsOn();
    if (vegas != prefs.VegasScoring()) prefs.SetVegasScoring(vegas);
    // Cumulative scoring only counts together with Vegas scoring.
    const bool cumulative = cumulativeToggle->IsOn() && vegas;
    // With Vegas off and the cumulative switch still on, false is stored: the disabled switch
    // keeps its position but has no effect.
    if (cumulative != prefs.CumulativeVegasScoring()) prefs.SetCumulativeVegasScoring(cumulative);
    const int back = cardBackground->Index();
    if (back != prefs.CardBackground()) prefs.SetCardBackground(back);
    const int table = tableBackground->Background();
    if (table != prefs.TableBackground()) prefs.SetTableBackground(table);
}

// ---------------------------------------------------------------- switches

void SettingsScript::OnDealThreeChanged() {
    // Compared with the stored value, not the previous position: if three cards are stored,
    // switching off makes the offer, and switching on again matches the store and asks nothing.
    if (dealThreeToggle->IsOn() != Preferences::Instance().DealThreeCards()) OfferNewGame("New mode");
}

// Also called by OnScreenLoading, where switch and preference agree, so no offer is made and only
// the cumulative row is brought into line.
void SettingsScript::OnVegasChanged() {
    if (vegasToggle->IsOn() != Preferences::Instance().VegasScoring()) OfferNewGame("New scoring method");
    cumulativeToggle->SetInteractable(vegasToggle->IsOn());
    // The row's caption greys out with the switch, so the reason is plain to see.
    if (rt::SceneObject* row = cumulativeToggle->Owner().Parent())
        if (rt::SceneObject* caption = row->Find("Caption"))
            if (auto* label = caption->Get<ui::Label>())
                label->Renderer().color = vegasToggle->IsOn() ? SheetStyle::RowText() : SheetStyle::QuietText();
}

// Asks only when the player turns a usable switch off; turning it on needs no question.
void SettingsScript::OnCumulativeChanged() {
    if (!cumulativeToggle->Interactable() || cumulativeToggle->IsOn() || PopupOpen() || !Navigation) return;
    screens::SimplePopupIntent intent;
    intent.Title = "Vegas Cumulative";
    intent.Message = "Do you want to save your Cumulative score?";
    intent.YesButtonText = "Yes";
    intent.NoButtonText = "No";
    // Takes effect at once, without waiting for Done, so a later Cancel does not bring the score
    // back. "Yes" has no action and leaves the score alone.
    intent.NoButtonAction = [] { Preferences::Instance().SetCumulativeScore(0); };
    Navigation->ShowPopup(intent);
}

void SettingsScript::OfferNewGame(const std::string& title) {
    // A drag back and forth changes the switch twice: one question is enough.
    if (PopupOpen() || closing_ || !Navigation) return;
    screens::SimplePopupIntent intent;
    intent.Title = title;
    intent.Message = "Do you want to start a new game?";
    intent.YesButtonText = "Yes";
    intent.NoButtonText = "No";
    rt::ObjectRef self = Owner().Ref();
    intent.YesButtonAction = [self] {
        rt::SceneObject* object = self.Get();
        auto* settings = object ? object->Get<SettingsScript>() : nullptr;
        // OnApplyClick would return quietly on a closing screen, but the new deal below would
        // still start, so the check is needed here too.
        if (!settings || settings->closing_) return;
        // Applied before the deal so that the new mode or scoring is stored first. OnApplyClick
        // refuses while a popup is on top, so this relies on the question having left the stack
        // before its action runs. Nothing below touches the screen, which is closing by then.
        settings->OnApplyClick();
        const auto& services = SettingsServices::Instance();
        if (services.startGameRandomDeck) services.startGameRandomDeck();
    };
    Navigation->ShowPopup(intent);
}

// ---------------------------------------------------------------- buttons

void SettingsScript::OnHowToPlayClick() {
    if (Navigation && !PopupOpen()) Navigation->Push<TutorialScript>(true);
}

void SettingsScript::OnStatisticsClick() {
    const auto& services = SettingsServices::Instance();
    if (Navigation && !PopupOpen() && services.showStatistics) services.showStatistics(*Navigation);
}

void SettingsScript::OnContactUsClick() {
    const auto& services = SettingsServices::Instance();
    // Without a source of device facts the mail is still composed, from empty texts and a screen
    // size of 0 by 0.
    DeviceFacts device = services.deviceFacts ? services.deviceFacts() : DeviceFacts{};
    OpenLink(SupportMailLink(androidContactUsLink, services.appVersion, device));
}

void SettingsScript::OnPrivacyPolicyClick() { OpenLink(SettingsServices::Instance().links.privacyPolicy); }
void SettingsScript::OnTermsClick() { OpenLink(SettingsServices::Instance().links.termsAndConditions); }
void SettingsScript::OnFaqClick() { OpenLink(SettingsServices::Instance().links.faq); }

// Shared by the mail and web buttons. Success is silent; a failure shows the opener's own error
// text in a popup with a single button.
void SettingsScript::OpenLink(const std::string& link) {
    if (PopupOpen()) return;
    platform::LinkResult result = SettingsServices::Instance().Links().Open(link);
    if (result.opened || !Navigation) return;
    screens::SimplePopupIntent intent;
    intent.HasNoButton = false;
    intent.Title = "Cannot open the link";
    intent.Message = result.error;
    intent.YesButtonText = "OK";
    Navigation->ShowPopup(intent);
}

void SettingsScript::OnDebugMenu() {
    // The tap is counted before the other conditions, so taps one to nine only count and the tenth
    // reaches DebugTapsNeeded. The count is not reset here, so each later tap opens the screen
    // again if nothing lies above.
    if (++debugClicksCounter >= DebugTapsNeeded && Navigation && !PopupOpen()) Navigation->Push<DebugInfoScreen>(true);
}

// ---------------------------------------------------------------- services

SettingsServices& SettingsServices::Instance() {
    // Built on the first call and shared from then on; start-up code fills in the same object that
    // the screens read.
    static SettingsServices services;
    return services;
}

platform::ILinkOpener& SettingsServices::Links() const {
    return linkOpener ? *linkOpener : platform::LinkOpener::Instance();
}

}  // namespace solitaire::screens
