#include "table/TableMetrics.h"

#include <algorithm>
#include <cmath>

namespace solitaire::TableMetrics {
namespace {

constexpr float SidePileStep = CardHeight + PileGap;
constexpr float SideHeight = 3 * CardHeight + 2 * PileGap;  // three piles one above the other

// The room the draw-three waste's fan takes beside the stock, in landscape.
float FanRoom(bool dealThree) { return dealThree ? 2 * DrawThreeFanStep : 0.0f; }

// From the middle column's centre to a side column's centre, landscape.
float SideDistance(float pitch) { return 3 * pitch + CardWidth + SideGap; }

}  // namespace

Columns DealtColumns() {
    Columns columns;
    for (int c = 0; c < 7; ++c) columns[c] = {c, 1};
    return columns;
}

StackConfiguration TableauConfiguration(float tightest, float pitch) {
    // A shorter column fans wider by a twelfth of a face-down step a card, as far as the fan is
    // wider than the corner strip: at the tightest fan every column shows just the strip.
    const float growth = std::clamp((tightest - MinFanStep) / (LongestColumn - 1), 0.0f, FaceDownStep / (LongestRun - 1));
    StackConfiguration c;
    c.maxStackCardCount = LongestColumn;
    c.portraitMinStackCardCount = 1;
    c.portraitMinStackCardOffset = tightest;
    c.portraitMaxStackCardOffset = tightest + (LongestColumn - 1) * growth;
    c.landscapeMinStackCardCount = c.portraitMinStackCardCount;
    c.landscapeMinStackCardOffset = c.portraitMinStackCardOffset;
    c.landscapeMaxStackCardOffset = c.portraitMaxStackCardOffset;
    c.portraitStackSpacing = 6 * pitch;
    c.landscapeStackSpacing = 6 * pitch;
    return c;
}

StackConfiguration TableauConfiguration() { return TableauConfiguration(MinFanStep, ColumnPitch); }

float ColumnHeight(const StackConfiguration& fan, ColumnCounts column) {
    if (column.faceDown + column.faceUp == 0) return CardHeight;
    const float step = StackLayout::FanSpacing(fan, true, column.faceDown + column.faceUp);
    const int downSteps = column.faceUp > 0 ? column.faceDown : column.faceDown - 1;
    return CardHeight + downSteps * FaceDownStep + std::max(0, column.faceUp - 1) * step;
}

float TableWidth(const Need& need, float pitch) {
    const float columns = 6 * pitch + CardWidth;
    if (need.portrait) return columns + 2 * SideMargin;
    return columns + 2 * (CardWidth + SideGap) + FanRoom(need.dealThree) + 2 * SideMargin;
}

float TableHeight(const Need& need, const StackConfiguration& fan) {
    float columns = 0;
    for (const ColumnCounts& c : need.columns) columns = std::max(columns, ColumnHeight(fan, c));
    const float body = need.portrait ? CardHeight + RowGap + columns : std::max(SideHeight, columns);
    return TopMargin + body + BottomMargin;
}

Arrangement Arrange(bool portrait, bool leftHand, bool dealThree, float pitch) {
    Arrangement a;
    const float h = leftHand ? -1.0f : 1.0f;
    if (portrait) {
        const auto places = StackLayout::ColumnPlaces(6 * pitch, leftHand);
        const float row = -(CardHeight + RowGap);
        for (int i = 0; i < 7; ++i) a.tableau[i] = {places.tableau[i], row};
        a.waste = {places.waste, 0};
        for (int k = 0; k < 4; ++k) a.foundations[k] = {places.foundations[k], 0};
        // Beside the stock, towards the middle; the draw-three pile starts a fan further out so
        // that its top card lies next to the stock.
        a.wasteCards = {-h * pitch - (leftHand ? 0.0f : FanRoom(dealThree)), 0};
        return a;
    }
    for (int i = 0; i < 7; ++i) a.tableau[i] = {h * pitch * (i - 3), 0};
    const float foundationSide = -h * SideDistance(pitch);
    const float stockSide = h * (SideDistance(pitch) + FanRoom(dealThree));
    for (int k = 0; k < 3; ++k) a.foundations[k] = {foundationSide, -k * SidePileStep};
    a.foundations[3] = {stockSide, -2 * SidePileStep};
    a.waste = {stockSide, 0};
    // Under the stock; the draw-three pile spreads from there towards the columns.
    a.wasteCards = {-h * FanRoom(dealThree) * (leftHand ? 0.0f : 1.0f), -SidePileStep};
    return a;
}

float TableMiddle(bool portrait, bool leftHand, bool dealThree) {
    if (portrait) return 0;
    return (leftHand ? -1.0f : 1.0f) * FanRoom(dealThree) / 2;
}

Fit FitTable(rt::Rect room, const Need& need, float fingerPixels) {
    Fit fit;
    fit.room = room;
    fit.room.h = std::max(50.0f, room.h);
    fit.room.w = std::max(50.0f, room.w);
    float pitch = need.portrait ? ColumnPitch : LandscapeColumnPitch;
    float across = fit.room.w / TableWidth(need, pitch);
    if (need.portrait && across < fingerPixels) {
        pitch = NarrowColumnPitch;
        across = fit.room.w / TableWidth(need, pitch);
    }
    const float down = fit.room.h / TableHeight(need, TableauConfiguration(MinFanStep, pitch));
    fit.pixelsPerUnit = std::max(1.0f, std::floor(std::min(across, down)));
    // The widest fan with which every column of this game fits the room.
    const float units = fit.RoomUnits();
    float low = MinFanStep, high = MaxTightestFanStep;
    if (TableHeight(need, TableauConfiguration(high, pitch)) <= units) {
        low = high;
    } else {
        for (int i = 0; i < 24; ++i) {
            const float mid = (low + high) / 2;
            (TableHeight(need, TableauConfiguration(mid, pitch)) <= units ? low : high) = mid;
        }
    }
    fit.fan = TableauConfiguration(low, pitch);
    fit.cameraX = TableMiddle(need.portrait, need.leftHand, need.dealThree);
    fit.cameraY = TableTop - units / 2;
    return fit;
}

}  // namespace solitaire::TableMetrics
