/*
 * Drives the settings screen and the screens it opens through taps, clicks and direct handler
 * calls, then compares the preferences, the store's write count, the ordered service events and
 * the navigation stack with what is expected. Setup such as preferences, build flags or links
 * comes before Open(), which zeroes the write count once the screen is up, so setup writes are not
 * counted. Time stands still between calls, so Run() has to follow wherever a popup, a picker or a
 * closing screen must finish before the stack is read. Switch changes wait on the screen until it
 * is applied; resetting the carried score is the exception.
 */
#include "SettingsFixture.h"

#include "screens/DebugInfoScreen.h"
#include "screens/PickerPanelScript.h"
#include "platform/ui/ScrollView.h"
#include "screens/TutorialScript.h"

namespace solitaire {

using namespace settingstest;
using screens::CardDesignPickerPopup;
using screens::DebugInfoScreen;
using screens::PickerButtonScript;
using screens::PickerPanelScript;
using screens::TableDesignPickerPopup;
using screens::TutorialScript;

namespace {

// Returns all marked ids in option order, not just the first, so a picker that left the old mark
// beside the new one would show up as two ids. An empty result means that no option is marked.
std::vector<std::string> Selected(const PickerPanelScript& picker) {
    std::vector<std::string> ids;
    for (PickerButtonScript* option : picker.Options())
        if (option->Selected()) ids.push_back(option->itemId);
    return ids;
}

}  // namespace

// Draw three, undo and the card back are stored as something other than their defaults, so a
// screen that ignored the store would fail. Autoplay and sound are left unset and show their
// defaults.
TEST_F(SettingsTest, OpeningShowsTheStoredSettingsPausesAndHidesTheBanner) {
    prefs.SetDealThreeCards(true);
    prefs.SetAllowUndo(false);
    prefs.SetCardBackground(4);
    prefs.SetTableBackground(2);
    SettingsScript& s = Open();

    EXPECT_EQ(s.versionLabel->Text(), "V. 2.3.4");
    EXPECT_TRUE(s.dealThreeToggle->IsOn());
    EXPECT_TRUE(s.autoplayToggle->IsOn());
    EXPECT_TRUE(s.autoplayToggle->Interactable()) << "tap to move is a switch of its own";
    EXPECT_FALSE(s.undoToggle->IsOn());
    EXPECT_TRUE(s.soundToggle->IsOn());
    EXPECT_FALSE(s.vegasToggle->IsOn());
    EXPECT_FALSE(s.cumulativeToggle->Interactable()) << "cumulative scoring needs Vegas scoring";
    EXPECT_EQ(s.cardBackground->ItemId(), "4");
    EXPECT_EQ(s.cardBackground->icon->Sprite(), "back_4");
    EXPECT_EQ(s.tableBackground->Background(), 2);
    EXPECT_EQ(s.tableBackground->icon->Sprite(), "thumb_2");
    // The comparison covers order as well as content: the session pauses before the banner is
    // hidden. The fixture's own push of the game screen adds no event, or it would stand first
    // here.
    EXPECT_EQ(events, (std::vector<std::string>{"MenuSettings", "paused", "Settings_Menu", "banner hidden"}));

    events.clear();
    s.OnCloseClick();
    Run(0.5);
    EXPECT_EQ(TopName(), "GameScreen");
    EXPECT_EQ(events, (std::vector<std::string>{"resumed", "banner shown", "resumed"}))
        << "the settings resume on leaving, and the game screen resumes once it is on top again";
    EXPECT_EQ(store->writes, 0);
}

// One counter serves all four change events, because none of them may fire.
TEST_F(SettingsTest, ApplyingWithoutChangesStoresNothingAndRaisesNothing) {
    int raised = 0;
    Subscription<> a(prefs.CardBackgroundChanged, [&] { ++raised; });
    Subscription<> b(prefs.TableBackgroundChanged, [&] { ++raised; });
    Subscription<> c(prefs.AllowUndoChanged, [&] { ++raised; });
    Subscription<> d(prefs.SoundEnabledChanged, [&] { ++raised; });
    SettingsScript& s = Open();
    s.OnApplyClick();
    Run(0.5);
    EXPECT_EQ(TopName(), "GameScreen");
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(raised, 0);
    // The store starts empty, so a missing key also rules out a write made during the opening,
    // which the zeroed counter would not show.
    EXPECT_FALSE(store->HasKey(Preferences::DealThreeCardsPrefsKey));
}

// Two rounds flip the same switches: the first cancels and must lose the changes, the second goes
// out by the back key and must keep them. If the first round leaked a change, the second flip
// would turn it back and the final checks would fail.
TEST_F(SettingsTest, ChangedSettingsAreStoredOnlyWhenApplied) {
    SettingsScript& s = Open();
    Flip(*s.undoToggle);
    Flip(*s.soundToggle);
    Flip(*s.leftHandModeToggle);
    EXPECT_TRUE(prefs.AllowUndo()) << "nothing is stored before the screen is applied";
    s.OnCloseClick();
    Run(0.5);
    EXPECT_TRUE(prefs.AllowUndo()) << "Cancel drops the changes";

    SettingsScript& again = Open();
    EXPECT_TRUE(again.undoToggle->IsOn());
    Flip(*again.undoToggle);
    Flip(*again.soundToggle);
    Flip(*again.leftHandModeToggle);
    Flip(*again.autoplayToggle);
    again.OnAndroidBackPressed();  // the back key on the settings applies them
    Run(0.5);
    EXPECT_FALSE(prefs.AllowUndo());
    EXPECT_FALSE(prefs.SoundEnabled());
    EXPECT_TRUE(prefs.LeftHandMode());
    EXPECT_FALSE(prefs.AutoplayOnTap());
    EXPECT_EQ(TopName(), "GameScreen");
    EXPECT_EQ(newGames, 0);
    // Autoplay is on when nothing is stored, so a switch that is off here must have read the
    // applied value.
    EXPECT_FALSE(Open().autoplayToggle->IsOn()) << "the switch shows what was stored";
}

// The draw-mode switch opens a question by itself, and the 0.4 seconds inside Flip() are enough to
// bring it to the top. No only declines the new game; the changed switch stays and waits for the
// apply.
TEST_F(SettingsTest, ChangingTheDrawModeAndAnsweringNoStoresItOnApplyWithoutANewGame) {
    SettingsScript& s = Open();
    Flip(*s.dealThreeToggle);
    auto* popup = Top<screens::SimplePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->Text(), "New mode");
    EXPECT_EQ(popup->messageText->Text(), "Do you want to start a new game?");
    EXPECT_EQ(popup->yesButtonText->Text(), "Yes");
    EXPECT_EQ(popup->noButtonText->Text(), "No");
    Answer("No");
    EXPECT_EQ(TopName(), "SettingsScript");
    EXPECT_TRUE(s.dealThreeToggle->IsOn()) << "the switch keeps its new state";
    EXPECT_FALSE(prefs.DealThreeCards());
    s.OnApplyClick();
    Run(0.5);
    EXPECT_TRUE(prefs.DealThreeCards());
    EXPECT_EQ(newGames, 0);
}

