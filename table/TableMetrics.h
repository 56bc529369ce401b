#pragma once
#include "table/StackLayout.h"

// Sizes of the table in world units (the table camera scales them to the screen). One unit is a
// card's width.
namespace solitaire::TableMetrics {

inline constexpr float CardWidth = 1.0f;
inline constexpr float CardHeight = 1.4f;
inline constexpr float RowGap = 0.25f;                                 // between the two rows
inline constexpr float TableauRowY = -(CardHeight + RowGap);           // the columns' row under the top row
inline constexpr float FaceDownStep = 0.12f;                           // fan of face-down column cards
inline constexpr float LayoutDepth = 5000.0f;                          // the layout's depth in the table
inline constexpr float BringToFrontZ = -500.0f;

// How far a hinted stock card rises, and the room kept above the top row so that it stays on
// the table rather than under the top bar.
inline constexpr float HintLift = 0.25f;
inline constexpr float TopMargin = HintLift + 0.1f;
inline constexpr float BottomMargin = 0.1f;

// The card faces draw their corner index (rank above suit) above this line, measured from the
// card's top edge; a covered card must show at least this much of itself.
inline constexpr float CornerIndexBottom = 0.66f;
// ... and no wider than this from the card's left edge.
inline constexpr float CornerIndexRight = 0.42f;

// The tightest fan step of face-up column cards: the corner index with a little paper below it.
inline constexpr float MinFanStep = CornerIndexBottom + 0.04f;
// The draw-three waste fans sideways; each covered card shows its corner index.
inline constexpr float DrawThreeFanStep = CornerIndexRight + 0.04f;

// The longest column there can be: six face-down cards under a run from king to ace.
inline constexpr int LongestColumnFaceDown = 6;
inline constexpr int LongestRun = 13;
inline constexpr int LongestColumn = LongestColumnFaceDown + LongestRun;

// Height of the longest column at the tightest fan, from its first card's top edge to its last
// card's bottom edge.
inline constexpr float LongestColumnHeight =
    CardHeight + LongestColumnFaceDown * FaceDownStep + (LongestRun - 1) * MinFanStep;

// The columns' fan limits and spacing for a table room `roomHeight` world units high (at least
// TableHeight: the camera makes it so). The step is tightest from the longest column on and grows
// by a twelfth of a face-down step for every card less: every column of 13 cards or more then
// reaches exactly as far down as the longest one, and shorter columns, which never reach that far,
// fan wider. That is the largest linear fan with which every column fits. Room to spare (a tall
// phone, whose width sets the card size) widens the tightest step, up to MaxTightestFanStep.
inline constexpr float MaxTightestFanStep = 0.9f;
StackConfiguration TableauConfiguration(float roomHeight);
StackConfiguration TableauConfiguration();  // for the least room

// The table's extent (world units) that must fit the screen: width from the left edge of
// column 0 to the right edge of column 6 with a margin, height from above the top row to the
// bottom of the longest column.
inline constexpr float PortraitStackSpacing = 6.6f;   // neighbouring columns 1.1 apart
inline constexpr float LandscapeStackSpacing = 8.4f;  // 1.4 apart
inline float TableWidth(bool portrait) { return (portrait ? PortraitStackSpacing : LandscapeStackSpacing) + CardWidth + 0.3f; }
inline constexpr float TableHeight = TopMargin + CardHeight + RowGap + LongestColumnHeight + BottomMargin;

// The world y of the table's top edge (the top row's cards are centred on y = 0).
inline constexpr float TableTop = CardHeight / 2 + TopMargin;

// How the table camera shows the table in the screen's room between the top bar and the
// toolbar: whole pixels per unit (so a card is a whole number of pixels wide and its picture
// can be drawn at that very size), the table's top edge at the room's top, centred across.
struct Fit {
    float pixelsPerUnit = 1;
    float cameraY = 0;       // world y shown at the middle of the room
    float roomTop = 0;       // screen pixels, y down
    float roomHeight = 0;
    float RoomUnits() const { return roomHeight / pixelsPerUnit; }  // the room's height in world units
};
Fit FitTable(float screenWidth, float screenHeight, float topBar, float toolbar);

// The pixel size of a card shown at this scale.
inline int CardPixelWidth(float pixelsPerUnit) { return static_cast<int>(pixelsPerUnit * CardWidth + 0.5f); }
inline int CardPixelHeight(float pixelsPerUnit) { return static_cast<int>(pixelsPerUnit * CardHeight + 0.5f); }

}  // namespace solitaire::TableMetrics
