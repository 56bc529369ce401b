// A stack view trusts the session to keep its chain matching the pile; the debug builds check
// that after every change the model announces and stop, naming the rule, when it does not.
#include "TableFixture.h"

#include "platform/Promise.h"

#include <functional>
#include <string>

namespace solitaire {

namespace {

// GoogleTest runs suites whose names end in DeathTest before the others, so keep the suffix.
class ViewPromisesDeathTest : public TableFixture {};

TEST_F(ViewPromisesDeathTest, AViewThatNoLongerMatchesItsPileStopsWithTheRuleNamed) {
    if (!kPromisesChecked) GTEST_SKIP() << "the shipped build trusts its callers";
    // In this style the child process runs the test again from its start up to the death
    // statement, so the deals before it must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        const char* rule;
        std::function<void(SolitaireSessionScript&)> breakIt;
    } cases[] = {
        {"a card laid in the model behind the view's back", "a stack view has one element for each card of its pile",
         [](SolitaireSessionScript& s) {
             // Writing to the piles directly bypasses the session: column 0 goes from one card to
             // two while its view still has one element.
             s.game()->Tableau[0]->FaceUp.push_back(s.game()->Tableau[1]->FaceUp.back());
             s.game()->Tableau[1]->FaceUp.pop_back();
             s.GetStackObject(*s.game()->Tableau[0])->PromiseChainMatchesStack();
         }},
        {"a card turned in the model only", "each element shows its pile's card at its place, with its face",
         [](SolitaireSessionScript& s) {
             s.game()->Tableau[6]->FlipCard(1);
             s.GetStackObject(*s.game()->Tableau[6])->PromiseChainMatchesStack();
         }},
        {"a card view taken out of its element", "each element holds exactly one card view",
         [](SolitaireSessionScript& s) {
             const Card top = s.game()->Tableau[3]->FaceUp.back();
             // Only the view is detached; the pile still lists the card, so its element is left
             // empty.
             s.GetCardObject(top)->Owner().SetParent(nullptr, false);
             s.GetStackObject(*s.game()->Tableau[3])->PromiseChainMatchesStack();
         }},
        {"the waste asked about a column's card", "a stack view is asked only about a card of its own",
         [](SolitaireSessionScript& s) {
             // Nothing is broken here beforehand; the question itself breaks the rule.
             s.WasteStack()->IsNonTopmostWasteCard(*s.GetCardObject(s.game()->Tableau[2]->FaceUp.back()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& s = StartSession(Deck::GetRandomDeck(3));
        // The break happens in the child, so this process keeps an intact table. The rule is
        // matched as a regular expression against stderr.
        EXPECT_DEATH(c.breakIt(s), std::string("Broken promise: ") + c.rule);
        // The next StartSession overwrites sessionObject, and TearDown would then end only the
        // last session.
        EndSession();
    }
}

}  // namespace

}  // namespace solitaire