// Yes does the work of the apply button: without OnApplyClick() the whole screen is stored and
// closed and exactly one game is dealt. Sound is flipped first because the question covers the
// settings once the Vegas switch changes.
TEST_F(SettingsTest, AnsweringYesStoresEverythingClosesAndDealsANewGame) {
    SettingsScript& s = Open();
    Flip(*s.soundToggle);
    Flip(*s.vegasToggle);
    ASSERT_EQ(Top<screens::SimplePopup>()->titleText->Text(), "New scoring method");
    Answer("Yes");
    EXPECT_TRUE(prefs.VegasScoring());
    EXPECT_FALSE(prefs.SoundEnabled()) << "the other changes are stored with it";
    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(TopName(), "GameScreen");
}

TEST_F(SettingsTest, CumulativeScoringIsStoredOnlyTogetherWithVegas) {
    struct Case {
        bool vegasOff;  // the player switches Vegas off before applying
        bool expectedCumulative;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        // The first case ends with cumulative scoring stored as on, so both preferences are set
        // again before each opening.
        prefs.SetVegasScoring(true);
        prefs.SetCumulativeVegasScoring(false);
        SettingsScript& s = Open();
        EXPECT_TRUE(s.cumulativeToggle->Interactable());
        // This has to come while Vegas is still on, since the switch stops being interactable once
        // Vegas goes off.
        Flip(*s.cumulativeToggle);
        if (c.vegasOff) {
            Flip(*s.vegasToggle);
            // Switching Vegas opens a question; No closes it and leaves the settings open for the
            // apply below.
            Answer("No");
            EXPECT_TRUE(s.cumulativeToggle->IsOn()) << "the switch still shows on";
            EXPECT_FALSE(s.cumulativeToggle->Interactable());
        }
        s.OnApplyClick();
        Run(0.5);
        EXPECT_EQ(prefs.CumulativeVegasScoring(), c.expectedCumulative) << "Vegas switched off: " << c.vegasOff;
        EXPECT_EQ(prefs.VegasScoring(), !c.vegasOff);
    }
}

