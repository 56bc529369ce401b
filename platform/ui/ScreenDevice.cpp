/*
 * Keeps one process-wide pointer to the installed screen, which it never deletes, and falls back
 * to a static manual one.
 */
#include "platform/ui/ScreenDevice.h"

namespace solitaire::ui {

namespace {
IScreenDevice* installed = nullptr;
}

ManualScreenDevice& Screen::BuiltIn() {
    static ManualScreenDevice device;
    return device;
}

IScreenDevice& Screen::Device() { return installed ? *installed : BuiltIn(); }

void Screen::Install(IScreenDevice* device) { installed = device; }

}  // namespace solitaire::ui
