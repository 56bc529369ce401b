/*
 * Plays the table from typed keys, with a selected place, an optional held place and a frame drawn
 * round each. Key moves the selection or acts on it, and the session carries out the draws and
 * moves, so the game's rules stay there. Places are a pile, an index and a depth counted from the
 * column's top card; they are looked up in the model again at each use and never store a card.
 * That is why depths are clamped after changes and a hold is dropped before the piles shift.
 * Redraw runs after each handled key and on every late update.
 */
#include "table/KeyboardPlay.h"

#include "engine/Solitaire.h"
#include "platform/runtime/Drawables.h"
#include "platform/runtime/Scene.h"
#include "table/CardScript.h"
#include "table/SessionViews.h"
#include "table/StackScript.h"
#include "table/TablePlay.h"
#include "table/TableMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace solitaire {

namespace {

// The top row as the keys walk it, then the seven columns under it.
constexpr int TopRowSize = 6;  // stock, waste, four foundations
constexpr int ColumnCount = 7;
constexpr float FrameMargin = 0.06f;     // around a card, in card widths
constexpr float FrameThickness = 0.05f;
constexpr float LiftHeight = 0.12f;      // a held card stands out of its pile by this much
constexpr float FrameDepth = -950.0f;    // in front of every card, even a flying one

// Entries 2 to 5 are foundations 0 to 3.
KeyboardPlay::Place TopPlace(int i) {
    if (i == 0) return {KeyboardPlay::Pile::Stock, 0, 0};
    if (i == 1) return {KeyboardPlay::Pile::Waste, 0, 0};
    return {KeyboardPlay::Pile::Foundation, i - 2, 0};
}

// Four thin rectangles make the frame: it marks a card without hiding it.
void ShapeFrame(rt::SceneObject& frame, float w, float h, rt::Color color) {
    // The first call creates the four bars; later calls find them here and only reshape them, so
    // redrawing every frame adds no objects.
    auto bars = frame.GetInChildren<rt::SpriteRenderer>(true);
    // Each row is x, y, width, height. The horizontal bars are one thickness longer than w, which
    // fills the corners where they meet the vertical ones.
    const std::array<std::array<float, 4>, 4> shapes{{{0, h / 2, w + FrameThickness, FrameThickness},
                                                      {0, -h / 2, w + FrameThickness, FrameThickness},
                                                      {-w / 2, 0, FrameThickness, h},
                                                      {w / 2, 0, FrameThickness, h}}};
    for (size_t i = 0; i < shapes.size(); ++i) {
        rt::SpriteRenderer* bar = i < bars.size() ? bars[i] : nullptr;
        if (!bar) {
            rt::SceneObject& child = frame.CreateChild("Bar");
            bar = &child.Add<rt::SpriteRenderer>();
        }
        bar->Owner().SetLocalPosition({shapes[i][0], shapes[i][1], 0});
        bar->size = {shapes[i][2], shapes[i][3]};
        bar->color = color;
    }
}

bool FaceUp(const Solitaire& game, const Card& card) {
    if (game.Waste->FaceUpContains(card)) return true;
    for (const auto& pile : game.Foundations)
        if (pile->FaceUpContains(card)) return true;
    for (const auto& pile : game.Tableau)
        if (pile->FaceUpContains(card)) return true;
    return false;
}

}  // namespace

void KeyboardPlay::OnEnable() {
    keys_ = Subscription<char>(GetScene().OnTypedKey, [this](char key) { Key(key); });
    pointer_ = Subscription<>(GetScene().OnPointerActivity, [this] { PointerActivity(); });
}

void KeyboardPlay::OnDisable() {
    keys_ = {};
    pointer_ = {};
}

// The hand is on the mouse or the screen now: the frame and a card lifted by key leave the
// table until the next key.
void KeyboardPlay::PointerActivity() {
    if (!shown_ && !held_) return;
    Release();
    shown_ = false;
    Redraw();
}

// Cards may still be flying, so the frames are placed anew each frame to follow them.
void KeyboardPlay::LateUpdate(double) { Redraw(); }

// True when keys must not act on the table. An unset tableCovered hook counts as not covered.
bool KeyboardPlay::Blocked(const ITablePlay* session) const {
    if (!session || !session->Model() || !session->TakesCards()) return true;
    return hooks.tableCovered && hooks.tableCovered();
}

