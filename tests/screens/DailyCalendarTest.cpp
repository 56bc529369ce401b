// The daily-challenge calendar on fixed dates: the month grid from Sunday, the months that can be
// visited, the days that can be picked, the solved marks and what play and back do.
#include "DatabaseScreensFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "screens/DaysPicker.h"

namespace solitaire {

using namespace screenstest;
using DateTime::Date;
using screens::DailyChallengeScreenScript;
using screens::DayCalendar;

namespace {

// Hooks append to one shared list, so a test can check both what the screen asked for and in which
// order.
struct DailyCalendarTest : DatabaseScreensTest {
    std::vector<std::string> calls;

    // Set today's date and store any challenges before calling this, because the screen reads them
    // as it opens. The hooks are installed before the push, since opening already hides the
    // banner.
    DailyChallengeScreenScript* Open() {
        auto& hooks = DailyChallengeScreenScript::Hooks();
        hooks.trackEvent = [this](const std::string& name) { calls.push_back(name); };
        hooks.startChallenge = [this](Date d) { calls.push_back(fmt::format("start {}", DateTime::ToIsoDate(d))); };
        hooks.resumeGame = [this] { calls.push_back("resume"); };
        hooks.checkSessionAndStartGame = [this] { calls.push_back("check session"); };
        hooks.hideBanner = [this] { calls.push_back("hide banner"); };
        hooks.showBanner = [this] { calls.push_back("show banner"); };
        auto* screen = nav->Push<DailyChallengeScreenScript>(true);
        Run(0.5);
        return screen;
    }
    static std::vector<DayCalendar*>& Cells(DailyChallengeScreenScript& s) { return s.daysPicker->days; }
    // The grid must contain at least one dated cell, which is what ends the loop.
    static int LeadingEmptyCells(DailyChallengeScreenScript& s) {
        int n = 0;
        while (Cells(s)[n]->date == DayCalendar::EmptyDate) ++n;
        return n;
    }
    static int ShownDays(DailyChallengeScreenScript& s) {
        int n = 0;
        for (DayCalendar* cell : Cells(s)) n += cell->date != DayCalendar::EmptyDate;
        return n;
    }
    // The day is looked up in the month now shown, and the tap goes through the cell's button as a
    // player's would. A failed ASSERT leaves this helper only, not the test that called it.
    static void Tap(DailyChallengeScreenScript& s, int day) {
        DayCalendar* cell = s.daysPicker->CellFor({s.curDate.year, s.curDate.month, day});
        ASSERT_NE(cell, nullptr) << "day " << day << " is not shown";
        cell->Owner().Get<ui::Button>()->Click();
    }
    // A challenge of that day played by game-in-progress `gameId`.
    static void StoreChallenge(Date date, int64_t gameId) {
        // GameId ties the challenge to the stored game records that carry the same number; a win
        // or loss is not kept here.
        DailyChallenge c;
        c.ChallengeDate = date;
        c.GameId = gameId;
        DailyChallenges::Save(c);
    }
};

TEST_F(DailyCalendarTest, TheGridStartsOnSundayWithTheMonthsOwnLead) {
    struct Case {
        Date today;
        int leadingEmpty, days;
        const char* month;
        const char* solved;
    };
    // The lead equals the weekday of the 1st counted from Sunday as 0: Saturday gives 6, Thursday
    // 4 and, for February 2023, Wednesday 3.
    const Case cases[] = {
        {{2025, 6, 10}, 0, 30, "June 2025", "0/30"},          // 1 June 2025 is a Sunday
        {{2025, 3, 15}, 6, 31, "March 2025", "0/31"},         // 1 March 2025 is a Saturday
        {{2024, 2, 10}, 4, 29, "February 2024", "0/29"},      // a leap February, from a Thursday
        {{2023, 2, 10}, 3, 28, "February 2023", "0/28"},
    };
    for (const Case& c : cases) {
        SetToday(c.today);
        DailyChallengeScreenScript* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(LeadingEmptyCells(*screen), c.leadingEmpty) << c.month;
        EXPECT_EQ(ShownDays(*screen), c.days) << c.month;
        EXPECT_EQ(Cells(*screen)[c.leadingEmpty]->dayLabel->Text(), "1") << c.month;
        // March 2025 fills 6 + 31 = 37 cells and still leaves the last one empty, so this check
        // holds for each case in the table.
        EXPECT_EQ(Cells(*screen).back()->dayLabel->Text(), " ") << "an empty cell shows a blank";
        EXPECT_EQ(screen->monthText->Text(), c.month);
        EXPECT_EQ(screen->solvedText->Text(), c.solved);
        EXPECT_EQ(screen->curDate, c.today);
        EXPECT_TRUE(screen->daysPicker->CellFor(c.today)->Selected()) << "today is picked on opening";
        // Leaving the screen lets the next case open a new one, which takes its month from the new
        // date.
        screen->OnBackClick();
        Run(0.5);
    }
}

TEST_F(DailyCalendarTest, OnTheFirstOnlyDayOneOfThisMonthCanBePickedButEveryDayBefore) {
    SetToday({2025, 3, 1});
    DailyChallengeScreenScript* screen = Open();
    const auto& picker = *screen->daysPicker;
    // The label colour tells the player which days can be picked; the taps below check that the
    // picking itself obeys the same limit.
    EXPECT_EQ(picker.CellFor({2025, 3, 1})->dayLabel->Renderer().color, picker.activeDayColor);
    EXPECT_EQ(picker.CellFor({2025, 3, 2})->dayLabel->Renderer().color, picker.nonActiveDayColor);
    EXPECT_EQ(picker.CellFor({2025, 3, 31})->dayLabel->Renderer().color, picker.nonActiveDayColor);
    Tap(*screen, 2);
    Tap(*screen, 31);
    EXPECT_EQ(screen->curDate, (Date{2025, 3, 1})) << "a future day is not picked";
    EXPECT_TRUE(picker.CellFor({2025, 3, 1})->Selected());
    Cells(*screen).back()->Owner().Get<ui::Button>()->Click();  // an empty cell
    EXPECT_EQ(screen->curDate, (Date{2025, 3, 1}));

    screen->prevMonthButton->Click();
    EXPECT_EQ(screen->monthText->Text(), "February 2025");
    EXPECT_EQ(screen->curDate, (Date{2025, 2, 1})) << "a new month starts on its first day";
    // The whole of February lies before today, so its last day can be picked, unlike the 31st of
    // the current month.
    Tap(*screen, 28);
    EXPECT_EQ(screen->curDate, (Date{2025, 2, 28}));
    EXPECT_TRUE(picker.CellFor({2025, 2, 28})->Selected());
    EXPECT_FALSE(picker.CellFor({2025, 2, 1})->Selected()) << "one selection at a time";
    EXPECT_EQ(picker.CellFor({2025, 2, 28})->dayLabel->Renderer().color, picker.activeDayColor);
}

TEST_F(DailyCalendarTest, OnTheFifteenthOfMarchTheButtonsReachBackToJanuaryOnly) {
    SetToday({2025, 3, 15});
    DailyChallengeScreenScript* screen = Open();
    auto shown = [&] {
        // The pair is previous button, then next button. A button that leads out of the window is
        // hidden.
        return std::pair{screen->prevMonthButton->Owner().ActiveSelf(), screen->nextMonthButton->Owner().ActiveSelf()};
    };
    EXPECT_EQ(shown(), std::pair(true, false)) << "March";
    // The next button is hidden here, so the handler is called directly. This shows that the
    // handler keeps the limit itself and does not rely on the button being out of reach.
    screen->OnNextMonth();
    EXPECT_EQ(screen->monthText->Text(), "March 2025") << "never a future month";
    screen->prevMonthButton->Click();
    EXPECT_EQ(screen->monthText->Text(), "February 2025");
    EXPECT_EQ(shown(), std::pair(true, true));
    screen->prevMonthButton->Click();
    EXPECT_EQ(screen->monthText->Text(), "January 2025");
    EXPECT_EQ(shown(), std::pair(false, true));
    screen->OnPrevMonth();
    EXPECT_EQ(screen->monthText->Text(), "January 2025") << "December is out of the window";
    screen->nextMonthButton->Click();
    screen->nextMonthButton->Click();
    EXPECT_EQ(screen->monthText->Text(), "March 2025");
    EXPECT_EQ(shown(), std::pair(true, false));
}

// The window is the current month and the two before it. From January that means November of the
// previous year, so stepping back has to change the year as well as the month.
TEST_F(DailyCalendarTest, TheWindowReachesBackOverTheYearsEnd) {
    SetToday({2025, 1, 20});
    DailyChallengeScreenScript* screen = Open();
    screen->prevMonthButton->Click();
    screen->prevMonthButton->Click();
    EXPECT_EQ(screen->monthText->Text(), "November 2024");
    EXPECT_FALSE(screen->prevMonthButton->Owner().ActiveSelf());
    Tap(*screen, 30);
    EXPECT_EQ(screen->curDate, (Date{2024, 11, 30}));
}

TEST_F(DailyCalendarTest, OnlyWonDaysCarryTheSolvedMark) {
    SetToday({2025, 3, 20});
    StoreChallenge({2025, 3, 3}, 101);   // won
    StoreChallenge({2025, 3, 5}, 102);   // lost
    StoreChallenge({2025, 3, 7}, 103);   // started, never finished
    StoreChallenge({2025, 3, 9}, 0);     // opened, never started
    StoreChallenge({2025, 3, 12}, 104);  // lost first, then won: the first record counts
    StoreChallenge({2025, 2, 14}, 105);  // won, another month
    Store(Record("Solitaire", true, 200, 90, 0, 0, 1, 101));
    Store(Record("Solitaire", false, 200, 90, 0, 0, 0, 102));
    Store(Record("Solitaire", false, 200, 90, 0, 0, 0, 104));
    // Stored after the loss with the same game number, so a lookup that took the latest record, or
    // any win, would wrongly mark the 12th.
    Store(Record("Solitaire", true, 200, 90, 0, 0, 1, 104));
    // The win is in another game mode, yet the 14th of February still counts as solved: the mode
    // plays no part in the mark.
    Store(Record("DealThreeSolitaire", true, 200, 90, 0, 0, 1, 105));
    DailyChallengeScreenScript* screen = Open();
    std::vector<int> marked;
    for (DayCalendar* cell : Cells(*screen))
        if (cell->Cleared()) marked.push_back(cell->date.day);
    EXPECT_EQ(marked, std::vector<int>{3});
    // The count covers the month on show. The February win is left out here and appears as 1/28
    // after going back.
    EXPECT_EQ(screen->solvedText->Text(), "1/31");
    screen->prevMonthButton->Click();
    EXPECT_EQ(screen->solvedText->Text(), "1/28");
    EXPECT_TRUE(screen->daysPicker->CellFor({2025, 2, 14})->Cleared());
}

TEST_F(DailyCalendarTest, OpeningDeletesChallengesOlderThanTheWindow) {
    SetToday({2025, 3, 1});
    // With today in March the window begins on 1 January. The day before it is deleted and the
    // first day itself is kept, so the limit is inclusive.
    StoreChallenge({2024, 12, 31}, 0);
    StoreChallenge({2025, 1, 1}, 0);
    Open();
    EXPECT_FALSE(DailyChallenges::GetDailyChallengeFromDB({2024, 12, 31}));
    EXPECT_TRUE(DailyChallenges::GetDailyChallengeFromDB({2025, 1, 1}));
    EXPECT_EQ(calls, std::vector<std::string>{"hide banner"});
}

TEST_F(DailyCalendarTest, PlayStartsThePickedDayAndDealsNothingElse) {
    SetToday({2025, 3, 15});
    DailyChallengeScreenScript* screen = Open();
    Tap(*screen, 9);
    screen->playButton->Click();
    screen->playButton->Click();  // a second tap while it closes
    Run(0.5);
    // The start carries the tapped 9th, not today's 15th, and comes last, after the banner is
    // back. The second tap adds no entry, so a closing screen does not start the game twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide banner", "PlayDailyChallenge", "show banner", "start 2025-03-09"}));
    EXPECT_EQ(StackNames(), std::vector<std::string>{"GameScreen"});
}

TEST_F(DailyCalendarTest, BackResumesTheGameAndLetsTheApplicationDealWhenNoneRuns) {
    SetToday({2025, 3, 15});
    DailyChallengeScreenScript* screen = Open();
    screen->backButton->Click();
    Run(0.5);
    // Resuming comes before the session check, which can deal a game if none is running. No start
    // entry appears, since going back must not begin the picked challenge.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide banner", "resume", "check session", "show banner"}));
    EXPECT_EQ(StackNames(), std::vector<std::string>{"GameScreen"});
}

TEST_F(DailyCalendarTest, MonthTitlesNameTheMonthInFull) {
    // The title is built from the date alone, without an open screen, and the day has no effect on
    // it. January and December cover both ends of the month names.
    EXPECT_EQ(DailyChallengeScreenScript::MonthTitle({2026, 9, 30}), "September 2026");
    EXPECT_EQ(DailyChallengeScreenScript::MonthTitle({2027, 1, 1}), "January 2027");
    EXPECT_EQ(DailyChallengeScreenScript::MonthTitle({2024, 12, 5}), "December 2024");
}

}  // namespace

}  // namespace solitaire
