#pragma once
#include <string>

namespace solitaire::screens {

// Screen density with corrections for devices that report a wrong one.
class ORVScreen {
public:
    // The density of the process's screen (ui::Screen::Device()).
    static float dpi();
    // The corrected density for a device model and the density its platform reports.
    static float CorrectedDpi(const std::string& deviceModel, float reportedDpi);
    // dpi / 160: how many pixels one density-independent pixel covers.
    static float DensityScale();
};

}  // namespace solitaire::screens