void KeyboardPlay::Key(char key) {
    ITablePlay* session = hooks.session ? hooks.session() : nullptr;
    // Comes before the Blocked check so that a stale hold goes even when the key itself is
    // ignored. heldIn_ is only compared here, never used to reach the old session.
    if (held_ && session != heldIn_) held_.reset(), heldElement_ = {};  // a new deal took the card away
    if (Blocked(session)) return;
    // Set before the switch, so even a key with no action brings the frame up.
    shown_ = true;
    // Play by pointer may have shortened the selected column since the last key.
    ClampDepth(*session);
    switch (key) {
        case rt::Keys::Left: Move(-1, 0, *session); break;
        case rt::Keys::Right: Move(1, 0, *session); break;
        case rt::Keys::Up: Move(0, -1, *session); break;
        case rt::Keys::Down: Move(0, 1, *session); break;
        case '\n':
        case ' ': Activate(*session); break;
        case 'd':
            // held_ names a place, not a card, so after a draw, undo, redo or new deal it could
            // mean another card. Those keys therefore put the held card back first; a hint leaves
            // it lifted.
            Release();
            Draw(*session);
            break;
        case 'u':
        case rt::Keys::Undo:
            Release();
            if (hooks.undo) hooks.undo();
            break;
        case 'r':
        case rt::Keys::Redo:
            Release();
            if (hooks.redo) hooks.redo();
            break;
        case 'h':
            if (hooks.hint) hooks.hint();
            break;
        case 'n':
            Release();
            if (hooks.newGame) hooks.newGame();
            break;
        default: return;
    }
    // The session is asked for again because the action may have replaced it, so the earlier
    // pointer must not be used here.
    if (ITablePlay* now = hooks.session ? hooks.session() : nullptr; now && now->Model()) ClampDepth(*now);
    Redraw();
}

std::vector<KeyboardPlay::Place> KeyboardPlay::TopRow(ITablePlay& session) const {
    // Left to right as the table shows them, whichever side the stock is on.
    std::vector<Place> row;
    for (int i = 0; i < TopRowSize; ++i) row.push_back(TopPlace(i));
    // The sort is stable, so places with equal x keep the order stock, waste, foundations.
    std::stable_sort(row.begin(), row.end(), [&](const Place& l, const Place& r) {
        return AnchorX(l, session) < AnchorX(r, session);
    });
    return row;
}

// Gives the x by which places are ordered and matched. Stock and waste share one stack view, so
// the card's own position is what tells them apart; a column uses its stack's position.
float KeyboardPlay::AnchorX(const Place& place, ITablePlay& session) const {
    const SessionViews& views = session.Views();
    if (place.pile == Pile::Waste && !CardAt(place, session) && views.WasteStack()) {
        // An empty waste: its place beside the stock, towards the middle of the table.
        const float stock = views.WasteStack()->Owner().Position().x;
        const auto& columns = views.TableauStacks();
        const float step = columns.size() > 1
                               ? std::abs(columns[1]->Owner().Position().x - columns[0]->Owner().Position().x)
                               : TableMetrics::CardWidth;
        // x 0 counts as the middle: with a step of 1, a stock at x 3 puts the empty waste at 2,
        // and a stock at -3 puts it at -2.
        return stock > 0 ? stock - step : stock + step;
    }
    rt::SceneObject* card = place.pile == Pile::Column ? nullptr : CardAt(place, session);
    StackScript* stack = StackOf(place, session);
    rt::SceneObject* anchor = card ? card : (stack ? &stack->Owner() : nullptr);
    return anchor ? anchor->Position().x : 0;
}

// Handles one direction at a time: dx wins if it is not 0. Left and right stay within the row or
// the columns, while up and down cross between them by the nearest x.
void KeyboardPlay::Move(int dx, int dy, ITablePlay& session) {
    const bool top = selected_.pile != Pile::Column;
    std::vector<Place> row = TopRow(session);
    auto nearest = [&](float x, bool inTopRow) {
        Place best{};
        float bestDistance = 0;
        for (int i = 0; i < (inTopRow ? TopRowSize : ColumnCount); ++i) {
            Place p = inTopRow ? row[size_t(i)] : Place{Pile::Column, i, 0};
            float d = std::abs(AnchorX(p, session) - x);
            // The first candidate seeds the result and only a strictly smaller distance replaces
            // it, so a tie goes to the earlier place.
            if (i == 0 || d < bestDistance) best = p, bestDistance = d;
        }
        return best;
    };
    if (dx != 0) {
        if (top) {
            int at = int(std::find(row.begin(), row.end(), selected_) - row.begin());
            selected_ = row[size_t((at + dx + TopRowSize) % TopRowSize)];  // wraps round the row
        } else {
            // Adding the count before the remainder keeps it from going negative: left from column
            // 0 gives (0 - 1 + 7) % 7 = 6. The depth starts again at the top card.
            selected_ = {Pile::Column, (selected_.index + dx + ColumnCount) % ColumnCount, 0};
        }
        return;
    }
    if (top) {  // down from the top row: the column under it
        if (dy > 0) selected_ = nearest(AnchorX(selected_, session), false);
        return;
    }
    // Within a column, up walks down the run to deeper face-up cards, then on to the top row.
    const int faceUp = int(session.Model()->Tableau[size_t(selected_.index)]->FaceUp.size());
    // With three face-up cards, up goes through depths 0, 1 and 2, and the next press leaves for
    // the top row. With none, the first press leaves at once.
    if (dy < 0) {
        if (selected_.depth + 1 < faceUp) ++selected_.depth;
        else selected_ = nearest(AnchorX(selected_, session), true);
        return;
    }
    // Down comes back towards the top card and stops there.
    if (selected_.depth > 0) --selected_.depth;
}

