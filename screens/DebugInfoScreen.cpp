/*
 * Shows live figures about the running application and lets a developer switch log groups on and
 * off. BuildTemplate makes the rows and stores pointers to them in the screen, so it must run
 * before the other methods. OnScreenLoading sets the switches from the logger and fills in the
 * figures; Update sums frame times and calls Refresh once RefreshSeconds have passed. A moved
 * switch goes through SetGroup into the logger's settings, of which the screen keeps no copy.
 */
#include "screens/DebugInfoScreen.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/SettingsRows.h"
#include "screens/SettingsServices.h"
#include "screens/SheetLayout.h"
#include "screens/TwoColumns.h"

#include <fmt/format.h>

namespace solitaire::screens {
namespace {

constexpr float FooterHeight = 84;
constexpr float InfoTextSize = 19;
constexpr LogGroups Groups[] = {LogGroups::Ungrouped, LogGroups::Gameplay, LogGroups::Advertising, LogGroups::UI,
                                LogGroups::System};

}  // namespace

// Steps are of 1024: 1023 gives "1023 B", 1536 gives "1.5 KB". An empty optional is not the same
// as a file of zero bytes, which reads "0 B".
std::string DebugInfoScreen::SizeText(std::optional<std::uintmax_t> bytes) {
    if (!bytes) return "none";
    if (*bytes < 1024) return fmt::format("{} B", *bytes);
    double kb = double(*bytes) / 1024.0;
    if (kb < 1024) return fmt::format("{:.1f} KB", kb);
    return fmt::format("{:.1f} MB", kb / 1024.0);
}

void DebugInfoScreen::OnScreenLoading() {
    LoggerSettings settings = Logger::GetSettings();
    // Set without notifying, or filling in the switches would run SetGroup and write the settings
    // back. With logging disabled they all read off, whatever groups are stored.
    for (auto& [group, slider] : groupSwitches)
        slider->SetValueWithoutNotify(settings.enabled && HasAny(settings.activeGroups, group) ? 1.0f : 0.0f);
    Refresh();
}

void DebugInfoScreen::Update(double) {
    frameSeconds_ += GetScene().Time().unscaledDeltaTime;
    ++frames_;
    sinceRefresh_ += GetScene().Time().unscaledDeltaTime;
    if (sinceRefresh_ >= RefreshSeconds) Refresh();
}

void DebugInfoScreen::Refresh() {
    // The mean over the interval: 30 frames in 0.5 s give 16.7 ms and 60.0 frames per second. On
    // the first loading no frame has been counted, and the test keeps both divisions from zero.
    if (frames_ > 0 && frameSeconds_ > 0) {
        double average = frameSeconds_ / frames_;
        frameText->SetText(fmt::format("Frame: {:.1f} ms ({:.1f} frames per second)", average * 1000.0, 1.0 / average));
    } else {
        frameText->SetText("Frame: measuring...");
    }
    // Counting starts afresh, so the next figure covers just the coming interval; a direct call
    // also puts off the next timed one.
    frameSeconds_ = 0;
    frames_ = 0;
    sinceRefresh_ = 0;
    const auto& services = SettingsServices::Instance();
    DebugFacts facts = services.debugFacts ? services.debugFacts() : DebugFacts{};
    if (facts.version.empty()) facts.version = services.appVersion;
    folderText->SetText("Data folder: " + (facts.dataFolder.empty() ? std::string("unknown") : facts.dataFolder));
    versionText->SetText("Version " + facts.version + (facts.buildType.empty() ? "" : ", " + facts.buildType + " build"));
    databaseText->SetText("Database: " + SizeText(facts.databaseBytes));
    queueText->SetText("Analytics queue: " + SizeText(facts.queueBytes));
}

void DebugInfoScreen::SetGroup(LogGroups group, bool on) {
    LoggerSettings settings = Logger::GetSettings();
    uint32_t groups = uint32_t(settings.activeGroups);
    groups = on ? (groups | uint32_t(group)) : (groups & ~uint32_t(group));
    settings.activeGroups = LogGroups(groups);
    // Turning a group on enables logging as a whole, since OnScreenLoading would otherwise show
    // the switch off again. Turning one off leaves the flag alone.
    if (on) settings.enabled = true;
    Logger::SetSettings(settings);
}

void DebugInfoScreen::BuildTemplate(rt::SceneObject& root) {
    Sheet sheet = BuildSheet(root, "Debug", FooterHeight);
    auto& screen = root.Add<DebugInfoScreen>();
    auto& columns = TwoColumns::InScrollView(*sheet.body);
    rt::SceneObject& facts = MakeColumn(columns.Owner(), "Facts");
    rt::SceneObject& logs = MakeColumn(columns.Owner(), "Log groups");
    columns.first = &facts;
    columns.second = &logs;

    screen.frameText = &MakeTextRow(facts, "Frame", 40, InfoTextSize);
    screen.versionText = &MakeTextRow(facts, "Version", 40, InfoTextSize);
    screen.databaseText = &MakeTextRow(facts, "Database", 40, InfoTextSize);
    screen.queueText = &MakeTextRow(facts, "Queue", 40, InfoTextSize);
    screen.folderText = &MakeTextRow(facts, "Data folder", 84, InfoTextSize, true);
    screen.folderText->Renderer().vertical = rt::VerticalAlign::Top;

    ui::Label& caption = MakeTextRow(logs, "Caption", 40, InfoTextSize);
    caption.SetText("Log groups");
    caption.Renderer().bold = true;
    for (LogGroups group : Groups) {
        ui::SwitchSlider& slider = MakeSwitchRow(logs, ToString(group), ToString(group));
        screen.groupSwitches.emplace_back(group, &slider);
        DebugInfoScreen* self = &screen;
        slider.OnValueChanged += [self, group](float value) { self->SetGroup(group, value >= 0.5f); };
    }

    auto& close = ui::Widgets::MakeButton(*sheet.footer, "Close", "Close", {220, 60});
    close.OnClick += [&screen] { screen.OnCloseClick(); };
    screen.closeButton = &close;
}

}  // namespace solitaire::screens
