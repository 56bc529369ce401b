/*
 * Checks the pure arithmetic of the table layout and the text formats of the counters, with no
 * scene or session. Each test passes fixed numbers to static functions and compares the results
 * with values worked out by hand.
 */
#include "table/SessionTexts.h"
#include "table/StackLayout.h"

#include <gtest/gtest.h>

namespace solitaire {

namespace {

StackConfiguration Tableau() {
    StackConfiguration c;
    c.maxStackCardCount = 18;
    c.portraitMinStackCardCount = 8;
    c.portraitMinStackCardOffset = 0.2f;
    c.portraitMaxStackCardOffset = 0.4f;
    c.landscapeMinStackCardCount = 6;
    c.landscapeMinStackCardOffset = 0.1f;
    c.landscapeMaxStackCardOffset = 0.3f;
    c.portraitStackSpacing = 6.6f;
    c.landscapeStackSpacing = 7.2f;
    return c;
}

TEST(StackLayoutTest, FanSpacingFollowsTheCardCount) {
    auto c = Tableau();
    // Between the two counts the spacing falls linearly, outside them it is held at the nearer
    // limit. Portrait with 13 cards is halfway from 8 to 18, so 0.3; 30 cards stay at 0.2.
    struct Case { bool portrait; int n; float expected; };
    for (auto [portrait, n, expected] : {Case{true, 1, 0.4f}, Case{true, 8, 0.4f}, Case{true, 13, 0.3f},
                                         Case{true, 18, 0.2f}, Case{true, 30, 0.2f}, Case{false, 6, 0.3f},
                                         Case{false, 12, 0.2f}, Case{false, 40, 0.1f}})
        EXPECT_NEAR(StackLayout::FanSpacing(c, portrait, n), expected, 1e-6) << portrait << " " << n;
    // Comparing with exactly 0 also rules out a NaN from a configuration without a count range.
    StackConfiguration zero;
    for (int n : {1, 2, 24}) EXPECT_EQ(StackLayout::FanSpacing(zero, true, n), 0.0f);
}

TEST(StackLayoutTest, ColumnPlacesForBothHands) {
    // Spacing 6 puts the columns at -3 to 3, one unit apart: it is the span of all seven, not the
    // step between two.
    const float s = 6.0f;
    auto right = StackLayout::ColumnPlaces(s, false);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(right.tableau[i], i - 3.0f);
    EXPECT_FLOAT_EQ(right.waste, 3.0f);  // over column 6
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(right.foundations[k], right.tableau[k]);

    auto left = StackLayout::ColumnPlaces(s, true);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(left.tableau[i], 3.0f - i);  // column 0 on the right
    EXPECT_FLOAT_EQ(left.waste, -3.0f);                                     // left-most place
    // Foundations are not mirrored: they run 0, 1, 2, 3 from left to right, so foundation 0 shares
    // its place with column 3.
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(left.foundations[k], float(k));  // in order, right-most four
    EXPECT_FLOAT_EQ(StackLayout::StackSpacing(Tableau(), false), 7.2f);
}

TEST(StackLayoutTest, DrawThreeWastePilesAllButTheTopThree) {
    auto seven = StackLayout::SplitFaceUp(7, 3);
    EXPECT_EQ(seven.piled, 4);
    EXPECT_EQ(seven.fanned, 3);
    auto two = StackLayout::SplitFaceUp(2, 3);
    EXPECT_EQ(two.piled, 0);
    EXPECT_EQ(two.fanned, 2);
    auto column = StackLayout::SplitFaceUp(9, 9);  // a column fans all its face-up cards
    EXPECT_EQ(column.piled, 0);
    EXPECT_FLOAT_EQ(StackLayout::PileStartOffset(1, false), 0.2f);
    EXPECT_FLOAT_EQ(StackLayout::PileStartOffset(2, true), 0.06f);
    EXPECT_FLOAT_EQ(StackLayout::PileStartOffset(3, false), 0.0f);
}

TEST(StackLayoutTest, PositionFromTop) {
    using P = StackLayout::Point;
    // Three cards fan downwards by 0.3; each entry of nexts is where a card laid on that one would
    // go, so the last is the landing point at 1.1.
    P base{1, 2, 0};
    P positions[] = {{1, 2, 0}, {1, 1.7f, 0}, {1, 1.4f, 0}};
    P nexts[] = {{1, 1.7f, 0}, {1, 1.4f, 0}, {1, 1.1f, 0}};
    EXPECT_FLOAT_EQ(StackLayout::PositionFromTop(0, base, positions, nexts, 3).y, 1.1f);  // onto the top card
    EXPECT_FLOAT_EQ(StackLayout::PositionFromTop(1, base, positions, nexts, 3).y, 1.4f);
    EXPECT_FLOAT_EQ(StackLayout::PositionFromTop(3, base, positions, nexts, 3).y, 2.0f);  // the base
    EXPECT_NEAR(StackLayout::PositionFromTop(-1, base, positions, nexts, 3).y, 0.8f, 1e-5);  // one fan step beyond the landing point
    EXPECT_FLOAT_EQ(StackLayout::PositionFromTop(0, base, nullptr, nullptr, 0).y, 2.0f);  // empty: the base
    // With no cards there is no fan step to continue, so a negative index goes down from the base
    // by a small fixed amount, 0.06 for -2.
    EXPECT_NEAR(StackLayout::PositionFromTop(-2, base, nullptr, nullptr, 0).y, 2.0f - 0.06f, 1e-6);
}

TEST(SessionTextsTest, Formats) {
    struct Case { int value; const char* score; const char* time; };
    // Minutes are not wrapped into hours: 3725 is 62 * 60 + 5. A negative value keeps its sign in
    // the remainder, so -52 gives 0 minutes and -52 seconds.
    for (auto [v, score, time] : {Case{0, "000000", "00:00"}, Case{52, "000052", "00:52"},
                                  Case{-52, "-000052", "00:-52"}, Case{3725, "003725", "62:05"},
                                  Case{6005, "006005", "100:05"}, Case{1234567, "1234567", "20576:07"}}) {
        EXPECT_EQ(SessionTexts::Score(v), score);
        EXPECT_EQ(SessionTexts::Time(v), time);
    }
    // The smallest int has no positive counterpart, so a format that negates the value first would
    // overflow here.
    EXPECT_EQ(SessionTexts::Score(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(SessionTexts::Moves(17), "17");
}

}  // namespace

}  // namespace solitaire