void KeyboardPlay::ClampDepth(ITablePlay& session) {
    if (selected_.pile != Pile::Column) return;
    const int faceUp = int(session.Model()->Tableau[size_t(selected_.index)]->FaceUp.size());
    // Depth 4 in a column with two face-up cards becomes 1. The inner max keeps the upper bound at
    // 0 for a column with none, because std::clamp needs its bounds in order.
    selected_.depth = std::clamp(selected_.depth, 0, std::max(faceUp - 1, 0));
}

StackScript* KeyboardPlay::StackOf(const Place& place, ITablePlay& session) const {
    const SessionViews& views = session.Views();
    auto at = [&](const std::vector<StackScript*>& piles) {
        // An index past the views in the list gives null, which callers take as no pile.
        return size_t(place.index) < piles.size() ? piles[size_t(place.index)] : nullptr;
    };
    switch (place.pile) {
        case Pile::Stock:
        case Pile::Waste: return views.WasteStack();
        case Pile::Foundation: return at(views.FoundationStacks());
        case Pile::Column: return at(views.TableauStacks());
    }
    return nullptr;
}

// Finds the view of the card at a place, or null if the pile is empty or the card has no view. The
// session must have a model.
rt::SceneObject* KeyboardPlay::CardAt(const Place& place, ITablePlay& session) const {
    const Solitaire& game = *session.Model();
    const Card* card = nullptr;
    switch (place.pile) {
        case Pile::Stock:
            // The stock is the face-down part of the waste pile.
            if (!game.Waste->FaceDown.empty()) card = &game.Waste->FaceDown.back();
            break;
        case Pile::Waste:
            if (!game.Waste->FaceUp.empty()) card = &game.Waste->FaceUp.back();
            break;
        case Pile::Foundation: {
            const Stack& s = *game.Foundations[size_t(place.index)];
            if (!s.FaceUp.empty()) card = &s.FaceUp.back();
            break;
        }
        case Pile::Column: {
            const Stack& s = *game.Tableau[size_t(place.index)];
            // Depth counts back from the end of the list: with four face-up cards, depth 1 is
            // index 2. Below 0, the top face-down card stands in, so a column without face-up
            // cards can still be framed.
            const int i = int(s.FaceUp.size()) - 1 - place.depth;
            if (i >= 0) card = &s.FaceUp[size_t(i)];
            else if (!s.FaceDown.empty()) card = &s.FaceDown.back();
            break;
        }
    }
    CardScript* view = card ? session.Views().GetCardObject(*card) : nullptr;
    return view ? &view->Owner() : nullptr;
}

// The first press takes the selected card and the second drops it. The held check comes first, so
// a press on the stock while holding is a drop and not a draw.
void KeyboardPlay::Activate(ITablePlay& session) {
    if (held_) {
        Drop(session);
        return;
    }
    if (selected_.pile == Pile::Stock) {
        Draw(session);
        return;
    }
    rt::SceneObject* cardObject = CardAt(selected_, session);
    CardScript* view = cardObject ? cardObject->Get<CardScript>() : nullptr;
    if (!view) return;
    if (!FaceUp(*session.Model(), view->Card())) return;  // a face-down card cannot be taken
    held_ = selected_;
    heldIn_ = &session;
    if (rt::SceneObject* element = view->Element()) {
        rt::Vec3 p = element->LocalPosition();
        // Lifting the element rather than the card raises the cards lying on it too.
        element->SetLocalPosition({p.x, p.y + LiftHeight, p.z});
        heldElement_ = element->Ref();
    }
}

void KeyboardPlay::Drop(ITablePlay& session) {
    // Copied because held_ is reset below, before the session is called, so nothing counts as held
    // while the move runs.
    const Place from = *held_;
    rt::SceneObject* cardObject = CardAt(from, session);
    CardScript* view = cardObject ? cardObject->Get<CardScript>() : nullptr;
    StackScript* target = StackOf(selected_, session);
    // Compares stack views, so taking the waste card and dropping it on the stock also counts as
    // the same pile.
    const bool samePile = StackOf(from, session) == target;
    held_.reset();
    heldElement_ = {};
    if (!view || !target) return;
    if (samePile) {  // dropped where it was taken from: put back without a word
        // An element rests at x 0, y 0 under its parent; its depth is left alone.
        if (rt::SceneObject* element = view->Element()) element->SetLocalPosition({0, 0, element->LocalPosition().z});
        return;
    }
    // As a drag released over that pile: a legal move is made, anything else slides back.
    session.MoveCardToStack(*view, *target);
    // Selects the column's top card, whether or not the move was made.
    if (selected_.pile == Pile::Column) selected_.depth = 0;
}

