// The model trusts its callers with a move; the debug builds hold them to it: a move the table
// should have refused stops the program, naming the rule it broke.
#include <gtest/gtest.h>

#include "TestTable.h"
#include "platform/Promise.h"

namespace solitaire {

using namespace TestTable;

TEST(CallerPromisesDeathTest, AMoveTheTableShouldHaveRefusedStopsWithTheRuleNamed) {
    if (!kPromisesChecked) GTEST_SKIP() << "the shipped build trusts its callers";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* card;
        const char* target;
        const char* rule;
    } cases[] = {
        {"12:1", "Tableau #0", "a move goes onto another pile"},
        // The seven of clubs fits on the eight of hearts, but lies under the waste's top card.
        {"7:3", "Tableau #1", "a card leaves the waste or a foundation only from the top"},
        {"2:1", "Tableau #1", "a card leaves the waste or a foundation only from the top"},
        {"12:1", "Tableau #1", "the moved run fits its target"},
        {"12:1", "Waste", "the moved run fits its target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " onto " + c.target);
        auto game = EmptyTable();
        Lay(*game, "Tableau #0", {}, Cards({"13:0", "12:1"}));
        Lay(*game, "Tableau #1", {}, Cards({"8:1"}));
        Lay(*game, "Waste", {}, Cards({"7:3", "9:2"}));
        Lay(*game, "Foundation #0", {}, Cards({"14:1", "2:1", "3:1"}));
        Stack& target = game->GetStackById(c.target);
        const Card card = C(c.card);
        EXPECT_DEATH(game->MoveCardOntoStack(card, target), std::string("Broken promise: ") + c.rule);
    }
}

}  // namespace solitaire
