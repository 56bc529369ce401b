/*
 * Exercises the navigation stack: which screen is suspended, resumed, hidden or destroyed, when
 * input is blocked, and what happens when a load, a lookup or a close fails. Most tests push
 * screens without animation, so the effects are visible as soon as the call returns; the animated
 * ones advance the clock between checks. A pop takes the screen off the stack at once, but its
 * object may live on until the frame or the animation ends, so the tests check the stack and the
 * scene separately. Expected stacks are listed from the root upwards.
 */
#include "NavigationFixture.h"

namespace solitaire {

using namespace navtest;

namespace {
using Names = std::vector<std::string>;
}

TEST_F(NavigationTest, PushSuspendsTheTopAndPopResumesIt) {
    Names events;
    nav->ScreenSuspended().Add([&](UIScreenWithoutIntent* s) { events.push_back("suspended " + s->TypeName()); });
    nav->ScreenResumed().Add([&](UIScreenWithoutIntent* s) { events.push_back("resumed " + s->TypeName()); });
    nav->ScreenPushed().Add([&](UIScreenWithoutIntent* s) { events.push_back("pushed " + s->TypeName()); });

    auto* game = nav->Push<GameScreen>(false);
    ASSERT_NE(game, nullptr);
    auto* debug = nav->Push<DebugInfoScreen>(false);
    EXPECT_EQ(StackNames(), (Names{"GameScreen", "DebugInfoScreen"}));
    EXPECT_TRUE(game->IsSuspended);
    EXPECT_EQ(debug->Navigation, nav);
    EXPECT_EQ(debug->Parent, nav);
    EXPECT_TRUE(Logged("GameScreen suspended."));

    rt::Signal done = nav->Pop(false);
    EXPECT_TRUE(done.IsFinished()) << "a screen without animation goes at once";
    EXPECT_EQ(StackNames(), Names{"GameScreen"});
    EXPECT_FALSE(game->IsSuspended);
    EXPECT_TRUE(Logged("DebugInfoScreen closed."));
    EXPECT_TRUE(Logged("GameScreen resumed."));
    // The lower screen is suspended before the new one is reported as pushed. The first push has
    // nothing below it and so raises no suspension.
    EXPECT_EQ(events, (Names{"pushed GameScreen", "suspended GameScreen", "pushed DebugInfoScreen",
                             "resumed GameScreen"}));
    Frame();
    EXPECT_EQ(scene.Find("UI Panel/Navigation/DebugInfoScreen"), nullptr) << "destroyed at the end of the frame";
    EXPECT_NE(scene.Find("UI Panel/Navigation/GameScreen"), nullptr);
}

TEST_F(NavigationTest, PopOnAnEmptyStackCompletesAndChangesNothing) {
    // Asking for an animation makes no difference here: with no screen to close, the signal is
    // already finished and input is never left blocked.
    rt::Signal done = nav->Pop(true);
    EXPECT_TRUE(done.IsFinished());
    EXPECT_TRUE(nav->Stack().empty());
    EXPECT_TRUE(nav->InputEnabled());
}

TEST_F(NavigationTest, PopToRootWithOneScreenOnlyResumesIt) {
    auto* game = nav->Push<GameScreen>(false);
    int resumed = 0;
    nav->ScreenResumed().Add([&](UIScreenWithoutIntent*) { ++resumed; });
    nav->PopToRoot(true);
    EXPECT_EQ(StackNames(), Names{"GameScreen"});
    // Nothing was popped and the root was not suspended, yet the event still fires once, so
    // listeners must accept a resume without a suspension before it.
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(game->IsSuspended);
}

TEST_F(NavigationTest, PopToStopsAtTheWantedTypeOrTheRoot) {
    nav->Push<GameScreen>(false);
    nav->Push<SettingsScript>(false);
    nav->Push<DebugInfoScreen>(false);
    nav->Push<NumberScreen>(NumberIntent{1}, false);
    nav->PopTo<SettingsScript>(false);
    EXPECT_EQ(StackNames(), (Names{"GameScreen", "SettingsScript"}));
    nav->Push<DebugInfoScreen>(false);
    // No FailingScreen was pushed, so the search pops everything above the root and stops there.
    // PopEverything below also removes the root.
    nav->PopTo<FailingScreen>(false);
    EXPECT_EQ(StackNames(), Names{"GameScreen"}) << "no screen of the type: down to the root";
    nav->Push<DebugInfoScreen>(false);
    nav->PopEverything(false);
    Run(0.1);
    EXPECT_TRUE(nav->Stack().empty());
}

TEST_F(NavigationTest, ScreenPushedWithoutAnimationClosesWithoutWaiting) {
    nav->Push<GameScreen>(false);
    auto* settings = nav->Push<SettingsScript>(false);  // has an animator, but was not opened with it
    // The screen takes up its animator only when it is pushed with animation. With none set, even
    // an animated pop has nothing to wait for.
    EXPECT_EQ(settings->animator, nullptr);
    rt::Signal done = nav->Pop(true);
    EXPECT_TRUE(done.IsFinished());
    EXPECT_TRUE(nav->InputEnabled());
}

TEST_F(NavigationTest, AnimatedCloseBlocksInputUntilTheAnimatorIsOff) {
    nav->Push<GameScreen>(false);
    auto* settings = nav->Push<SettingsScript>(true);
    ASSERT_NE(settings->animator, nullptr);
    EXPECT_EQ(settings->animator->CurrentStateName(), "Open");
    // Opening takes 0.25 seconds, so 0.3 is enough to reach the idle state before the close
    // begins.
    Run(0.3);
    EXPECT_EQ(settings->animator->CurrentStateName(), "Idle");

    rt::Signal done = nav->Pop(true);
    EXPECT_EQ(StackNames(), Names{"GameScreen"}) << "off the stack before the animation";
    EXPECT_FALSE(nav->InputEnabled());
    EXPECT_FALSE(nav->Receiver()->Enabled());
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_TRUE(nav->Stack().back()->IsSuspended) << "resumed only once the screen is gone";
    // Closing takes 0.2 seconds: after 0.1 the signal must still be pending, and after 0.4 in
    // total the screen must be gone and input restored.
    Run(0.1);
    EXPECT_FALSE(done.IsFinished());
    Run(0.3);
    EXPECT_TRUE(done.IsFinished());
    EXPECT_TRUE(nav->InputEnabled());
    EXPECT_TRUE(nav->Receiver()->Enabled());
    EXPECT_FALSE(blocker->ActiveSelf());
    EXPECT_FALSE(nav->Stack().back()->IsSuspended);
    EXPECT_EQ(scene.Find("UI Panel/Navigation/SettingsScript"), nullptr);
}

TEST_F(NavigationTest, InputBlockingWithoutTheAnimationSwitchOnlyClearsTheFlag) {
    // The flag read by InputEnabled is separate from the touch receiver and the blocker object.
    // With this switch off, only the flag follows DisableInput and EnableInput.
    nav->DisableInputUponAnimations = false;
    nav->DisableInput();
    EXPECT_FALSE(nav->InputEnabled());
    EXPECT_TRUE(nav->Receiver()->Enabled());
    EXPECT_FALSE(blocker->ActiveSelf());
    nav->EnableInput();
    EXPECT_TRUE(nav->InputEnabled());
}

TEST_F(NavigationTest, SortingOverridesOrderScreensByDepth) {
    nav->UseSortingOverrides = true;
    nav->StartingSortingOrder = 5;
    auto* a = nav->Push<GameScreen>(false);
    auto* b = nav->Push<SettingsScript>(false);
    auto* c = nav->Push<DebugInfoScreen>(false);
    // Each level adds 100 to the starting order: the root gets 5 + 100 and the next screen 5 +
    // 200.
    EXPECT_EQ(a->SortingOrder, 105);
    EXPECT_EQ(b->SortingOrder, 205);
    EXPECT_EQ(c->SortingOrder, 5 + 300);
    EXPECT_NE(c->Owner().Get<rt::TouchReceiver>(), nullptr);
    EXPECT_LT(c->Owner().WorldZ(), b->Owner().WorldZ()) << "the later screen is nearer";
}

TEST_F(NavigationTest, HiddenScreensAreDeactivatedUnderOpaqueOnesOnly) {
    nav->DisableHiddenScreens = true;
    nav->FinishAnimationsOnDisabledScreens = true;
    nav->Push<GameScreen>(false);
    auto* settings = nav->Push<SettingsScript>(true);  // still opening when covered
    // The screen below is hidden as soon as the push returns, even though the new one is still
    // playing its opening animation.
    EXPECT_FALSE(nav->Stack()[0]->Owner().ActiveSelf());
    nav->Push<DebugInfoScreen>(false);
    EXPECT_FALSE(settings->Owner().ActiveSelf());
    // No time has passed since the push, so the animation can only have reached its idle state by
    // being finished early, before the object was switched off.
    EXPECT_EQ(settings->animator->CurrentStateName(), "Idle") << "its opening was finished first";
    nav->Pop(false);
    EXPECT_TRUE(settings->Owner().ActiveSelf()) << "reactivated when it resumes";

    auto* popup = nav->Push<SimplePopup>(SimplePopupIntent{}, false);
    EXPECT_TRUE(popup->Transparent) << "the popup view lets the screen below show";
    EXPECT_TRUE(settings->Owner().ActiveSelf());
    // Transparency spares just the screen directly under the popup. The root stays hidden because
    // the settings screen above it is opaque.
    EXPECT_FALSE(nav->Stack()[0]->Owner().ActiveSelf());
}

TEST_F(NavigationTest, IntentReachesTheScreenAndMayPickAnotherTemplate) {
    auto* plain = nav->Push<NumberScreen>(NumberIntent{7}, false);
    ASSERT_NE(plain, nullptr);
    // The intent is already set when the loading hooks run, as they write its number to the
    // journal.
    EXPECT_EQ(plain->Intent->number, 7);
    EXPECT_EQ(Journal(), (Names{"Loading 7", "Loaded 7"})) << "a load that completes at once ends within Push";
    auto* wide = nav->Push<NumberScreen>(NumberIntent{8, true}, false);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->Owner().Name(), "Wide");
    auto* none = nav->Push<GameScreen>(false);
    EXPECT_FALSE(none->Intent.has_value()) << "screens without parameters get no intent object";
}

