#pragma once
#include "platform/runtime/Component.h"
#include "cards/Card.h"
#include "platform/runtime/SceneObject.h"
#include "table/StackLayout.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace solitaire {

class CardScript;
class Solitaire;
class Stack;
class StackScript;
struct StackViewTemplate;
class TableScript;

// The views of one game on the table: the layout for the hand, a stack view per pile and a card
// view per card, found by their model objects. Views are built once a game; moves re-use them.
class SessionViews {
public:
    // `configuration`: the columns' fan, which the application may change during the game.
    SessionViews(const rt::Component& host, const StackConfiguration& configuration)
        : host_(host), configuration_(configuration) {}

    // Builds the views of `game` under a fresh layout: the stack views (the columns, the waste,
    // the foundations), placed, then their cards, each new card view handed to `record`.
    // `stockPlaceTapped` answers a tap on the empty stock place.
    void Build(Solitaire& game, const std::function<void(CardScript&)>& record,
               const std::function<void(rt::SceneObject&)>& stockPlaceTapped);
    // Takes the views away at once (a stored game that failed half way through its set-up).
    void Clear();

    // A layout for the present hand; the stack views move over to it.
    void SetupTable();
    void LayoutStacks();
    void UpdateStacksSpacing();
    void OnOrientationChanged();
    // The columns take a new fan, sliding to it.
    void SlideToFan(float seconds, bool pitchChanged);
    // The image on the empty stock place: can the waste be turned over again?
    void UpdateWasteSprite();
    // The empty places and the stock mark leave the table (the win animation keeps its drawing).
    void HideMarks();
    void SwitchTouchAreas(bool enabled);
    void UpdateCardBackgrounds();

    CardScript* GetCardObject(const Card& card) const;
    StackScript* GetStackObject(const Stack& stack) const;
    // Where a card may go, in the order a tap tries them: foundations, columns, the waste.
    std::vector<StackScript*> Candidates() const;
    // The card views, the foundations' cards first from the top of each, as they set off in a win.
    std::vector<rt::SceneObject*> CardsForWin() const;

    rt::SceneObject* Table() const { return table_; }
    TableScript* Layout() const { return layout_; }
    StackScript* WasteStack() const { return waste_; }
    const std::vector<StackScript*>& FoundationStacks() const { return foundations_; }
    const std::vector<StackScript*>& TableauStacks() const { return tableau_; }
    int CardCount() const { return static_cast<int>(cards_.size()); }
    bool DealThree() const;  // the game shown draws three
    // The layout goes with the session.
    void DestroyLayout();

private:
    void SetupStacks(const std::function<void(rt::SceneObject&)>& stockPlaceTapped);
    void LayoutWasteStack();
    void DealCards(const std::function<void(CardScript&)>& record);
    StackViewTemplate WasteTemplate() const;

    const rt::Component& host_;  // the session: its object holds the views, timers and routines
    const StackConfiguration& configuration_;
    Solitaire* game_ = nullptr;
    rt::SceneObject* table_ = nullptr;  // the stack views' parent: it survives layout changes
    TableScript* layout_ = nullptr;
    StackScript* waste_ = nullptr;
    std::vector<StackScript*> foundations_;
    std::vector<StackScript*> tableau_;
    std::map<std::string, CardScript*> cards_;  // by card identifier
    std::map<const Stack*, StackScript*> stacks_;
};

}  // namespace solitaire
