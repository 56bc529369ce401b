#include "table/TableMetrics.h"

#include <algorithm>
#include <cmath>

namespace solitaire::TableMetrics {

StackConfiguration TableauConfiguration(float roomHeight) {
    const float spare = std::max(0.0f, roomHeight - TableHeight);
    const float tightest = std::min(std::max(MinFanStep, MaxTightestFanStep), MinFanStep + spare / (LongestRun - 1));
    const float growth = FaceDownStep / (LongestRun - 1);
    const float widest = tightest + (LongestColumn - 1) * growth;
    StackConfiguration c;
    c.maxStackCardCount = LongestColumn;
    c.portraitMinStackCardCount = 1;
    c.portraitMinStackCardOffset = tightest;
    c.portraitMaxStackCardOffset = widest;
    c.landscapeMinStackCardCount = 1;
    c.landscapeMinStackCardOffset = tightest;
    c.landscapeMaxStackCardOffset = widest;
    c.portraitStackSpacing = PortraitStackSpacing;
    c.landscapeStackSpacing = LandscapeStackSpacing;
    return c;
}

StackConfiguration TableauConfiguration() { return TableauConfiguration(TableHeight); }

Fit FitTable(float screenWidth, float screenHeight, float topBar, float toolbar) {
    Fit fit;
    const bool portrait = screenWidth < screenHeight;
    fit.roomTop = topBar;
    fit.roomHeight = std::max(50.0f, screenHeight - topBar - toolbar);
    const float scale = std::min(screenWidth / TableWidth(portrait), fit.roomHeight / TableHeight);
    fit.pixelsPerUnit = std::max(1.0f, std::floor(scale));
    fit.cameraY = TableTop - fit.roomHeight / 2 / fit.pixelsPerUnit;
    return fit;
}

}  // namespace solitaire::TableMetrics
