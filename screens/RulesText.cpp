/*
 * Holds the rules page as a fixed list of typed blocks and breaks text into lines for a given font
 * size and width. The two halves do not call each other: the list is handed out unwrapped, and
 * wrapping is left to the caller. Lines are measured with the installed text measurer or, without
 * one, by a rough estimate from the text's length.
 */
#include "screens/RulesText.h"

#include "platform/runtime/TextMeasurer.h"

#include <sstream>

namespace solitaire::screens {
namespace {

using K = RulesBlock::Kind;

// The estimate counts bytes, not letters: ten bytes at size 20 give 0.55 x 20 x 10 = 110. A letter
// outside ASCII takes several bytes in UTF-8 and so counts as wider. Estimate and measurer can
// differ, so the same text may break elsewhere once a measurer is installed.
float Width(const std::string& text, float fontSize) {
    if (rt::TextMeasure::Installed()) return rt::TextMeasure::Get().Measure(text, fontSize).x;
    return 0.55f * fontSize * static_cast<float>(text.size());  // DejaVu Sans runs about this wide
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The figures are plain text, not taken from the scoring code: whoever changes a score,
// a limit or the deal must change the sentence here too. Items carry no bullet in their text; only
// their kind tells them from paragraphs.
const std::vector<RulesBlock>& KlondikeRules() {
    static const std::vector<RulesBlock> rules = {
        {K::Heading, "The goal"},
        {K::Paragraph,
         "Build the four foundations at the top, one for each suit, from the ace up to the king. The game is won "
         "when all 52 cards lie on the foundations."},
        {K::Heading, "The deal"},
        {K::Paragraph,
         "Twenty-eight cards are dealt into seven columns: one card in the first column, two in the second, and so "
         "on up to seven in the last. Only the top card of each column lies face up. The other 24 cards are the "
         "stock."},
        {K::Heading, "Moving cards"},
        {K::Item, "Tap a card and it goes by itself to the first place that takes it, foundations first. Or drag it "
                  "to the place you want."},
        {K::Item, "On the columns, build down in alternating colours: a red six on a black seven."},
        {K::Item, "A face-up card moves together with all the cards lying on it."},
        {K::Item, "Only a king, alone or with the cards on it, can fill an empty column."},
        {K::Item, "A face-down card turns over as soon as the card on it leaves."},
        {K::Item, "A card can come back from a foundation to a column."},
        {K::Heading, "The stock: draw one or draw three"},
        {K::Paragraph,
         "Tap the stock to turn cards onto the waste beside it; the top card of the waste can be played. With "
         "\"Draw three cards\" on, each tap turns three cards and only the last one turned can be played. When the "
         "stock is empty, tap its place to turn the waste over into a new stock. With Vegas scoring you go through "
         "the stock only once when drawing one card, and three times when drawing three."},
        {K::Heading, "Standard scoring"},
        {K::Item, "10 points for every card put on a foundation, 5 for a card from the waste to a column, 5 for every "
                  "column card turned face up."},
        {K::Item, "15 points off for a card taken back from a foundation, 2 off for every undo and 100 off for turning "
                  "the waste over (in draw three: 20 off, from the fourth time on)."},
        {K::Item, "Every ten seconds of play cost 2 points. The score never drops below zero."},
        {K::Item, "A win adds a time bonus: 700,000 divided by the seconds played (25 seconds at least)."},
        {K::Heading, "Vegas scoring"},
        {K::Paragraph,
         "You pay 52 for the deck, so a game opens at -52, and you earn 5 for every card put on a foundation; a card "
         "taken back costs 5. Every ten seconds of play cost 2 and a win adds the time bonus, as in Standard "
         "scoring. The score can go below zero. Winnable deals are not offered with Vegas scoring."},
        {K::Heading, "Cumulative Vegas"},
        {K::Paragraph,
         "The Vegas score carries over from game to game: every new game takes its 52 from what you have. When you "
         "switch cumulative scoring off, you choose whether to keep the carried score or to start again from zero."},
        {K::Heading, "Undo"},
        {K::Paragraph,
         "Undo takes back your moves one at a time, back to the start of the game. It costs 2 points in Standard "
         "scoring and nothing in Vegas. Undo can be switched off in the settings."},
        {K::Heading, "Hints"},
        {K::Paragraph,
         "Hint shows a move you can make, or that the stock is worth a tap. When no useful move is left, the game "
         "says so. Hints cost no points; they are counted with the game."},
        {K::Heading, "Finishing by itself"},
        {K::Paragraph,
         "Once no column hides a face-down card and the game sees that it can finish on its own, a Finish button "
         "appears: tap it and the remaining cards fly to the foundations."},
        {K::Heading, "Daily challenges"},
        {K::Paragraph,
         "Every day has its own deal, the same for every player and always winnable. Open the calendar with the "
         "Daily button to play today's deal or an earlier day's; a solved day gets a mark, and solving the "
         "challenge on consecutive days builds your streak."},
        {K::Heading, "Settings"},
        {K::Paragraph,
         "Draw mode, scoring, undo, the left-handed layout, sound, the card back and the table are chosen in the "
         "settings. A change of draw mode or scoring can start a new game at once; otherwise it counts from the "
         "next game. Your results are kept for each draw mode in My statistics."},
    };
    return rules;
}

// Greedy: a line takes words until the next one would make it too wide. With the estimate at size
// 10 (5.5 a byte) and a width of 60, "red six on a black seven" gives "red six on" (55), "a black"
// (38.5) and "seven" (27.5).
std::vector<std::string> WrapText(const std::string& text, float fontSize, float width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    // Splits at any white space, so line breaks and repeated spaces in the text are lost and words
    // are joined by single spaces.
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // The whole candidate is measured, spaces included, and an exact fit stays on the line.
        // The test for an empty line keeps an overlong word from pushing out an empty line before
        // it.
        if (!line.empty() && Width(candidate, fontSize) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // The last line is still open when the words run out; text without words gives no lines at
    // all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace solitaire::screens
