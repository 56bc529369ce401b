// The statistics screen over the finished-game records: its figures, the dash for what does not
// exist yet, the reset and its confirmation.
#include "DatabaseScreensFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"

namespace solitaire {

using namespace screenstest;
using screens::StatsScreenScript;
using screens::StatsScript;

namespace {

// Adds shortcuts to the database fixture: statPanels holds draw one at index 0 and draw three at
// index 1. Open() runs half a second after the push, so the opening is over before the figures are
// read.
struct StatsScreenTest : DatabaseScreensTest {
    StatsScreenScript* Open() {
        auto* screen = nav->Push<StatsScreenScript>(true);
        Run(0.5);
        return screen;
    }
    // The ten figures in the screen's order.
    static std::vector<std::string> Figures(const StatsScript& panel) {
        std::vector<std::string> texts;
        for (ui::Label* label : panel.Values()) texts.push_back(label->Text());
        return texts;
    }
    static StatsScript& DrawOne(StatsScreenScript& s) { return *s.statPanels.at(0); }
    static StatsScript& DrawThree(StatsScreenScript& s) { return *s.statPanels.at(1); }
    // One dash for each figure, so a panel with more or fewer than ten values fails the comparison
    // too.
    const std::vector<std::string> allDashes = std::vector<std::string>(10, "-");
};

// A dash means that the duration equals the magic value passed with it: 0 against 0 is a dash, but
// 0 against 99999999 is a real time of 00:00. Minutes are not carried into hours, so 3725 = 62 *
// 60 + 5 gives 62:05 and 360000 gives 6000:00.
TEST(StatsFormatDurationTest, MinutesAndSecondsOrADash) {
    struct Case {
        int64_t duration, magic;
        const char* shown;
    };
    const Case cases[] = {{3725, 0, "62:05"},       {59, 0, "00:59"},          {0, 99999999, "00:00"},
                          {0, 0, "-"},              {99999999, 99999999, "-"}, {360000, 0, "6000:00"},
                          {125, 99999999, "02:05"}};
    for (const Case& c : cases)
        EXPECT_EQ(StatsScript::FormatDuration(c.duration, c.magic), c.shown) << c.duration << " against " << c.magic;
}

TEST_F(StatsScreenTest, NoFinishedGameShowsADashForEveryFigure) {
    StatsScreenScript* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Figures(DrawOne(*screen)), allDashes);
    EXPECT_EQ(Figures(DrawThree(*screen)), allDashes);
}

TEST_F(StatsScreenTest, OnlyLostGamesShowZerosAndDashesForWhatNeedsAWin) {
    // The 300 and 200 seconds belong to lost games and so reach neither the shortest nor the
    // longest time. Once a record exists, counts, score and streaks show a real 0, while times and
    // fewest moves stay a dash until there is a win.
    Store(Record("Solitaire", false, 300));
    Store(Record("Solitaire", false, 200));
    StatsScreenScript* screen = Open();
    // won, lost, shortest, longest, average, without undo, high score, streak, best streak, fewest moves
    EXPECT_EQ(Figures(DrawOne(*screen)),
              (std::vector<std::string>{"0", "2", "-", "-", "-", "0", "0", "0", "0", "-"}));
    EXPECT_EQ(Figures(DrawThree(*screen)), allDashes) << "the other variant has no record";
}

// The wins last 100, 151 and 3725 seconds, so the average is 3976 / 3 = 1325 whole seconds, or
// 22:05. The lost game has the shortest time, 40, and the fewest moves, 10, yet 01:40 and 95 are
// shown, so losses count for neither. The streak goes 1, 2, 0, 1, which gives a current streak of
// 1 and a best of 2.
TEST_F(StatsScreenTest, WinsGiveTimesAverageStreaksAndFewestMoves) {
    Store(Record("DealThreeSolitaire", true, 100, 120, 700, 0, 1));
    Store(Record("DealThreeSolitaire", true, 151, 95, 650, 2, 2));
    Store(Record("DealThreeSolitaire", false, 40, 10, 0, 0, 0));
    Store(Record("DealThreeSolitaire", true, 3725, 150, 300, 0, 1));
    StatsScreenScript* screen = Open();
    EXPECT_EQ(Figures(DrawThree(*screen)),
              (std::vector<std::string>{"3", "1", "01:40", "62:05", "22:05", "2", "700", "1", "2", "95"}));
    EXPECT_EQ(Figures(DrawOne(*screen)), allDashes);
}

// (100 + 151) / 2 = 125.5 seconds; rounding up would show 02:06.
TEST_F(StatsScreenTest, AverageDropsTheFraction) {
    Store(Record("Solitaire", true, 100, 80, 10, 0, 1));
    Store(Record("Solitaire", true, 151, 90, 20, 0, 2));
    StatsScreenScript* screen = Open();
    EXPECT_EQ(DrawOne(*screen).avgDurationValue->Text(), "02:05");
}

// Each variant gets a record, so both panels show figures beforehand and a reset that cleared only
// one kind would be noticed.
TEST_F(StatsScreenTest, ResetAsksAndClearsOnlyOnYes) {
    Store(Record("Solitaire", true, 100, 80, 10, 0, 1));
    Store(Record("DealThreeSolitaire", false, 30));
    StatsScreenScript* screen = Open();
    screen->resetButton->Click();
    Run(0.5);
    auto* popup = dynamic_cast<screens::SimplePopup*>(nav->Stack().back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->Text(), "Are you sure?");
    EXPECT_EQ(popup->messageText->Text(),
              "Do you really want to clear your stats? The solved days on the daily challenge calendar are cleared too.");
    popup->noButton->Click();
    Run(0.5);
    EXPECT_EQ(DrawOne(*screen).wonValue->Text(), "1") << "No keeps everything";
    // Proves that there is a record to clear; without it the EXPECT_FALSE checks after Yes could
    // pass without a reset.
    ASSERT_TRUE(GameStats::ForKind("Solitaire"));

    screen->resetButton->Click();
    Run(0.5);
    // The first popup has closed, so the pointer is fetched again for the new one.
    popup = dynamic_cast<screens::SimplePopup*>(nav->Stack().back());
    ASSERT_NE(popup, nullptr);
    popup->yesButton->Click();
    Run(0.5);
    // Read from the screen that stayed open: the reset refreshes its figures without a new
    // opening.
    EXPECT_EQ(Figures(DrawOne(*screen)), allDashes);
    EXPECT_EQ(Figures(DrawThree(*screen)), allDashes);
    EXPECT_FALSE(GameStats::ForKind("Solitaire"));
    EXPECT_FALSE(GameStats::ForKind("DealThreeSolitaire"));
    EXPECT_EQ(nav->Stack().back(), screen) << "the statistics stay open";
}

// Opens once before any record exists and once after a win is stored; a screen that kept its first
// figures would still show a dash.
TEST_F(StatsScreenTest, EveryOpeningReadsTheRecordsAgain) {
    StatsScreenScript* screen = Open();
    EXPECT_EQ(DrawOne(*screen).wonValue->Text(), "-");
    screen->closeButton->Click();
    Run(0.5);
    EXPECT_EQ(StackNames(), std::vector<std::string>{"GameScreen"});
    Store(Record("Solitaire", true, 59, 80, 10, 0, 1));
    // The old pointer belongs to the closed screen, so it is replaced before any figure is read.
    screen = Open();
    EXPECT_EQ(DrawOne(*screen).wonValue->Text(), "1");
    EXPECT_EQ(DrawOne(*screen).minDurationValue->Text(), "00:59");
}

// No frames run between a tab click and its checks, so the switch has to take effect within the
// click itself.
TEST_F(StatsScreenTest, TheTabsShowOneVariantAtATime) {
    StatsScreenScript* screen = Open();
    ASSERT_TRUE(screen->isFirstTabShow) << "draw one is played, so its tab opens";
    EXPECT_TRUE(screen->tab1->ActiveSelf());
    EXPECT_FALSE(screen->tab2->ActiveSelf());
    screen->rightTabButton->Click();
    EXPECT_FALSE(screen->tab1->ActiveSelf());
    EXPECT_TRUE(screen->tab2->ActiveSelf());
    screen->leftTabButton->Click();
    EXPECT_TRUE(screen->tab1->ActiveSelf());
    EXPECT_FALSE(screen->tab2->ActiveSelf());

    // The tab not shown is a tab to tap, not a control switched off: tappable, in a colour of
    // its own (no grey), its caption in the shown tab's colour.
    const ui::Button& shown = *screen->leftTabButton;
    const ui::Button& other = *screen->rightTabButton;
    EXPECT_TRUE(other.Interactable());
    const rt::Color idle = other.targetGraphic->Color();
    // Grey is a colour with three equal channels, so a single differing channel is enough to pass.
    EXPECT_FALSE(idle.r == idle.g && idle.g == idle.b) << "grey reads as disabled";
    EXPECT_NE(idle, shown.targetGraphic->Color());
    EXPECT_EQ(ui::Widgets::Caption(other)->Renderer().color, shown.targetGraphic->Color());
}

}  // namespace

}  // namespace solitaire
