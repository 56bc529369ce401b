#pragma once
#include <array>

namespace solitaire {

// The arithmetic of the table's layout, apart from any scene object: where the anchors of the
// stacks sit for either hand, how far a column fans its face-up cards, which face-up cards of
// the draw-three waste lie piled and which fanned, and where a card lands on a stack.

// Fan and spacing limits of the tableau columns (a stack without one uses all zeros).
struct StackConfiguration {
    int maxStackCardCount = 0;
    int portraitMinStackCardCount = 0;
    float portraitMinStackCardOffset = 0;
    float portraitMaxStackCardOffset = 0;
    int landscapeMinStackCardCount = 0;
    float landscapeMinStackCardOffset = 0;
    float landscapeMaxStackCardOffset = 0;
    float portraitStackSpacing = 0;   // six times the distance between neighbouring columns
    float landscapeStackSpacing = 0;
    bool operator==(const StackConfiguration&) const = default;
};

namespace StackLayout {

// Horizontal places (local x of the anchors) of the twelve stacks.
struct AnchorPlaces {
    std::array<float, 7> tableau{};
    float waste = 0;
    std::array<float, 4> foundations{};
};

// s: the orientation's stack spacing. Right-handed: columns left to right, foundations over
// columns 0 to 3, stock and waste over column 6. Left-handed: columns mirrored, the stock and
// waste at the left, the foundations in order on the four right-most places.
AnchorPlaces ColumnPlaces(float stackSpacing, bool leftHand);

float StackSpacing(const StackConfiguration& configuration, bool portrait);

// The fan step between face-up cards of a stack of `elementCount` cards (face-down included):
// the largest offset up to the orientation's minimum count, the smallest from the maximum count
// on, linear in between. An all-zero configuration gives 0.
float FanSpacing(const StackConfiguration& configuration, bool portrait, int elementCount);

// Of `faceUpCount` face-up cards, the lower ones lie piled and the top `expandedSize` fanned.
struct PileSplit {
    int piled = 0;
    int fanned = 0;
};
PileSplit SplitFaceUp(int faceUpCount, int expandedSize);

// The start offset, along the screen's x axis, of the two top piled cards of the draw-three
// waste as they slide into the pile: r counts down from the number of piled cards to 1; the
// card starts this far to the right. 0 for the cards below those two.
float PileStartOffset(int r, bool leftHand);

// Where a card lands when the top `removeCount` cards are taken off a stack of chained
// elements, in world coordinates. `elementNexts[i]` is the world position of element i's
// attachment point, `elementPositions[i]` that of element i itself (bottom first).
struct Point {
    float x = 0, y = 0, z = 0;
};
Point PositionFromTop(int removeCount, Point stackBase, const Point* elementPositions, const Point* elementNexts,
                      int elementCount);

}  // namespace StackLayout

}  // namespace solitaire
