#pragma once
#include "table/StackLayout.h"

// Sizes of the table in world units (the table camera scales them to the screen).
namespace TableMetrics {

inline constexpr float CardWidth = 1.0f;
inline constexpr float CardHeight = 1.4f;
inline constexpr float RowGap = 0.3f;                                  // between the two rows
inline constexpr float TableauRowY = -(CardHeight + RowGap);           // the columns' row under the top row
inline constexpr float FaceDownStep = 0.12f;                           // fan of face-down column cards
inline constexpr float DrawThreeFanStep = 0.3f;                        // the draw-three waste's fan
inline constexpr float LayoutDepth = 5000.0f;                          // the layout's depth in the table
inline constexpr float BringToFrontZ = -500.0f;

// The columns' fan limits and spacing.
inline StackConfiguration TableauConfiguration() {
    StackConfiguration c;
    c.maxStackCardCount = 19;
    c.portraitMinStackCardCount = 8;
    c.portraitMinStackCardOffset = 0.2f;
    c.portraitMaxStackCardOffset = 0.36f;
    c.landscapeMinStackCardCount = 6;
    c.landscapeMinStackCardOffset = 0.15f;
    c.landscapeMaxStackCardOffset = 0.3f;
    c.portraitStackSpacing = 6.6f;   // neighbouring columns 1.1 apart
    c.landscapeStackSpacing = 8.4f;  // 1.4 apart
    return c;
}

// The table's extent (world units) that must fit the screen: width from the left edge of
// column 0 to the right edge of column 6, height from the top row to a long column.
inline float TableWidth(bool portrait) {
    return StackLayout::StackSpacing(TableauConfiguration(), portrait) + CardWidth + 0.3f;
}
inline float TableHeight(bool portrait) { return portrait ? 10.0f : 6.6f; }

}  // namespace TableMetrics