// The question concerns the carried score, not a new game: Yes keeps 148, while No sets it to 0
// with the settings still open, without waiting for the apply.
TEST_F(SettingsTest, SwitchingCumulativeOffAndAnsweringNoResetsTheCarriedScoreAtOnce) {
    for (const char* answer : {"Yes", "No"}) {
        prefs.SetVegasScoring(true);
        prefs.SetCumulativeVegasScoring(true);
        prefs.SetCumulativeScore(148);
        SettingsScript& s = Open();
        Flip(*s.cumulativeToggle);
        auto* popup = Top<screens::SimplePopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->titleText->Text(), "Vegas Cumulative");
        EXPECT_EQ(popup->messageText->Text(), "Do you want to save your Cumulative score?");
        Answer(answer);
        EXPECT_EQ(prefs.CumulativeScore(), std::string(answer) == "No" ? 0 : 148) << answer;
        EXPECT_TRUE(prefs.CumulativeVegasScoring()) << "nothing else is stored before the screen is applied";
        s.OnCloseClick();
        Run(0.5);
    }
}

// Press and release can both change a switch, but only one of them may do so in a tap. While the
// switch is on its knob is at the right, so a press there changes nothing and the release flips
// it. While it is off, a press at the right moves the knob over and the release must do nothing;
// if both acted, the second tap would end with the switch off.
TEST_F(SettingsTest, ASwitchFlipsOnATapAndFollowsADragWithoutAnExtraFlip) {
    SettingsScript& s = Open();
    ui::SwitchSlider& undo = *s.undoToggle;  // on
    Tap(Right(undo));  // on the knob's side: the release flips it
    EXPECT_FALSE(undo.IsOn());
    Run(0.4);
    Tap(Right(undo));  // on the other side: the press moves it, the release leaves it
    EXPECT_TRUE(undo.IsOn());
    Run(0.4);
    scene.PointerDown(Right(undo));
    scene.PointerMove(Left(undo));
    // Time passes between the change and the release, so a switch that ignored the release only
    // for a short moment after changing would fail here.
    Run(0.2);  // a slow drag: the release comes well after the change
    scene.PointerUp(Left(undo));
    EXPECT_FALSE(undo.IsOn()) << "a drag to the other end sets it; the release does not flip it back";

    // The draw-mode switch asks once, also for a drag there and back and there again.
    Run(0.4);
    // Draw three starts off, so the moves set it on, off and on again with no frame run in
    // between. The three changes must lead to a single question.
    scene.PointerDown(Left(*s.dealThreeToggle));
    scene.PointerMove(Right(*s.dealThreeToggle));
    scene.PointerMove(Left(*s.dealThreeToggle));
    scene.PointerMove(Right(*s.dealThreeToggle));
    scene.PointerUp(Right(*s.dealThreeToggle));
    Run(0.5);
    EXPECT_TRUE(s.dealThreeToggle->IsOn());
    int popups = 0;
    // The whole stack is searched because Top() would not reveal a second popup lying under the
    // first. Each successful cast adds 1.
    for (auto* screen : nav->Stack()) popups += dynamic_cast<screens::SimplePopup*>(screen) != nullptr;
    EXPECT_EQ(popups, 1);
}