TEST_F(NavigationTest, MissingTemplateLogsAndLeavesTheStackAlone) {
    // This type has no template in the factory. The lookup fails before the top screen is
    // suspended, so the game screen needs no resume afterwards.
    struct Unregistered : UIScreen<EmptyIntent> {};
    auto* game = nav->Push<GameScreen>(false);
    EXPECT_EQ(nav->Push<Unregistered>(false), nullptr);
    EXPECT_TRUE(Logged("Can't find screen with name 'Unregistered' in navigation pool."));
    EXPECT_EQ(StackNames(), Names{"GameScreen"});
    EXPECT_FALSE(game->IsSuspended);
}

TEST_F(NavigationTest, FailedLoadingKeepsTheScreen) {
    nav->Push<FailingScreen>(false);
    // The load is still waiting for the next frame when Push returns, so no hook has reported yet.
    EXPECT_TRUE(Journal().empty());
    Frame();
    EXPECT_EQ(Journal(), Names{"Load failed"});
    // A failed load is reported through its hook and does not pop the screen; whoever pushed it
    // must close it.
    EXPECT_EQ(StackNames(), Names{"FailingScreen"});
}

TEST_F(NavigationTest, ReplaceAndNavigateTo) {
    nav->Push<GameScreen>(false);
    nav->Push<DebugInfoScreen>(false);
    // Only the top screen is exchanged, and the root below stays in place.
    auto* number = nav->Replace<NumberScreen>(NumberIntent{3});
    EXPECT_EQ(StackNames(), (Names{"GameScreen", "NumberScreen"}));
    EXPECT_EQ(number->Intent->number, 3);

    // The new screen takes the place of the number screen, and the completion hands back the same
    // pointer that is now on top of the stack.
    rt::Completion<SettingsScript*> next = nav->NavigateTo<SettingsScript>(true, false);
    Frame();
    ASSERT_TRUE(next.IsFinished());
    EXPECT_EQ(StackNames(), (Names{"GameScreen", "SettingsScript"}));
    EXPECT_EQ(next.Result(), nav->Stack().back());

    struct Unregistered : UIScreen<EmptyIntent> {};
    rt::Completion<Unregistered*> failed = nav->NavigateTo<Unregistered>(false, false);
    Frame();
    // Push answers a missing template with a null pointer, whereas NavigateTo reports it by a
    // faulted completion, so its callers must check for that before they use the result.
    EXPECT_TRUE(failed.IsFaulted());
}

