/*
 * Shows the results of finished games, one tab per variant, and can clear them after a
 * confirmation. BuildTemplate creates both panels, the buttons and the layout; the rows come from
 * the Figures table, whose member pointers tie each row's value label to a StatsScript field.
 * Loading the screen reads both panels first and then picks a tab, so a tab change only shows and
 * hides views and reads nothing. A confirmed reset deletes the records and reads both panels
 * again. Positions are worked out apart from the building, in the follower's arrange function and
 * ArrangeRows.
 */
#include "screens/StatsScreenScript.h"

#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/INavigation.h"
#include "screens/ScreenFrame.h"
#include "screens/UIScreenFactory.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace solitaire::screens {

using ui::UIRect;
using ui::Widgets;

namespace {

// Handed to the record queries as the kind, so a spelling that differs from the stored one finds
// no games and leaves the tab full of dashes.
constexpr const char* DrawOneKind = "Solitaire";
constexpr const char* DrawThreeKind = "DealThreeSolitaire";

// The ten figures in the order they are listed.
struct Figure {
    const char* valueName;
    const char* caption;
    // A member pointer, so that one table serves both panels: BuildPanel writes through it and
    // Values reads through it.
    ui::Label* StatsScript::*value;
};
constexpr Figure Figures[] = {
    {"wonValue", "Games won", &StatsScript::wonValue},
    {"lostValue", "Games lost", &StatsScript::lostValue},
    {"minDurationValue", "Shortest time", &StatsScript::minDurationValue},
    {"maxDurationValue", "Longest time", &StatsScript::maxDurationValue},
    {"avgDurationValue", "Average time", &StatsScript::avgDurationValue},
    {"winWithoutUndoValue", "Wins without undo", &StatsScript::winWithoutUndoValue},
    {"highscoreValue", "High score", &StatsScript::highscoreValue},
    {"winStreakValue", "Current win streak", &StatsScript::winStreakValue},
    {"maxWinStreakValue", "Best win streak", &StatsScript::maxWinStreakValue},
    {"leastMovesValue", "Fewest moves", &StatsScript::leastMovesValue},
};
constexpr int FigureCount = static_cast<int>(std::size(Figures));

// Skips a label that was never made, so LoadStats also works on a panel with only some of its
// labels.
void Set(ui::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}
std::string Number(int64_t value) { return fmt::format("{}", value); }

// One tab's view: a row per figure (caption on the left, value on the right).
rt::SceneObject& BuildPanel(rt::SceneObject& content, const char* name, const char* kind, StatsScript*& panel) {
    rt::SceneObject& view = content.CreateChild(name);
    view.Add<UIRect>().Stretch();
    panel = &view.Add<StatsScript>();
    panel->gameName = kind;
    for (int i = 0; i < FigureCount; ++i) {
        const Figure& figure = Figures[i];
        // Odd rows get a fully transparent image rather than none, because ArrangeRows recognises
        // a row by its Image.
        rt::Color shade = i % 2 == 0 ? rt::Color::White() : rt::Color{1, 1, 1, 0};
        rt::SceneObject& row = Widgets::MakeImage(view, figure.caption, {480, 56}, {}, shade).Owner();
        ui::Label& caption = Widgets::MakeText(row, "Caption", figure.caption, {320, 56}, 22);
        caption.Renderer().horizontal = rt::HorizontalAlign::Left;
        ui::Label& value = Widgets::MakeText(row, figure.valueName, StatsScript::Dash, {140, 56}, 24);
        value.Renderer().horizontal = rt::HorizontalAlign::Right;
        value.Renderer().bold = true;
        // From here on LoadStats reaches this row's label through the panel's own field.
        panel->*figure.value = &value;
    }
    return view;
}

// Rows in one column (portrait) or two (landscape), between the tabs and the reset button.
void ArrangeRows(rt::SceneObject& view, rt::Vec2 room, float top, float bottom) {
    const bool portrait = room.x < room.y;
    // Portrait lists all ten in one column. Landscape rounds up, (10 + 1) / 2 = 5, so with an odd
    // number of figures the first column would take the extra row.
    const int perColumn = portrait ? FigureCount : (FigureCount + 1) / 2;
    // Rows shrink below 60 when room is short: a landscape room 400 high arrives here with top 112
    // and bottom -100, and 212 / 5 gives 42.4 for each row.
    const float rowHeight = std::min(60.0f, (top - bottom) / perColumn);
    // Landscape keeps at least 20 free at each side and 20 between the columns: a room 800 wide
    // gives columns of 370, centred at -195 and 195.
    const float width = portrait ? std::min(480.0f, room.x - 40) : std::min(420.0f, (room.x - 60) / 2);
    int index = 0;
    for (rt::SceneObject* row : view.Children()) {
        // Children that are not rows are passed over without using up an index, so they leave no
        // hole in the columns.
        if (!row->Get<ui::Image>()) continue;
        const int column = index / perColumn;
        const int line = index % perColumn;
        float x = portrait ? 0 : (column == 0 ? -(width / 2 + 10) : width / 2 + 10);
        // Positions are centres and y grows upwards, hence the half row: with top 112 and rows of
        // 42.4 the first centre is 90.8.
        float y = top - rowHeight * (line + 0.5f);
        PlaceAt(*row, {x, y}, {width, rowHeight});
        // Found by the name BuildPanel gave it. The loop below treats every child with another
        // name as the value and puts it at the right edge.
        if (rt::SceneObject* caption = row->Find("Caption"))
            caption->Get<UIRect>()->Anchor({0, 0.5f}, {width * 0.68f, rowHeight}, {14, 0});
        for (rt::SceneObject* child : row->Children())
            if (child->Name() != "Caption") child->Get<UIRect>()->Anchor({1, 0.5f}, {width * 0.3f, rowHeight}, {-14, 0});
        ++index;
    }
}

}  // namespace

