/*
 * Checks how a popup's yes and no actions are reached, whether by button, tap, key or plain
 * dismissal. The same intent goes either to a SimplePopup screen on the navigation stack or to a
 * dialog interface, which is a recording fake in one test and the drawn ModalDialogs in others.
 * Answers collects the actions that ran, so each test compares a list and would notice a missing
 * or repeated answer. The last test builds the interface root by itself, without the shared
 * fixture.
 */
#include "NavigationFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace solitaire {

using namespace navtest;

namespace {

// The actions capture this object's address, so it must stay in place and outlive every popup made
// from its intents.
struct Answers {
    std::vector<std::string> got;
    // Both actions are set even when there is no No button, so a popup that wrongly ran the no
    // action would show up in the list.
    SimplePopupIntent Intent(bool hasNo) {
        SimplePopupIntent intent;
        intent.HasNoButton = hasNo;
        intent.Title = "Leave the game";
        intent.Message = "Are you sure you want to leave the game?";
        intent.YesButtonAction = [this] { got.push_back("yes"); };
        intent.NoButtonAction = [this] { got.push_back("no"); };
        return intent;
    }
};

// Records the dialogs asked of the platform and answers them on demand.
struct FakeDialogs : ui::INativeDialogs {
    // One entry per dialog: title, message, then the button labels in order. A label's place among
    // the buttons is the index its answer uses.
    std::vector<std::vector<std::string>> shown;
    // Kept after being called, so a test can give several answers to the same dialog. For the same
    // reason IsShowing stays true once a dialog has been asked for.
    std::function<void(int)> pending;
    void ShowDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    std::function<void(int)> done) override {
        std::vector<std::string> entry{title, message};
        entry.insert(entry.end(), buttons.begin(), buttons.end());
        shown.push_back(entry);
        pending = std::move(done);
    }
    bool IsShowing() const override { return bool(pending); }
};

}  // namespace

TEST_F(NavigationTest, PopupShowsItsTextsAndAnswersByButton) {
    Answers answers;
    nav->Push<GameScreen>(false);
    nav->ShowPopup(answers.Intent(true));
    // The newest screen is at the back of the stack. The cast gives null if something other than
    // the popup was pushed.
    auto* popup = dynamic_cast<SimplePopup*>(nav->Stack().back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->Text(), "Leave the game");
    EXPECT_EQ(popup->messageText->Text(), "Are you sure you want to leave the game?");
    EXPECT_EQ(popup->yesButtonText->Text(), "Yes");
    EXPECT_EQ(popup->noButtonText->Text(), "No");
    EXPECT_TRUE(popup->noButton->Owner().ActiveSelf());
    EXPECT_NE(popup->animator, nullptr) << "popups open animated";

    popup->yesButton->Click();
    EXPECT_EQ(answers.got, std::vector<std::string>{"yes"});
    // The answer came at once with the click, but leaving the stack takes the closing animation.
    // The second check of the answers makes sure that closing does not run an action again.
    Run(0.5);
    EXPECT_EQ(StackNames(), std::vector<std::string>{"GameScreen"});
    EXPECT_EQ(answers.got, std::vector<std::string>{"yes"}) << "the action runs once";
}

// Dismissal picks the least committing answer on offer: no where there is a choice, otherwise yes,
// because a plain message has only that one way on.
TEST_F(NavigationTest, ClosingAPopupOtherwiseCountsAsNoOrAsYesWithoutANoButton) {
    struct Case {
        bool hasNo;
        std::string expected;
        bool noVisible;
    } cases[] = {{true, "no", true}, {false, "yes", false}};
    for (const auto& c : cases) {
        Answers answers;
        nav->ShowPopup(answers.Intent(c.hasNo));
        auto* popup = dynamic_cast<SimplePopup*>(nav->Stack().back());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->noButton->Owner().ActiveSelf(), c.noVisible);
        popup->OnAndroidBackPressed();  // the back key
        Run(0.5);
        EXPECT_EQ(answers.got, std::vector<std::string>{c.expected}) << c.hasNo;
        EXPECT_TRUE(nav->Stack().empty());
    }
}

TEST_F(NavigationTest, PopupButtonsAnswerWhenTapped) {
    Answers answers;
    nav->ShowPopup(answers.Intent(true));
    auto* popup = dynamic_cast<SimplePopup*>(nav->Stack().back());
    // The button's position is only meaningful after layout, and the tap below is aimed at it.
    Run(0.5);  // opened and laid out
    rt::Vec2 at = scene.WorldToScreen(rt::Layers::UI, popup->noButton->Owner().Position().XY());
    scene.PointerDown(at);
    scene.PointerUp(at);
    EXPECT_EQ(answers.got, std::vector<std::string>{"no"});
}

TEST_F(NavigationTest, NativePopupsGoToThePlatformDialogs) {
    FakeDialogs dialogs;
    nav->Dialogs = &dialogs;
    Answers answers;
    // The second argument sends just this popup to the platform, while UseNativePopups is still
    // off.
    nav->ShowPopup(answers.Intent(true), true);
    EXPECT_TRUE(nav->Stack().empty()) << "no popup screen";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], (std::vector<std::string>{"Leave the game", "Are you sure you want to leave the game?",
                                                          "Yes", "No"}));
    // Zero is the first button, "Yes". The callback is called twice to try both answers on one
    // dialog.
    dialogs.pending(-1);  // dismissed: any answer but yes is no
    dialogs.pending(0);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"no", "yes"}));

    // With this set, popups go to the dialogs without the extra argument.
    nav->UseNativePopups = true;
    answers.got.clear();
    nav->ShowPopup(answers.Intent(false));
    EXPECT_EQ(dialogs.shown[1], (std::vector<std::string>{"Leave the game", "Are you sure you want to leave the game?",
                                                          "Yes"}));
    dialogs.pending(-1);
    EXPECT_EQ(answers.got, std::vector<std::string>{"yes"}) << "closing a message runs the yes action";
}

