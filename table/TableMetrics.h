#pragma once
#include "platform/runtime/Math.h"
#include "table/StackLayout.h"

#include <array>

// Sizes of the table in world units (the table camera scales them to the screen). One unit is a
// card's width.
namespace solitaire::TableMetrics {

inline constexpr float CardWidth = 1.0f;
inline constexpr float CardHeight = 1.4f;
inline constexpr float FaceDownStep = 0.12f;   // fan of face-down column cards
inline constexpr float LayoutDepth = 5000.0f;  // the layout's depth in the table
inline constexpr float BringToFrontZ = -500.0f;

// How far a hinted stock card rises, and the room kept above the top cards so that it stays on
// the table rather than under the top bar.
inline constexpr float HintLift = 0.15f;
inline constexpr float TopMargin = HintLift;
inline constexpr float BottomMargin = 0.1f;
inline constexpr float RowGap = 0.15f;   // portrait: between the top row and the columns
inline constexpr float PileGap = 0.1f;   // landscape: between the piles at a side, one above the other
inline constexpr float SideGap = 0.05f;  // landscape: between the columns and the piles at a side

// The card faces draw their rank at the top left and its suit at the top right above this line,
// measured from the card's top edge: a covered card must show at least this much of itself.
inline constexpr float CornerStripBottom = 0.4f;
// Below the rank, a second suit in a column no wider than CornerIndexRight from the card's left
// edge, ending above CornerIndexBottom: what the sideways fan of the draw-three waste shows.
inline constexpr float CornerIndexBottom = 0.66f;
inline constexpr float CornerIndexRight = 0.42f;

// The tightest fan step of face-up column cards: the corner strip with a little paper below it.
inline constexpr float MinFanStep = CornerStripBottom + 0.04f;
// The widest step the fan of a long column takes when the room allows.
inline constexpr float MaxTightestFanStep = 0.6f;
// The draw-three waste fans sideways; each covered card shows its index column.
inline constexpr float DrawThreeFanStep = CornerIndexRight + 0.04f;

// The longest column there can be: six face-down cards under a run from king to ace.
inline constexpr int LongestColumnFaceDown = 6;
inline constexpr int LongestRun = 13;
inline constexpr int LongestColumn = LongestColumnFaceDown + LongestRun;

// Neighbouring columns: a card and a gap apart; a narrow phone gives up some of the gap before
// its cards become narrower than a finger.
inline constexpr float ColumnPitch = 1.055f;
inline constexpr float NarrowColumnPitch = 1.03f;
inline constexpr float LandscapeColumnPitch = 1.035f;  // a wide table is as wide as the screen allows
inline constexpr float SideMargin = 0.015f;
inline constexpr float FingerWidth = 44;  // interface pixels

// The cards of each column, as the fit needs them.
struct ColumnCounts {
    int faceDown = 0, faceUp = 0;
};
using Columns = std::array<ColumnCounts, 7>;
// The columns of a fresh deal: column c has c face-down cards under one face-up card.
Columns DealtColumns();

// The columns' fan for a fan at its tightest step `tightest` (between MinFanStep and
// MaxTightestFanStep): it tightens by up to a twelfth of a face-down step for every card more,
// so a longer column still reaches further down than a shorter one.
StackConfiguration TableauConfiguration(float tightest, float columnPitch);
StackConfiguration TableauConfiguration();  // the tightest fan, the usual pitch
// From the top of a column's first card to the bottom of its last at this fan.
float ColumnHeight(const StackConfiguration& fan, ColumnCounts column);

// What the table must hold: the screen's shape, the hand, the draw mode and the columns now.
struct Need {
    bool portrait = true;
    bool leftHand = false;
    bool dealThree = false;
    Columns columns = DealtColumns();
};

// How the table camera shows the table in the screen's room between the bars: whole pixels per
// unit (so a card is a whole number of pixels wide and its picture can be drawn at that very
// size), the table's top edge at the room's top, centred across. The cards are as large as the
// room's width allows and, while every column of this game fits at the tightest fan, that size
// stays; the fan widens while the room allows.
struct Fit {
    float pixelsPerUnit = 1;
    float cameraX = 0;       // world point shown at the middle of the room
    float cameraY = 0;
    rt::Rect room{};         // screen pixels, y down
    StackConfiguration fan;  // the columns' fan and spacing
    float RoomUnits() const { return room.h / pixelsPerUnit; }  // the room's height in world units
};
// `room`: the screen's rectangle between the bars and inside the safe area; `fingerPixels`: the
// pixels of a finger's width (FingerWidth interface pixels), below which portrait cards give up
// some of their gaps.
Fit FitTable(rt::Rect room, const Need& need, float fingerPixels = FingerWidth);

// The table's extent in card widths across and down (top row and columns, or columns and the
// piles at their sides) for the fan's tightest step.
float TableWidth(const Need& need, float columnPitch);
float TableHeight(const Need& need, const StackConfiguration& fan);

// Where the anchors of the twelve stacks lie in the layout (the top of the table's first row of
// cards at y = CardHeight / 2). Portrait: the foundations and the stock over the columns. Landscape:
// the columns in the middle, three foundations down one side and the stock, the waste under it
// and the fourth foundation down the other (the stock at the right for the right hand); the
// draw-three waste fans from the stock's side towards the columns.
struct Arrangement {
    std::array<rt::Vec2, 7> tableau{};
    rt::Vec2 waste{};
    std::array<rt::Vec2, 4> foundations{};
    rt::Vec2 wasteCards{};  // where the waste's face-up pile starts, from the stock's place
};
Arrangement Arrange(bool portrait, bool leftHand, bool dealThree, float columnPitch);
// The horizontal middle of the arranged table, in layout units.
float TableMiddle(bool portrait, bool leftHand, bool dealThree);

// The world y of the table's top edge (the top row's cards are centred on y = 0).
inline constexpr float TableTop = CardHeight / 2 + TopMargin;

// The pixel size of a card shown at this scale.
inline int CardPixelWidth(float pixelsPerUnit) { return static_cast<int>(pixelsPerUnit * CardWidth + 0.5f); }
inline int CardPixelHeight(float pixelsPerUnit) { return static_cast<int>(pixelsPerUnit * CardHeight + 0.5f); }

}  // namespace solitaire::TableMetrics
