/*
 * Replaces the reported screen density for the phone models listed in a small table and keeps the
 * reported one otherwise; the scale builds on the result.
 */
#include "screens/ORVScreen.h"

#include "platform/ui/ScreenDevice.h"

namespace solitaire::screens {

float ORVScreen::CorrectedDpi(const std::string& deviceModel, float reportedDpi) {
    struct Correction {
        const char* model;
        float dpi;
    };
    static const Correction corrections[] = {
        {"iPhone12,8", 326}, {"iPhone13,1", 476}, {"iPhone13,2", 460}, {"iPhone13,3", 460}, {"iPhone13,4", 458},
    };
    for (const auto& c : corrections)
        if (deviceModel == c.model) return c.dpi;
    return reportedDpi;
}

float ORVScreen::dpi() {
    auto& device = ui::Screen::Device();
    return CorrectedDpi(device.DeviceModel(), device.Dpi());
}

// A corrected 460 gives 460 / 160 = 2.875 pixels per unit.
float ORVScreen::DensityScale() { return dpi() / 160.0f; }

}  // namespace solitaire::screens