// The choice travels from the picker to the button on the settings screen, and from there to the
// preferences only on apply.
TEST_F(SettingsTest, TheCardPickerMarksTheCurrentDesignAndHandsBackTheChosenOne) {
    SettingsScript& s = Open();
    s.cardBackground->OnClick();
    Run(0.5);
    auto* picker = Top<CardDesignPickerPopup>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->Options().size(), 6u);
    EXPECT_EQ(Selected(*picker), std::vector<std::string>{"0"});
    EXPECT_EQ(picker->Options()[3]->icon->Sprite(), "back_3");
    EXPECT_EQ(events.back(), "CardDesign_Menu");

    picker->Options()[3]->button->Click();
    // Read before any frame runs: the click moves the mark and records the event at once, while
    // closing the picker takes time.
    EXPECT_EQ(Selected(*picker), std::vector<std::string>{"3"});
    EXPECT_EQ(events.back(), "CardDesign_Selected");
    Run(0.5);
    EXPECT_EQ(TopName(), "SettingsScript");
    EXPECT_EQ(s.cardBackground->ItemId(), "3");
    EXPECT_EQ(s.cardBackground->icon->Sprite(), "back_3");
    EXPECT_EQ(prefs.CardBackground(), 0) << "the picker stores nothing";

    // Subscribed after the picking, so the count covers the apply alone: one stored change raises
    // one event.
    int redrawn = 0;
    Subscription<> backs(prefs.CardBackgroundChanged, [&] { ++redrawn; });
    s.OnApplyClick();
    Run(0.5);
    EXPECT_EQ(prefs.CardBackground(), 3);
    EXPECT_EQ(redrawn, 1);
}

TEST_F(SettingsTest, TheTablePickerShowsThumbnailsAndNoMarkForAnUnknownItemId) {
    SettingsScript& s = Open();
    std::vector<std::string> chosen;
    // The ids are an existing design, a number beyond the five designs and a text that is no
    // number. The last two leave every option unmarked, yet choosing still works.
    for (const char* itemId : {"2", "7", "x"}) {
        // The test pushes the picker with a callback of its own. The callback holds the list by
        // reference, so the list is declared outside the loop and outlives each picker.
        nav->Push<TableDesignPickerPopup>(screens::PickerPanelScriptIntent{
            itemId, [&](const std::string& id) { chosen.push_back(id); }});
        Run(0.5);
        auto* picker = Top<TableDesignPickerPopup>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->Options().size(), 5u);
        EXPECT_EQ(picker->Options()[1]->icon->Sprite(), "thumb_1");
        EXPECT_EQ(Selected(*picker), std::string(itemId) == "2" ? std::vector<std::string>{"2"} : std::vector<std::string>{})
            << itemId;
        EXPECT_EQ(events.back(), "TableDesign_Menu");
        picker->Options()[4]->button->Click();
        picker->Options()[1]->button->Click();  // a second tap while it closes changes nothing
        Run(0.5);
    }
    // One entry for each round; a second tap that got through would leave a 1 after a 4.
    EXPECT_EQ(chosen, (std::vector<std::string>{"4", "4", "4"}));
    EXPECT_EQ(TopName(), "SettingsScript");

    // Now the picker is opened from the settings button, so the choice lands there instead of in
    // the list above.
    s.tableBackground->OnClick();
    Run(0.5);
    Top<TableDesignPickerPopup>()->Options()[3]->button->Click();
    Run(0.5);
    EXPECT_EQ(s.tableBackground->Background(), 3);
    EXPECT_EQ(s.tableBackground->icon->Sprite(), "thumb_3");
}

