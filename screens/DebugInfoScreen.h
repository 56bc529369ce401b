#pragma once
#include "platform/Log.h"
#include "screens/UIScreen.h"
#include "screens/UIScreenFactory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace solitaire::ui {
class Button;
class Label;
class SwitchSlider;
}  // namespace solitaire::ui

namespace solitaire::screens {

// The developer's page behind the settings' version label: frame time and rate, data folder,
// version and build type, the sizes of the database and the analytics queue file, and one
// switch per log group. The figures are refreshed every half second.
class DebugInfoScreen : public screens::UIScreen<screens::EmptyIntent> {
public:
    static constexpr double RefreshSeconds = 0.5;

    ui::Label* frameText = nullptr;
    ui::Label* folderText = nullptr;
    ui::Label* versionText = nullptr;
    ui::Label* databaseText = nullptr;
    ui::Label* queueText = nullptr;
    std::vector<std::pair<LogGroups, ui::SwitchSlider*>> groupSwitches;
    ui::Button* closeButton = nullptr;

    void Refresh();
    void OnCloseClick() { Close(); }

    // "812 B", "12.3 KB", "4.0 MB"; "none" without a file.
    static std::string SizeText(std::optional<std::uintmax_t> bytes);

    static void BuildTemplate(rt::SceneObject& root);

protected:
    void OnScreenLoading() override;
    void Update(double dt) override;

private:
    void SetGroup(LogGroups group, bool on);
    double sinceRefresh_ = 0;
    double frameSeconds_ = 0;  // summed real frame times since the last refresh
    int frames_ = 0;
};

}  // namespace solitaire::screens