// Puts the lifted element down and forgets the hold. Callers need not check first: with nothing
// held, or the element destroyed, the ref gives null and no card moves.
void KeyboardPlay::Release() {
    if (rt::SceneObject* element = heldElement_.Get()) element->SetLocalPosition({0, 0, element->LocalPosition().z});
    held_.reset();
    heldElement_ = {};
}

void KeyboardPlay::Draw(ITablePlay& session) {
    // The same as a tap on the stock: its top card deals, an empty stock turns the waste over.
    if (rt::SceneObject* top = CardAt({Pile::Stock, 0, 0}, session))
        session.OnCardClicked(*top, 1);
    else if (session.Views().WasteStack())
        session.OnStackClicked(session.Views().WasteStack()->Owner());
}

std::optional<KeyboardPlay::Frame> KeyboardPlay::FrameOf(const Place& place, bool run) const {
    ITablePlay* session = hooks.session ? hooks.session() : nullptr;
    if (!session || !session->Model()) return std::nullopt;
    rt::SceneObject* card = CardAt(place, *session);
    rt::SceneObject* anchor = card ? card : (StackOf(place, *session) ? &StackOf(place, *session)->Owner() : nullptr);
    if (!anchor) return std::nullopt;
    const float w = TableMetrics::CardWidth * (1 + 2 * FrameMargin);
    // The vertical margin is also measured in card widths, so the gap is the same on all four
    // sides: 0.06 of a width.
    const float h = TableMetrics::CardHeight + 2 * FrameMargin * TableMetrics::CardWidth;
    rt::Vec2 a = anchor->Position().XY();
    // The anchor here is the shared stack view, which stands at the stock, so x is shifted to the
    // empty waste's own place.
    if (place.pile == Pile::Waste && !card) a.x = AnchorX(place, *session);
    Frame f{a.x, a.y, w, h};
    if (run && card && place.pile == Pile::Column && place.depth > 0) {
        // A run reaches from the held card to the column's top card.
        rt::SceneObject* topCard = CardAt({Pile::Column, place.index, 0}, *session);
        if (topCard) {
            rt::Vec2 b = topCard->Position().XY();
            // With centres at y 1 and -1 and h 1.5, the span is -1.75 to 1.75, giving one frame
            // centred at 0 and 3.5 high.
            const float lo = std::min(a.y, b.y) - h / 2, hi = std::max(a.y, b.y) + h / 2;
            f.y = (lo + hi) / 2;
            f.h = hi - lo;
        }
    }
    return f;
}

std::optional<KeyboardPlay::Frame> KeyboardPlay::SelectionFrame() const {
    if (!shown_) return std::nullopt;
    return FrameOf(selected_, false);
}

// Creates the frame object on first use, and again if the earlier one was destroyed.
rt::SceneObject& KeyboardPlay::FrameObject(rt::ObjectRef& ref, const char* name) {
    if (rt::SceneObject* o = ref.Get()) return *o;
    rt::SceneObject& o = Owner().CreateChild(name);
    ref = o.Ref();
    return o;
}

void KeyboardPlay::Redraw() {
    rt::SceneObject& selection = FrameObject(selectionFrame_, "Keyboard selection");
    rt::SceneObject& held = FrameObject(heldFrame_, "Keyboard held cards");
    ITablePlay* session = hooks.session ? hooks.session() : nullptr;
    // While the table is blocked both frames are hidden, but the selection and the hold are kept
    // and show again afterwards.
    const bool live = shown_ && session && !Blocked(session);
    std::optional<Frame> s = live ? FrameOf(selected_, false) : std::nullopt;
    std::optional<Frame> h = live && held_ && session == heldIn_ ? FrameOf(*held_, true) : std::nullopt;
    selection.SetActive(s.has_value());
    held.SetActive(h.has_value());
    if (s) {
        selection.SetPosition({s->x, s->y, FrameDepth});
        ShapeFrame(selection, s->w, s->h, rt::Color::Rgba8(255, 214, 0));
    }
    if (h) {
        // One step further from the viewer and 0.1 larger, so both frames can be seen when they
        // surround the same card.
        held.SetPosition({h->x, h->y, FrameDepth + 1});
        ShapeFrame(held, h->w + 0.1f, h->h + 0.1f, rt::Color::Rgba8(0, 200, 255));
    }
}

}  // namespace solitaire