TEST_F(SettingsTest, AStoredDesignIndexOutOfRangeShowsTheFirstDesign) {
    // Written straight into the store, past the preference setters. With six card backs and five
    // tables, 7 and -3 are both out of range.
    store->SetInt(Preferences::CardBackgroundPrefsKey, 7);
    store->SetInt(Preferences::TableBackgroundPrefsKey, -3);
    SettingsScript& s = Open();
    EXPECT_EQ(s.cardBackground->ItemId(), "0");
    EXPECT_EQ(s.cardBackground->icon->Sprite(), "back_0");
    EXPECT_EQ(s.tableBackground->icon->Sprite(), "thumb_0");
    s.OnApplyClick();
    Run(0.5);
    // The screen shows design 0 while 7 is stored. An apply that simply compared the two would
    // overwrite the stored value although the player changed nothing.
    EXPECT_EQ(store->GetInt(Preferences::CardBackgroundPrefsKey), 7) << "the stored value is not rewritten";

    const auto& catalogue = screens::CustomizationManager::Instance();
    // With six card backs the valid indices are 0 to 5, so 6 is the first one past the end.
    for (int index : {-1, 6, 1000}) EXPECT_EQ(catalogue.GetCardBack(index).sprite, "back_0") << index;
    // The lookup gives the full picture table_0, whereas the icon on the settings screen shows the
    // thumbnail thumb_0.
    for (int index : {-1, 5}) EXPECT_EQ(catalogue.GetTableBackground(index).sprite, "table_0") << index;
}

// A variant that fixes a mode hides the switch for choosing it. Vegas-only hides the Vegas row but
// keeps the cumulative one, normal-only hides both, and either card-count flag hides draw three.
TEST_F(SettingsTest, TheBuildVariantHidesRows) {
    struct Case {
        Preferences::BuildFlags flags;
        bool dealThree, vegas, cumulative;
    } cases[] = {
        {{}, true, true, true},
        {{.IsNormalModeOnly = true}, true, false, false},
        {{.IsVegasModeOnly = true}, true, false, true},
        {{.Is1CardOnly = true}, false, true, true},
        {{.Is3CardsOnly = true}, false, true, true},
    };
    for (const Case& c : cases) {
        // The preferences are one shared instance, so the last flags outlive the loop; the
        // fixture's constructor clears them for the next test.
        prefs.SetBuildFlags(c.flags);
        SettingsScript& s = Open();
        EXPECT_EQ(s.dealThreeRow->ActiveSelf(), c.dealThree);
        EXPECT_EQ(s.vegasRow->ActiveSelf(), c.vegas);
        EXPECT_EQ(s.cumulativeRow->ActiveSelf(), c.cumulative);
        s.OnCloseClick();
        Run(0.5);
        EXPECT_EQ(store->writes, 0);
    }
}

