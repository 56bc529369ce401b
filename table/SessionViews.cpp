/*
 * Turns one game's piles and cards into scene objects and finds those objects again from the
 * model. Build sets up the table, the stacks, their places and the cards in that order, because
 * each step uses pointers set by the one before. The stack views hang on the anchors of a layout
 * that can be replaced during a game: SetupTable parks them on the table object while the layouts
 * change over, so LayoutStacks has to follow it. The lookup maps hold bare pointers, which Clear
 * drops together with the game.
 */
#include "table/SessionViews.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "platform/runtime/Scene.h"
#include "table/CardScript.h"
#include "sprites/SpriteNames.h"
#include "table/StackScript.h"
#include "table/TableEnvironment.h"
#include "table/TableScript.h"
#include "table/TableTemplates.h"

#include <algorithm>

namespace solitaire {

namespace {

bool LeftHand() { return Preferences::Instance().LeftHandMode(); }

// A stack view sits on its anchor: the anchor carries the place.
void HangOn(rt::SceneObject& view, rt::SceneObject* anchor) {
    view.SetParent(anchor, false);
    // Zeroing the local position puts the view exactly on the anchor, whatever offset it had under
    // its former parent.
    view.SetLocalPosition({0, 0, 0});
}

}  // namespace

void SessionViews::Build(Solitaire& game, const std::function<void(CardScript&)>& record,
                         const std::function<void(rt::SceneObject&)>& stockPlaceTapped) {
    // Set before the steps below, which read it for the piles, the waste template and the stock
    // mark.
    game_ = &game;
    SetupTable();
    SetupStacks(stockPlaceTapped);
    LayoutStacks();
    DealCards(record);
}

// layout_ stays as it is: the next SetupTable replaces it and, with stacks_ empty, carries no old
// view across.
void SessionViews::Clear() {
    if (table_) table_->Destroy();
    table_ = nullptr;
    waste_ = nullptr;
    foundations_.clear();
    tableau_.clear();
    cards_.clear();
    stacks_.clear();
    game_ = nullptr;
}

void SessionViews::SetupTable() {
    rt::SceneObject* root = rt::Scene::Instance().Find("SessionTableRoot");
    if (!root) root = &rt::Scene::Instance().CreateObject("SessionTableRoot");
    if (!table_) table_ = &host_.Owner().CreateChild("Stacks");
    if (layout_) {
        rt::SceneObject& old = layout_->Owner();
        // The stack views move to the new layout in this frame; keep them out of the old one.
        for (auto& [model, view] : stacks_) view->Owner().SetParent(table_, true);
        // Detached before Destroy, so the old layout is out of the scene tree by the time the new
        // one is made below.
        old.SetParent(nullptr, false);
        old.Destroy();
    }
    layout_ = &TableScript::Instantiate(*root, LeftHand());
}

void SessionViews::SetupStacks(const std::function<void(rt::SceneObject&)>& stockPlaceTapped) {
    // Makes one stack view and files it under the address of its pile. GetStackObject therefore
    // finds a view only for the very Stack object the game holds, not for an equal copy.
    auto make = [&](const std::string& name, const StackViewTemplate& t, Stack& model) -> StackScript& {
        rt::SceneObject& object = table_->CreateChild(name);
        StackScript& view = StackScript::Create(object, t);
        view.Stack = &model;
        // A function rather than a stored flag: the view reads the preference whenever it asks, so
        // a change of hand needs no update here.
        view.leftHand = [] { return LeftHand(); };
        stacks_[&model] = &view;
        return view;
    };
    tableau_.clear();
    foundations_.clear();
    for (int i = 0; i < Solitaire::kTableauCount; ++i)
        tableau_.push_back(&make(game_->Tableau[i]->Uid, TableTemplates::Tableau(), *game_->Tableau[i]));
    waste_ = &make("Waste", WasteTemplate(), *game_->Waste);
    waste_->IsWaste = true;
    waste_->MouseClicked += stockPlaceTapped;
    for (int k = 0; k < Solitaire::kFoundationCount; ++k)
        foundations_.push_back(&make(game_->Foundations[k]->Uid, TableTemplates::Foundation(), *game_->Foundations[k]));
}

void SessionViews::LayoutStacks() {
    // The 7 here and the 4 below must agree with the constants that SetupStacks fills the vectors
    // by, since the indexing is unchecked.
    for (int i = 0; i < 7; ++i) HangOn(tableau_[i]->Owner(), layout_->tableau[i]);
    LayoutWasteStack();
    for (int k = 0; k < 4; ++k) HangOn(foundations_[k]->Owner(), layout_->foundations[k]);
    UpdateStacksSpacing();
}

void SessionViews::LayoutWasteStack() {
    HangOn(waste_->Owner(), layout_->waste);
    UpdateWasteSprite();
}

void SessionViews::UpdateWasteSprite() {
    if (!layout_ || !layout_->wasteSprite || !game_) return;
    // The mark shows only while no face-down card is left in the waste pile; CanRotateStack then
    // picks which of the two images it carries.
    layout_->wasteSprite->SetEnabled(game_->Waste->FaceDown.empty());
    layout_->wasteSprite->sprite = game_->CanRotateStack() ? SpriteNames::Recycle : SpriteNames::Blocked;
}

bool SessionViews::DealThree() const {
    // Answered from the type of the game's own waste pile, not from the preference, so a
    // preference changed during a game does not alter the game shown. With no game the answer is
    // false.
    return game_ && dynamic_cast<const Stack::DealThree*>(game_->Waste.get()) != nullptr;
}

StackViewTemplate SessionViews::WasteTemplate() const {
    // The waste gets a sixth of the column pitch: a pitch of 120 gives 20.
    return TableTemplates::Waste(StackLayout::StackSpacing(configuration_, TableEnvironment::IsPortrait()) / 6,
                                 DealThree());
}

void SessionViews::UpdateStacksSpacing() {
    if (!layout_) return;
    layout_->UpdateStacksSpacing(configuration_, TableEnvironment::IsPortrait(), LeftHand(), DealThree());
    // The waste template is derived from the pitch, so it is made anew whenever the pitch may have
    // changed, before the offsets below are applied.
    if (waste_) waste_->SetTemplates(WasteTemplate());
    for (auto& [model, view] : stacks_) view->ApplyHorizontalOffsets();
}

void SessionViews::OnOrientationChanged() {
    for (auto* v : tableau_) v->CondenseStack(0, false);
    for (auto* v : foundations_) v->CondenseStack(0, false);
    if (waste_) waste_->CondenseStack(0, false);
    UpdateStacksSpacing();
}

void SessionViews::SlideToFan(float seconds, bool pitchChanged) {
    for (StackScript* column : tableau_) {
        column->stackConfiguration = configuration_;
        column->SlideStackOffsets(seconds);
    }
    // A new fan can leave the column pitch as it was; then the slide above is enough and the
    // layout is not touched.
    if (pitchChanged) UpdateStacksSpacing();
}

void SessionViews::DealCards(const std::function<void(CardScript&)>& record) {
    auto created = [this, &record](CardScript& card) {
        // Filed before record runs, so a recorder can already look the card up.
        cards_[card.Card().Id()] = &card;
        record(card);
    };
    waste_->AddCards(created, nullptr);
    for (auto* f : foundations_) f->AddCards(created, nullptr);
    // Only the columns are given the fan; the waste and the foundations get null.
    for (auto* t : tableau_) t->AddCards(created, &configuration_);
}

void SessionViews::HideMarks() {
    for (auto& [model, view] : stacks_)
        if (view->Slot()) view->Slot()->SetEnabled(false);
    // This lasts only until the next UpdateWasteSprite, which decides the mark's visibility
    // afresh.
    if (layout_ && layout_->wasteSprite) layout_->wasteSprite->SetEnabled(false);
}

void SessionViews::SwitchTouchAreas(bool enabled) {
    if (!table_) return;
    for (auto* area : table_->GetInChildren<rt::TouchArea>(true)) area->SetEnabled(enabled);
}

void SessionViews::UpdateCardBackgrounds() {
    for (auto& [id, card] : cards_) card->UpdateCardBackground();
}

CardScript* SessionViews::GetCardObject(const Card& card) const {
    // Looked up by identifier, not by address, so any Card object with the same identifier finds
    // the view. A card without one gives null.
    auto it = cards_.find(card.Id());
    return it == cards_.end() ? nullptr : it->second;
}

StackScript* SessionViews::GetStackObject(const Stack& stack) const {
    auto it = stacks_.find(&stack);
    return it == stacks_.end() ? nullptr : it->second;
}

std::vector<StackScript*> SessionViews::Candidates() const {
    std::vector<StackScript*> out(foundations_.begin(), foundations_.end());
    out.insert(out.end(), tableau_.begin(), tableau_.end());
    // Null before Build and after Clear, so the list is meant for a table with a game on it.
    out.push_back(waste_);
    return out;
}

std::vector<rt::SceneObject*> SessionViews::CardsForWin() const {
    std::vector<rt::SceneObject*> views;
    if (!game_) return views;
    // Goes layer by layer across the foundations, from index 12, the thirteenth card, down to 0.
    // In a full set the first views are the top card of each foundation; a foundation holding five
    // cards joins in at level 4.
    for (int level = 12; level >= 0; --level)
        for (auto& foundation : game_->Foundations)
            if (level < static_cast<int>(foundation->FaceUp.size()))
                if (CardScript* view = GetCardObject(foundation->FaceUp[level])) views.push_back(&view->Owner());
    // The cards not on a foundation follow in identifier order. The search keeps a card already
    // listed from appearing twice.
    for (auto& [id, card] : cards_)
        if (std::find(views.begin(), views.end(), &card->Owner()) == views.end()) views.push_back(&card->Owner());
    return views;
}

void SessionViews::DestroyLayout() {
    if (layout_) layout_->Owner().Destroy();
    layout_ = nullptr;
}

}  // namespace solitaire