TEST_F(NavigationTest, ModalDialogsDrawTheNativePopupAboveEverything) {
    ui::ModalDialogs dialogs(&scene);
    nav->Dialogs = &dialogs;
    nav->UseNativePopups = true;
    Answers answers;
    nav->ShowPopup(answers.Intent(true));
    ASSERT_TRUE(dialogs.IsShowing());
    rt::SceneObject* dialog = dialogs.Current();
    EXPECT_EQ(dialog->Layer(), rt::Layers::Overlay);
    Frame();
    // Buttons are numbered from 0, so this is the second one, "No".
    rt::SceneObject* no = dialog->FindDeep("Button 1");
    ASSERT_NE(no, nullptr);
    rt::Vec2 at = scene.WorldToScreen(rt::Layers::Overlay, no->Position().XY());
    scene.PointerDown(at);
    scene.PointerUp(at);
    EXPECT_EQ(answers.got, std::vector<std::string>{"no"});
    EXPECT_FALSE(dialogs.IsShowing());

    nav->ShowPopup(answers.Intent(true));
    // The dialog hears the key straight from the scene and answers before the call returns.
    scene.BackKey();
    EXPECT_EQ(answers.got, (std::vector<std::string>{"no", "no"})) << "the back key dismisses the dialog";
    EXPECT_TRUE(dialogs.ConsumedBackKey()) << "the game leaves that key alone";
    // The mark outlasts the key press itself, so code running later in the frame can still see
    // that the key was used. Two frames on it is gone.
    Frame();
    Frame();
    EXPECT_FALSE(dialogs.ConsumedBackKey());
    scene.BackKey();
    EXPECT_FALSE(dialogs.ConsumedBackKey()) << "no dialog: the key is the game's";
}

TEST_F(NavigationTest, TheKeysAnswerTheModalDialogAndLeaveTheScreenBelowAlone) {
    ui::ModalDialogs dialogs(&scene);
    nav->Dialogs = &dialogs;
    nav->UseNativePopups = true;
    Answers answers;
    nav->ShowPopup(answers.Intent(true));
    Frame();
    // Tab brings the focus to the first button, and Enter then presses whichever button has the
    // focus.
    scene.TypedKey(rt::Keys::Tab);
    scene.TypedKey(rt::Keys::Down);  // from "Yes" to "No" below it
    EXPECT_NE(dialogs.Current()->FindDeep("Button 1")->Find("Focus frame"), nullptr);
    scene.TypedKey('\n');
    EXPECT_EQ(answers.got, std::vector<std::string>{"no"});
    EXPECT_FALSE(dialogs.IsShowing());
    nav->ShowPopup(answers.Intent(true));
    Frame();
    // No button was focused this time, and the earlier dialog's focus on "No" must not carry over.
    scene.TypedKey(' ');
    EXPECT_EQ(answers.got, (std::vector<std::string>{"no", "yes"})) << "Space presses the first button, \"Yes\"";
}

TEST_F(NavigationTest, TheBuiltInPopupServesWhenNoneIsAuthored) {
    // Empties the factory of its registered screens, so the popup has to come from the fallback.
    // The missing entry must not be logged as an error either.
    factory.Clear();
    Answers answers;
    nav->ShowPopup(answers.Intent(false));
    ASSERT_EQ(StackNames(), std::vector<std::string>{"SimplePopup"});
    EXPECT_FALSE(Logged("Can't find screen"));
}

TEST(UIPanelTest, BuildsTheInterfaceRootTheScreensExpect) {
    rt::ManualClock clock;
    rt::Scene scene;
    rt::FrameLoop loop(clock, scene);
    UIScreenFactory factory;
    // Push creates its screen through the factory, so the type has to be registered first.
    factory.Add<GameScreen>("GameScreen", Plain<GameScreen>());
    auto parts = UIPanel::Create(scene, &loop, &factory);
    EXPECT_EQ(UIPanel::FindNavigation(scene), parts.navigation);
    EXPECT_EQ(ScreenManager::Instance(), parts.screenManager);
    EXPECT_EQ(parts.panel->Layer(), rt::Layers::UI);
    EXPECT_EQ(parts.navigation->Receiver(), parts.panel->Get<rt::TouchReceiver>());
    auto* game = parts.navigation->Push<GameScreen>(false);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Owner().Parent(), &parts.navigation->Owner());
    rt::RunFrames(loop, clock, 2);
    // Input is blocked by switching on an object, which makes the state visible in the scene.
    parts.navigation->DisableInput();
    EXPECT_TRUE(parts.navigation->UIBlocker->ActiveSelf());
    parts.panel->Destroy();
    // Destruction takes effect at the end of a frame, so one must run before the global instance
    // is cleared. A leftover instance would point into a scene that is about to go.
    rt::RunFrames(loop, clock, 1);
    EXPECT_EQ(ScreenManager::Instance(), nullptr);
}

}  // namespace solitaire
