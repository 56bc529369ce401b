/*
 * Runs the daily-challenge calendar screen, from building its objects to handing the chosen date
 * to the application. BuildTemplate creates the widgets, wires the buttons and lets Arrange lay
 * them out for the available room. The date in curDate is the shared state: month steps and day
 * taps change it, UpdateScreen refills the grid from it, and play starts its challenge. Filling
 * the grid wipes the selection frame, so OnSelectDate has to follow UpdateScreen. Leaving goes
 * through Close, and OnClose decides from starting_ whether an ordinary game must be ensured.
 */
#include "screens/DailyChallengeScreenScript.h"

#include "daily/DailyChallenge.h"
#include "platform/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/DaysPicker.h"
#include "screens/ScreenFrame.h"
#include "screens/UIScreenFactory.h"

#include <fmt/format.h>

#include <algorithm>

namespace solitaire::screens {

using ui::UIRect;
using ui::Widgets;
using DateTime::Date;

namespace {

constexpr float Gap = 4;

rt::Color Solved() { return rt::Color::Rgba8(200, 230, 201); }

// Calling an empty std::function throws, so an unset hook is skipped here.
void Call(const std::function<void()>& f) {
    if (f) f();
}

// A thin bar along one edge of its parent (the selection frame).
void Edge(rt::SceneObject& parent, const char* name, rt::Vec2 anchorMin, rt::Vec2 anchorMax, rt::Vec2 pivot,
          rt::Vec2 sizeDelta) {
    auto& bar = Widgets::MakeImage(parent, name, {4, 4}, {}, ScreenStyle::Header());
    auto* rect = bar.Owner().Get<UIRect>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = sizeDelta;
    rect->anchoredPosition = {};
}

DayCalendar& BuildCell(rt::SceneObject& grid, int index) {
    rt::SceneObject& object = Widgets::MakeImage(grid, "Day " + std::to_string(index), {64, 64}, {}).Owner();
    auto& button = object.Add<ui::Button>();
    auto& cell = object.Add<DayCalendar>();
    // The cell passes itself along, so the one handler that DaysPicker::Bind adds to the cells can
    // tell which was tapped.
    button.OnClick += [&cell] { cell.OnSelect(cell); };

    rt::SceneObject& cleared = Widgets::MakeImage(object, "Solved", {64, 64}, {}, Solved()).Owner();
    cleared.Get<UIRect>()->Stretch();
    ui::Label& check = Widgets::MakeText(cleared, "Check", "\u2713", {26, 26}, 20, Widgets::AccentColor());
    check.Renderer().bold = true;
    check.Owner().Get<UIRect>()->Anchor({1, 0}, {26, 26}, {-1, 1});
    cleared.SetActive(false);
    cell.clearedImage = &cleared;

    rt::SceneObject& selected = Widgets::Panel(object, "Selected", {64, 64});
    selected.Get<UIRect>()->Stretch();
    // Anchors span a whole side and the pivot lies on it: with a size delta of 0 along the side
    // and 4 across, the bars follow the cell when ArrangeGrid resizes it and stay inside its
    // border.
    Edge(selected, "Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 4});
    Edge(selected, "Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 4});
    Edge(selected, "Left", {0, 0}, {0, 1}, {0, 0.5f}, {4, 0});
    Edge(selected, "Right", {1, 0}, {1, 1}, {1, 0.5f}, {4, 0});
    selected.SetActive(false);
    cell.selectedImage = &selected;

    ui::Label& label = Widgets::MakeText(object, "Label", " ", {64, 64}, 24);
    label.Owner().Get<UIRect>()->Stretch();
    cell.dayLabel = &label;
    return cell;
}

// Places the grid's cells and the weekday row above it; returns the grid block's height.
void ArrangeGrid(rt::SceneObject& grid, rt::SceneObject& weekdays, rt::Vec2 centre, float cell) {
    // Seven columns have six gaps between them, six rows have five. A cell of 64 gives 448 + 24 =
    // 472 by 384 + 20 = 404.
    const float width = 7 * cell + 6 * Gap;
    const float height = 6 * cell + 5 * Gap;
    PlaceAt(grid, centre, {width, height});
    int index = 0;
    for (rt::SceneObject* child : grid.Children()) {
        if (!child->Get<DayCalendar>()) continue;
        // Counts day cells, not children, so another kind of child would leave no hole. With cells
        // of 64, index 8 is column 1, row 1, centred at x = -236 + 32 + 68 = -136 and y = 202 - 32
        // - 68 = 102.
        const int column = index % 7, row = index / 7;
        PlaceAt(*child, {-width / 2 + cell / 2 + column * (cell + Gap), height / 2 - cell / 2 - row * (cell + Gap)},
                {cell, cell});
        ++index;
    }
    // The row's centre lies 6 units of space plus half its height of 28 above the grid's top edge.
    PlaceAt(weekdays, {centre.x, centre.y + height / 2 + 6 + 14}, {width, 28});
    int column = 0;
    for (rt::SceneObject* day : weekdays.Children())
        PlaceAt(*day, {-width / 2 + cell / 2 + column++ * (cell + Gap), 0}, {cell, 28});
}

// The month row: previous button, month name, next button.
void ArrangeMonthRow(DailyChallengeScreenScript& s, rt::Vec2 centre, float width) {
    // Half a button's width, 32, keeps the arrows inside the row. At a width of 460 they are
    // centred at -198 and 198 from the row's centre, and the 310 wide title leaves 11 units free
    // beside each.
    PlaceAt(s.prevMonthButton->Owner(), {centre.x - width / 2 + 32, centre.y}, {64, 56});
    PlaceAt(s.nextMonthButton->Owner(), {centre.x + width / 2 - 32, centre.y}, {64, 56});
    PlaceAt(s.monthText->Owner(), {centre.x, centre.y}, {width - 150, 56});
}

// "Solved" and the count side by side, meeting at `centre`.
void PlaceSolved(DailyChallengeScreenScript& s, rt::SceneObject& caption, rt::Vec2 centre) {
    PlaceAt(caption, {centre.x - 6 - 60, centre.y}, {120, 36});
    PlaceAt(s.solvedText->Owner(), {centre.x + 6 + 45, centre.y}, {90, 36});
}

// Coordinates start at the centre of the room with y pointing up. Portrait stacks everything in
// one column; landscape, which includes a square room, puts the grid on the right and the controls
// on the left.
void Arrange(DailyChallengeScreenScript& s, rt::SceneObject& grid, rt::SceneObject& weekdays,
             rt::SceneObject& solvedCaption, rt::Vec2 room) {
    const bool portrait = room.x < room.y;
    if (portrait) {
        // Seven cells share the width left by the margins and gaps: a room 400 wide gives (400 -
        // 40 - 24) / 7 = 48. The limits keep cells usable in a narrow room and modest in a wide
        // one.
        const float cell = std::clamp((room.x - 40 - 6 * Gap) / 7, 36.0f, 68.0f);
        const float gridHeight = 6 * cell + 5 * Gap;
        // Heights and spaces from top to bottom, the same numbers that y is lowered by below; a
        // change to one needs the other. Cells of 48 give 566.
        const float total = 60 + 12 + 36 + 16 + 28 + 6 + gridHeight + 28 + 72;
        // y is the top edge of the next block. The stack is centred when it fits; otherwise it
        // starts 16 below the room's top and runs over at the bottom.
        float y = std::min(room.y / 2 - 16, total / 2);
        ArrangeMonthRow(s, {0, y - 30}, std::min(460.0f, room.x - 32));
        y -= 60 + 12;
        PlaceSolved(s, solvedCaption, {0, y - 18});
        y -= 36 + 16 + 28 + 6;
        ArrangeGrid(grid, weekdays, {0, y - gridHeight / 2}, cell);
        y -= gridHeight + 28;
        PlaceAt(s.playButton->Owner(), {0, y - 36}, {320, 72});
        return;
    }
    // The height sets the cell here: 470 leaves 470 - 86 = 384 for six rows, so 64 each.
    const float cell = std::clamp((room.y - 32 - 28 - 6 - 5 * Gap) / 6, 32.0f, 64.0f);
    const float gridWidth = 7 * cell + 6 * Gap;
    const float gridHeight = 6 * cell + 5 * Gap;
    const float gridX = room.x / 2 - 24 - gridWidth / 2;
    // Lowering the grid by half of the weekday row and its space, 17 units, centres the two
    // together.
    ArrangeGrid(grid, weekdays, {gridX, -(28 + 6) / 2.0f}, cell);
    // The controls get the strip between a 16 unit margin and 24 units before the grid. A room of
    // 900 by 470 has gridX = 190, so the strip runs from -434 to -70: centre -252, width 364.
    const float left = -room.x / 2 + 16;
    const float right = gridX - gridWidth / 2 - 24;
    const float columnX = (left + right) / 2;
    const float columnWidth = std::min(440.0f, right - left);
    (void)gridHeight;
    ArrangeMonthRow(s, {columnX, 90}, columnWidth);
    PlaceSolved(s, solvedCaption, {columnX, 20});
    PlaceAt(s.playButton->Owner(), {columnX, -80}, {std::min(320.0f, columnWidth), 72});
}

}  // namespace

DailyChallengeScreenScript::Services& DailyChallengeScreenScript::Hooks() {
    static Services services;
    return services;
}

std::string DailyChallengeScreenScript::MonthTitle(Date date) {
    static constexpr const char* Names[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    // Keeps the array index in range: month 0 reads as January, 13 as December.
    const int month = std::clamp(date.month, 1, 12);
    return fmt::format("{} {:04d}", Names[month - 1], date.year);
}

void DailyChallengeScreenScript::Awake() { curDate = DailyChallenges::Today(); }

void DailyChallengeScreenScript::OnScreenLoading() {
    if (daysPicker) {
        daysPicker->Bind();
        daysPicker->OnDaySelect += [this](Date date) { OnSelectDate(date); };
    }
    try {
        DailyChallenges::CleanupOld(MonthWindow);
    } catch (const std::exception& e) {
        // Old challenges stay until the next opening; the calendar works without the clean-up.
        Logger::Error(LogGroups::UI, std::string("DailyChallengeScreenScript cleanup: ") + e.what());
    }
    UpdateScreen();
    // Comes after UpdateScreen because InitForMonth removes the selection frame from the cells it
    // fills.
    OnSelectDate(curDate);
    Call(Hooks().hideBanner);
}

void DailyChallengeScreenScript::OnSelectDate(Date date) {
    curDate = date;
    if (monthText) monthText->SetText(MonthTitle(date));
    if (daysPicker) daysPicker->MarkSelected(date);
}

bool DailyChallengeScreenScript::NextMonthAllowed() const {
    return DailyChallenge::TotalMonth(curDate) < DailyChallenge::TotalMonth(DailyChallenges::Today());
}

bool DailyChallengeScreenScript::PrevMonthAllowed() const {
    // The difference is 0 on the current month and 1 on the one before, and both may step back; at
    // 2 the limit is reached. The 1 is MonthWindow - 1, so the two must change together.
    return DailyChallenge::TotalMonth(DailyChallenges::Today()) - DailyChallenge::TotalMonth(curDate) <= 1;
}

void DailyChallengeScreenScript::UpdateScreen() {
    if (nextMonthButton) nextMonthButton->Owner().SetActive(NextMonthAllowed());
    if (prevMonthButton) prevMonthButton->Owner().SetActive(PrevMonthAllowed());
    // Stays empty if the query throws: the count then reads 0 and no day is marked solved, but the
    // month still shows.
    std::vector<int> solved;
    try {
        solved = DailyChallenges::CheckMonthSolved(curDate);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::UI, std::string("DailyChallengeScreenScript solved days: ") + e.what());
    }
    if (solvedText)
        solvedText->SetText(fmt::format("{}/{}", solved.size(), DateTime::DaysInMonth(curDate.year, curDate.month)));
    if (daysPicker) daysPicker->InitForMonth(curDate, solved);
}

void DailyChallengeScreenScript::ChangeMonth(int step) {
    int month = curDate.month + step, year = curDate.year;
    // December 2024 plus 1 is month 13, which becomes January 2025; January 2025 minus 1 is month
    // 0, which becomes December 2024.
    if (month > 12) month -= 12, ++year;
    if (month < 1) month += 12, --year;
    // Day 1 exists in every month and is never in the future for a month the guards admit.
    curDate = Date{year, month, 1};
    if (monthText) monthText->SetText(MonthTitle(curDate));
    UpdateScreen();
    OnSelectDate(curDate);
}

void DailyChallengeScreenScript::OnNextMonth() {
    if (NextMonthAllowed()) ChangeMonth(1);
}

void DailyChallengeScreenScript::OnPrevMonth() {
    if (PrevMonthAllowed()) ChangeMonth(-1);
}

void DailyChallengeScreenScript::OnPlayClick() {
    if (leaving_) return;
    // Both flags are set before Close, since OnClose reads starting_.
    leaving_ = starting_ = true;
    if (Hooks().trackEvent) Hooks().trackEvent("PlayDailyChallenge");
    // Copied first, so that starting the challenge needs nothing from the screen after Close.
    const Date date = curDate;
    Close();
    if (Hooks().startChallenge) Hooks().startChallenge(date);
}

void DailyChallengeScreenScript::OnBackClick() {
    if (leaving_) return;
    leaving_ = true;
    Call(Hooks().resumeGame);
    Close();
}

void DailyChallengeScreenScript::OnClose() {
    UIScreenWithoutIntent::OnClose();
    // A game runs once the calendar is gone; with play pressed the challenge is that game, so no
    // other deal is made first.
    if (!starting_) Call(Hooks().checkSessionAndStartGame);
    Call(Hooks().showBanner);
}

void DailyChallengeScreenScript::BuildTemplate(rt::SceneObject& root) {
    ScreenFrame frame = BuildScreenFrame(root, "Daily challenge", "Back");
    auto& screen = root.Add<DailyChallengeScreenScript>();
    rt::SceneObject& content = *frame.content;
    screen.backButton = frame.backButton;

    screen.prevMonthButton = &Widgets::MakeButton(content, "Previous month", "\u2039", {64, 56});
    screen.nextMonthButton = &Widgets::MakeButton(content, "Next month", "\u203a", {64, 56});
    for (ui::Button* arrow : {screen.prevMonthButton, screen.nextMonthButton})
        if (ui::Label* caption = Widgets::Caption(*arrow)) {
            caption->Renderer().fontSize = 40;
            caption->Renderer().bold = true;
        }
    screen.monthText = &Widgets::MakeText(content, "Month", "", {300, 56}, 28);
    screen.monthText->Renderer().bold = true;
    ui::Label& solvedCaption = Widgets::MakeText(content, "Solved caption", "Solved", {120, 36}, 22, ScreenStyle::Muted());
    solvedCaption.Renderer().horizontal = rt::HorizontalAlign::Right;
    screen.solvedText = &Widgets::MakeText(content, "Solved days", "", {90, 36}, 24);
    screen.solvedText->Renderer().horizontal = rt::HorizontalAlign::Left;
    screen.solvedText->Renderer().bold = true;

    rt::SceneObject& weekdays = Widgets::Panel(content, "Weekdays", {500, 28});
    // Sunday comes first because InitForMonth uses DayOfWeek as the column of the month's first
    // day; ArrangeGrid places these labels in child order.
    for (const char* name : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
        Widgets::MakeText(weekdays, name, name, {64, 28}, 18, ScreenStyle::Muted());

    rt::SceneObject& grid = Widgets::Panel(content, "Days", {500, 430});
    auto& picker = grid.Add<DaysPicker>();
    // The picker's list and the grid's children must keep the same order: InitForMonth assigns
    // dates by list index, ArrangeGrid positions by child order.
    for (int i = 0; i < DaysPicker::CellCount; ++i) picker.days.push_back(&BuildCell(grid, i));
    screen.daysPicker = &picker;

    screen.playButton = &Widgets::MakeButton(content, "Play", "Play", {320, 72});
    if (ui::Label* caption = Widgets::Caption(*screen.playButton)) caption->Renderer().fontSize = 30;

    DailyChallengeScreenScript* self = &screen;
    screen.prevMonthButton->OnClick += [self] { self->OnPrevMonth(); };
    screen.nextMonthButton->OnClick += [self] { self->OnNextMonth(); };
    screen.playButton->OnClick += [self] { self->OnPlayClick(); };
    screen.backButton->OnClick += [self] { self->OnBackClick(); };

    auto& follower = content.Add<ShapeFollower>();
    // The captured objects belong to the same screen tree as the follower that holds this
    // function.
    follower.arrange = [self, &grid, &weekdays, caption = &solvedCaption.Owner()](rt::Vec2 room) {
        Arrange(*self, grid, weekdays, *caption, room);
    };
    follower.Follow();
}

void DailyChallengeScreenScript::Register(screens::UIScreenFactory& factory) {
    factory.Add<DailyChallengeScreenScript>(TemplateName, &DailyChallengeScreenScript::BuildTemplate);
}

}  // namespace solitaire::screens