TEST_F(NavigationTest, ErrorWhileClosingIsLoggedAndInputStaysUsable) {
    nav->Push<GameScreen>(false);
    auto* throwing = nav->Push<ThrowingScreen>(false);
    // OnClose throws during this call. The error is caught and logged inside the pop, so the
    // signal still finishes and callers waiting on it are not stuck.
    rt::Signal done = nav->Pop(true);
    EXPECT_TRUE(done.IsFinished()) << "the caller goes on";
    EXPECT_TRUE(Logged("NavigationScreen::PopInternal exception: boom\n"));
    EXPECT_TRUE(nav->InputEnabled());
    // Popped screens are destroyed at the end of a frame, so one frame must pass before the
    // missing destruction means anything.
    Frame();
    EXPECT_FALSE(throwing->Owner().IsDestroyed()) << "a screen that failed to close is not destroyed";
}

TEST_F(NavigationTest, CloseOnlyPopsTheTopScreen) {
    auto* game = nav->Push<GameScreen>(false);
    nav->Push<DebugInfoScreen>(false);
    // The game screen lies under another one, so its request to close is ignored instead of
    // removing the wrong screen. The back button is then sent to the top screen, which does go.
    game->Close();
    EXPECT_EQ(StackNames(), (Names{"GameScreen", "DebugInfoScreen"}));
    nav->Stack().back()->OnAndroidBackPressed();
    EXPECT_EQ(StackNames(), Names{"GameScreen"});
}

}  // namespace solitaire