// The first opening has neither links nor a statistics handler, so all five buttons are hidden.
// For the second, three addresses are usable and one is not; the button of the unusable one stays
// hidden instead of failing when clicked.
TEST_F(SettingsTest, LinkButtonsAreHiddenWithoutAnAddressAndOpenTheirLinks) {
    SettingsScript& bare = Open();
    for (auto* button : {bare.statisticsButton, bare.contactUsButton, bare.privacyPolicyButton, bare.termsButton, bare.faqButton})
        EXPECT_FALSE(button->Owner().ActiveSelf()) << button->Owner().Name();
    bare.OnCloseClick();
    Run(0.5);

    auto& services = screens::SettingsServices::Instance();
    services.links.androidContactUs = "mailto:help@example.org";
    services.links.privacyPolicy = "https://example.org/privacy";
    services.links.termsAndConditions = "javascript:alert(1)";  // not a link this game opens
    services.links.faq = "http://example.org/faq";
    services.deviceFacts = [] { return screens::DeviceFacts{"ad-1", "Pixel 7", "Android 14", 1080, 2400}; };
    int statistics = 0;
    services.showStatistics = [&](screens::INavigation&) { ++statistics; };
    SettingsScript& s = Open();
    EXPECT_TRUE(s.contactUsButton->Owner().ActiveSelf());
    EXPECT_TRUE(s.privacyPolicyButton->Owner().ActiveSelf());
    EXPECT_FALSE(s.termsButton->Owner().ActiveSelf());
    EXPECT_TRUE(s.faqButton->Owner().ActiveSelf());
    s.statisticsButton->Click();
    EXPECT_EQ(statistics, 1);
    s.contactUsButton->Click();
    s.privacyPolicyButton->Click();
    s.faqButton->Click();
    ASSERT_EQ(opener.opened.size(), 3u);
    // The address gains a subject and a percent-encoded body, where %20 is a space and %0A a line
    // break. The device line reads "Device: Pixel 7; v.Android 14" and the last one 1080:2400,
    // both from deviceFacts; the version comes from appVersion.
    EXPECT_EQ(opener.opened[0],
              "mailto:help@example.org?subject=Support&body=%20%20%0A____________________%0AVer.%202.3.4%0AUser%3A%20ad-1"
              "%0ADevice%3A%20Pixel%207%3B%20v.Android%2014%0A1080%3A2400");
    EXPECT_EQ(opener.opened[1], "https://example.org/privacy");
    EXPECT_EQ(opener.opened[2], "http://example.org/faq");
}

TEST_F(SettingsTest, ALinkThatCannotBeOpenedSaysSo) {
    struct Failing : platform::ILinkOpener {
        platform::LinkResult Open(const std::string&) override { return {false, "No program to open it."}; }
    } failing;
    auto& services = screens::SettingsServices::Instance();
    // The services hold only a pointer, so the local opener has to live until the click is done.
    services.linkOpener = &failing;
    services.links.faq = "https://example.org/faq";
    SettingsScript& s = Open();
    s.faqButton->Click();
    Run(0.5);
    auto* popup = Top<screens::SimplePopup>();
    ASSERT_NE(popup, nullptr);
    // The title is fixed by the screen, while the message is the error text returned by the
    // opener. There is nothing to choose, so the No button is hidden.
    EXPECT_EQ(popup->titleText->Text(), "Cannot open the link");
    EXPECT_EQ(popup->messageText->Text(), "No program to open it.");
    EXPECT_FALSE(popup->noButton->Owner().ActiveSelf());
}

TEST_F(SettingsTest, TheTenthTapOnTheVersionOpensTheDebugScreenAndEveryLaterTapAgain) {
    SettingsScript& s = Open();
    // Stops one tap short of DebugTapsNeeded, so the next tap must be the one that opens the
    // screen.
    for (int tap = 1; tap < SettingsScript::DebugTapsNeeded; ++tap) s.OnDebugMenu();
    Run(0.3);
    EXPECT_EQ(TopName(), "SettingsScript");
    s.OnDebugMenu();
    Run(0.5);
    ASSERT_NE(Top<DebugInfoScreen>(), nullptr);
    Top<DebugInfoScreen>()->OnCloseClick();
    Run(0.5);
    // The count survives closing the debug screen: one more tap is enough, not a new series.
    s.OnDebugMenu();
    Run(0.5);
    EXPECT_NE(Top<DebugInfoScreen>(), nullptr);
}

