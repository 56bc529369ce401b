/*
 * Pure functions that turn card counts, spacing limits and the playing hand into offsets and
 * positions; they keep no state and need no order of calls.
 */
#include "table/StackLayout.h"

#include <algorithm>

namespace solitaire::StackLayout {

// With s = 6, right-handed columns run from -3 to 3, the waste sits at 3 and the foundations at -3
// to 0. Left-handed, the columns run from 3 to -3, the waste sits at -3 and the foundations at 0
// to 3.
AnchorPlaces ColumnPlaces(float s, bool leftHand) {
    AnchorPlaces places;
    const float h = leftHand ? -1.0f : 1.0f;
    for (int i = 0; i < 7; ++i) places.tableau[i] = s * h * (i - 3) / 6.0f;
    places.waste = leftHand ? -s / 2 : s / 2;
    for (int k = 0; k < 4; ++k) places.foundations[k] = leftHand ? s * k / 6.0f : s * (k - 3) / 6.0f;
    return places;
}

float StackSpacing(const StackConfiguration& c, bool portrait) {
    return portrait ? c.portraitStackSpacing : c.landscapeStackSpacing;
}

// With m = 7, M = 13, a = 0.2 and b = 0.5, ten cards give t = 0.5 and a step of 0.35.
float FanSpacing(const StackConfiguration& c, bool portrait, int n) {
    const int m = portrait ? c.portraitMinStackCardCount : c.landscapeMinStackCardCount;
    const float a = portrait ? c.portraitMinStackCardOffset : c.landscapeMinStackCardOffset;
    const float b = portrait ? c.portraitMaxStackCardOffset : c.landscapeMaxStackCardOffset;
    const int M = c.maxStackCardCount;
    float t;
    if (M == m)
        t = n > m ? 0.0f : 1.0f;  // no range to interpolate over: a step at m
    else
        t = 1.0f - static_cast<float>(n - m) / static_cast<float>(M - m);
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

// With an expanded size of 3, five cards split into 2 piled and 3 fanned, and two cards into 0 and
// 2.
PileSplit SplitFaceUp(int faceUpCount, int expandedSize) {
    PileSplit split;
    split.piled = std::max(0, faceUpCount - expandedSize);
    split.fanned = faceUpCount - split.piled;
    return split;
}

float PileStartOffset(int r, bool leftHand) {
    float base = r == 2 ? 0.1f : r == 1 ? 0.2f : 0.0f;
    return leftHand ? base * 0.6f : base;
}

Point PositionFromTop(int n, Point base, const Point* positions, const Point* nexts, int c) {
    if (n >= 0) {
        if (n >= c) return base;
        // With c = 5 and n = 2 this is nexts[2], the attachment point of the card left on top once
        // two are gone; n = 0 gives the place for the next card.
        return nexts[c - 1 - n];
    }
    if (c > 0) {
        Point p = positions[c - 1], q = nexts[c - 1];
        // A negative n continues the last step beyond the top: n = -1 gives k = -2, which is one
        // more p-to-q step past q.
        float k = static_cast<float>(n - 1);
        return {p.x + k * (p.x - q.x), p.y + k * (p.y - q.y), p.z + k * (p.z - q.z)};
    }
    float k = static_cast<float>(n - 1);
    return {base.x, base.y + k * 0.02f, base.z};
}

}  // namespace solitaire::StackLayout
