#pragma once
#include <string>
#include <vector>

namespace solitaire::screens {

// One block of the rules page: a heading or a paragraph ("• " starts a list item).
struct RulesBlock {
    enum class Kind { Heading, Paragraph, Item } kind;
    std::string text;
};

// The rules of this game, in reading order.
const std::vector<RulesBlock>& KlondikeRules();

// Breaks `text` into lines no wider than `width` at `fontSize`, at spaces (a word longer than
// the line stands alone), measured with the installed text measurer, else estimated.
std::vector<std::string> WrapText(const std::string& text, float fontSize, float width);

}  // namespace solitaire::screens