TEST_F(SettingsTest, TheDebugScreenShowsItsFiguresAndSwitchesLogGroups) {
    screens::SettingsServices::Instance().debugFacts = [] {
        return screens::DebugFacts{"/data/solitaire", "2.3.4", "Release", 41234, std::nullopt};
    };
    // The logger's settings are shared with other tests, so they are put back at the end. The
    // ASSERT below stands before the flip, so an early return there leaves no changed group
    // behind.
    LoggerSettings before = Logger::GetSettings();
    auto* debug = nav->Push<DebugInfoScreen>(true);
    Run(1.0);
    // At 60 frames per second a frame takes 1000 / 60 = 16.7 ms.
    EXPECT_EQ(debug->frameText->Text(), "Frame: 16.7 ms (60.0 frames per second)");
    EXPECT_EQ(debug->folderText->Text(), "Data folder: /data/solitaire");
    EXPECT_EQ(debug->versionText->Text(), "Version 2.3.4, Release build");
    // 41234 / 1024 = 40.27, shown with one decimal.
    EXPECT_EQ(debug->databaseText->Text(), "Database: 40.3 KB");
    EXPECT_EQ(debug->queueText->Text(), "Analytics queue: none");
    ASSERT_EQ(debug->groupSwitches.size(), 5u);
    auto [group, gameplay] = debug->groupSwitches[1];
    EXPECT_EQ(group, LogGroups::Gameplay);
    EXPECT_TRUE(gameplay->IsOn());
    Flip(*gameplay);
    EXPECT_FALSE(HasAny(Logger::GetSettings().activeGroups, LogGroups::Gameplay));
    EXPECT_TRUE(HasAny(Logger::GetSettings().activeGroups, LogGroups::UI));
    Logger::SetSettings(before);
}

TEST_F(SettingsTest, TheRulesPageScrollsByDraggingAndShowsOnlyWholeLines) {
    SettingsScript& s = Open();
    s.OnHowToPlayClick();
    Run(0.5);
    auto* rules = Top<TutorialScript>();
    ASSERT_NE(rules, nullptr);
    auto& page = *rules->page;
    ASSERT_GT(page.MaxScroll(), 0) << "the rules are longer than one screen";
    // Lines scrolled out of view stay in the content with their renderer disabled, so only
    // enabled, non-empty texts count as shown.
    auto shownLines = [&] {
        std::vector<std::string> shown;
        for (auto* text : page.Content().GetInChildren<rt::TextRenderer>())
            if (text->Enabled() && !text->text.empty()) shown.push_back(text->text);
        return shown;
    };
    auto first = shownLines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "The goal");

    rt::Vec2 middle = Centre(page.Owner());
    scene.PointerDown(middle);
    // Moving the pointer by -300 in y scrolls the page forward by 300, pixel for pixel.
    scene.PointerMove(middle + rt::Vec2{0, -300});
    scene.PointerUp(middle + rt::Vec2{0, -300});
    Run(0.1);
    EXPECT_FLOAT_EQ(page.Scroll(), 300);
    auto later = shownLines();
    EXPECT_NE(later.front(), "The goal");
    for (rt::SceneObject* row : page.Content().Children()) {
        auto* rect = row->Get<ui::UIRect>();
        // Adding the scroll turns a row's edges into viewport positions, with 0 at the top and
        // -ViewportHeight() at the bottom; half a pixel is allowed for rounding. At scroll 300, a
        // row 40 high centred at -310 has its top edge at -290 + 300 = 10 and must be hidden,
        // while one centred at -330 has it at -10 and passes the top check.
        bool inside = rect->anchoredPosition.y + rect->sizeDelta.y / 2 + page.Scroll() <= 0.5f &&
                      rect->anchoredPosition.y - rect->sizeDelta.y / 2 + page.Scroll() >= -page.ViewportHeight() - 0.5f;
        for (auto* text : row->GetInChildren<rt::TextRenderer>()) EXPECT_EQ(text->Enabled(), inside);
    }

    scene.PointerDown(middle);
    scene.PointerMove(middle + rt::Vec2{0, -100000});
    scene.PointerUp(middle + rt::Vec2{0, -100000});
    // Checked without running a frame: the scroll follows the pointer events directly and is held
    // at MaxScroll().
    EXPECT_FLOAT_EQ(page.Scroll(), page.MaxScroll()) << "the page stops at its end";

    rules->okButton->Click();
    Run(0.5);
    EXPECT_EQ(TopName(), "SettingsScript");
    s.OnHowToPlayClick();
    Run(0.5);
    ASSERT_EQ(TopName(), "TutorialScript");
    Top<TutorialScript>()->OnAndroidBackPressed();
    Run(0.5);
    EXPECT_EQ(TopName(), "SettingsScript") << "the back key closes the rules as OK does";
}

}  // namespace solitaire