// ---------------------------------------------------------------- one panel

std::string StatsScript::FormatDuration(int64_t duration, int64_t magicNumber) {
    // Compared first because the marker is an ordinary number that would otherwise be printed as a
    // time, such as "00:00" for 0.
    if (duration == magicNumber) return Dash;
    return fmt::format("{:02d}:{:02d}", duration / 60, duration % 60);
}

// In the order of Figures; an entry is null when its label was not made.
std::vector<ui::Label*> StatsScript::Values() const {
    std::vector<ui::Label*> values;
    for (const Figure& figure : Figures) values.push_back(this->*figure.value);
    return values;
}

void StatsScript::LoadStats() {
    // The dashes go in before anything is read, so both early returns below leave a complete panel
    // and no figures from an earlier load.
    for (ui::Label* label : Values()) Set(label, Dash);
    std::shared_ptr<Entities::Game> last;
    std::optional<GameStats> stats;
    try {
        // Both queries finish before a figure is written, so a failure in the second cannot leave
        // the panel half filled.
        last = GameRecords::LastByKind(gameName);
        stats = GameStats::ForKind(gameName);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::UI, std::string("StatsScript::LoadStats: ") + e.what());
        return;
    }
    if (!stats) return;
    Set(wonValue, Number(stats->GamesWon));
    Set(lostValue, Number(stats->GamesLost));
    // The shortest time marks "no win" with NoWin, the longest and the average with 0. Swapping
    // the markers would print one of them as a time.
    Set(minDurationValue, FormatDuration(stats->MinTimeToWin, GameStats::NoWin));
    Set(maxDurationValue, FormatDuration(stats->MaxTimeToWin, 0));
    Set(avgDurationValue, FormatDuration(stats->AvgTimeToWin(), 0));
    Set(winWithoutUndoValue, Number(stats->WonWithoutUndos));
    Set(highscoreValue, Number(stats->Highscore));
    // The running streak is taken from the newest game of this kind, not from the totals, so it
    // has its own check for a missing game.
    Set(winStreakValue, last ? Number(last->WinStreak) : Dash);
    Set(maxWinStreakValue, Number(stats->MaxWinStreak));
    Set(leastMovesValue, stats->MinMovesToWin == GameStats::NoWin ? Dash : Number(stats->MinMovesToWin));
}

// ---------------------------------------------------------------- the screen

void StatsScreenScript::OnScreenLoading() {
    LoadAll();
    OnTabClick(isFirstTabShow);
}

void StatsScreenScript::LoadAll() {
    for (StatsScript* panel : statPanels) panel->LoadStats();
}

// Also called while loading, with the tab chosen in BuildTemplate. It does not write
// isFirstTabShow, which keeps that first choice.
void StatsScreenScript::OnTabClick(bool first) {
    if (tab1) tab1->SetActive(first);
    if (tab2) tab2->SetActive(!first);
    // The shown tab stands out; the other stays a tab to tap, in the same green, not a grey
    // that reads as switched off.
    for (auto [button, shown] : {std::pair{leftTabButton, first}, std::pair{rightTabButton, !first}}) {
        if (!button) continue;
        button->SetBaseColor(shown ? ScreenStyle::Header() : ScreenStyle::TabIdle());
        if (ui::Label* caption = Widgets::Caption(*button))
            caption->Renderer().color = shown ? rt::Color::White() : ScreenStyle::Header();
    }
}

// Without a navigation nothing is deleted, since the deletion runs only from the popup's yes
// button.
void StatsScreenScript::OnResetClick() {
    if (!Navigation) return;
    screens::SimplePopupIntent intent;
    intent.HasNoButton = true;
    intent.Title = "Are you sure?";
    intent.Message = "Do you really want to clear your stats? The solved days on the daily challenge calendar are cleared too.";
    intent.YesButtonText = "Yes";
    intent.NoButtonText = "No";
    // The answer comes later, when the screen may already be gone, so the action holds a reference
    // it can test instead of a plain pointer.
    rt::ObjectRef self = Owner().Ref();
    intent.YesButtonAction = [self] {
        try {
            // Not limited to the visible tab. When it fails the error is logged and the panels are
            // still read again, so they show what the records hold.
            GameRecords::DeleteAll();
        } catch (const std::exception& e) {
            Logger::Error(LogGroups::UI, std::string("StatsScreenScript::OnResetClick: ") + e.what());
        }
        if (rt::SceneObject* object = self.Get())
            if (auto* screen = object->Get<StatsScreenScript>()) screen->LoadAll();
    };
    Navigation->ShowPopup(intent);
}

void StatsScreenScript::BuildTemplate(rt::SceneObject& root) {
    ScreenFrame frame = BuildScreenFrame(root, "Statistics", "Back");
    // Sits on the root itself, which is where the reset action looks it up again through Owner().
    auto& screen = root.Add<StatsScreenScript>();
    // The tab of the variant being played opens first.
    screen.isFirstTabShow = !Preferences::Instance().DealThreeCards();
    rt::SceneObject& content = *frame.content;

    StatsScript* one = nullptr;
    StatsScript* three = nullptr;
    screen.tab1 = &BuildPanel(content, "Draw one", DrawOneKind, one);
    screen.tab2 = &BuildPanel(content, "Draw three", DrawThreeKind, three);
    // LoadAll uses these without a null check; BuildPanel has set both by now.
    screen.statPanels = {one, three};

    screen.leftTabButton = &Widgets::MakeButton(content, "Draw one tab", "Draw one", {220, 56});
    screen.rightTabButton = &Widgets::MakeButton(content, "Draw three tab", "Draw three", {220, 56});
    screen.resetButton = &Widgets::MakeButton(content, "Reset", "Clear statistics", {300, 60}, ScreenStyle::Danger());
    for (ui::Button* button : {screen.leftTabButton, screen.rightTabButton, screen.resetButton})
        if (ui::Label* caption = Widgets::Caption(*button)) caption->Renderer().fontSize = 24;
    // The frame's own back button serves as the close button, so no second one is made.
    screen.closeButton = frame.backButton;

    // A plain pointer is enough for these handlers: their buttons hang below the same root that
    // carries the screen.
    StatsScreenScript* self = &screen;
    screen.leftTabButton->OnClick += [self] { self->OnLeftTabClick(); };
    screen.rightTabButton->OnClick += [self] { self->OnRightTabClick(); };
    screen.resetButton->OnClick += [self] { self->OnResetClick(); };
    screen.closeButton->OnClick += [self] { self->OnCloseClick(); };

    auto& follower = content.Add<ShapeFollower>();
    follower.arrange = [self](rt::Vec2 room) {
        // Two tabs with 12 between them: a room 480 wide gives tabs of 216, centred at -114 and
        // 114, which leaves 18 at each side.
        const float tabWidth = std::min(240.0f, (room.x - 48) / 2);
        // A margin of 16 plus half the tab's height of 56; in a room 400 high the tabs' centre is
        // at 156.
        const float tabY = room.y / 2 - 16 - 28;
        PlaceAt(self->leftTabButton->Owner(), {-(tabWidth / 2 + 6), tabY}, {tabWidth, 56});
        PlaceAt(self->rightTabButton->Owner(), {tabWidth / 2 + 6, tabY}, {tabWidth, 56});
        // The same from the bottom edge: margin 24 plus half of 60, so -146 in a room 400 high.
        const float resetY = -room.y / 2 + 24 + 30;
        PlaceAt(self->resetButton->Owner(), {0, resetY}, {300, 60});
        for (rt::SceneObject* view : {self->tab1, self->tab2})
            ArrangeRows(*view, room, tabY - 28 - 16, resetY + 30 + 16);
    };
    // Comes last because arrange uses the buttons and both tabs without checking them.
    follower.Follow();
}

void StatsScreenScript::Register(screens::UIScreenFactory& factory) {
    factory.Add<StatsScreenScript>(TemplateName, &StatsScreenScript::BuildTemplate);
}

void ShowStatistics(screens::INavigation& navigation) { navigation.Push<StatsScreenScript>(true); }

}  // namespace solitaire::screens
