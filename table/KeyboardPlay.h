#pragma once
// Keyboard play: a selection moved over the piles with the arrow keys, Enter or Space to pick a
// card (or a run from a column) up and to drop it, D to draw, U or Ctrl+Z to undo, R, Ctrl+Y or
// Ctrl+Shift+Z to redo, H for a hint, N for a new game. It reaches the game only through the
// session's own tap and drop operations, so a key does exactly what the matching touch does.
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"

#include <functional>
#include <optional>
#include <vector>

namespace solitaire {

class ITablePlay;
class StackScript;

struct KeyboardPlayHooks {
    std::function<ITablePlay*()> session;  // the running session, or null
    std::function<bool()> tableCovered;                // a popup or screen is in front of the table
    std::function<void()> newGame;                     // opens the new-game dialog
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> hint;
};

class KeyboardPlay : public rt::Component {
public:
    enum class Pile { Stock, Waste, Foundation, Column };
    // The selected pile; for a column, `depth` counts face-up cards down from its top card.
    struct Place {
        Pile pile = Pile::Column;
        int index = 0;
        int depth = 0;
        bool operator==(const Place&) const = default;
    };

    KeyboardPlayHooks hooks;

    // One typed key (Scene::OnTypedKey); ignored while the table is covered or input is held.
    void Key(char key);
    const Place& Selected() const { return selected_; }
    // Puts the selection on a place, as the arrow keys would have.
    void Select(const Place& place) { selected_ = place; }
    bool Holding() const { return held_.has_value(); }
    // The selection is drawn from a key of keyboard play until the next touch or mouse move.
    bool Shown() const { return shown_; }
    // The world rectangle of the selection frame (centre and size), for tests and drawing.
    struct Frame {
        float x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<Frame> SelectionFrame() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate(double dt) override;

private:
    bool Blocked(const ITablePlay* session) const;
    void Move(int dx, int dy, ITablePlay& session);
    std::vector<Place> TopRow(ITablePlay& session) const;
    float AnchorX(const Place& place, ITablePlay& session) const;
    void Activate(ITablePlay& session);
    void Draw(ITablePlay& session);
    void Drop(ITablePlay& session);
    void Release();  // puts a held card back where it lies
    void PointerActivity();
    StackScript* StackOf(const Place& place, ITablePlay& session) const;
    rt::SceneObject* CardAt(const Place& place, ITablePlay& session) const;
    std::optional<Frame> FrameOf(const Place& place, bool run) const;
    void Redraw();
    void ClampDepth(ITablePlay& session);
    rt::SceneObject& FrameObject(rt::ObjectRef& ref, const char* name);

    Place selected_{};
    std::optional<Place> held_;
    rt::ObjectRef heldElement_;
    const ITablePlay* heldIn_ = nullptr;
    bool shown_ = false;
    rt::ObjectRef selectionFrame_;
    rt::ObjectRef heldFrame_;
    Subscription<char> keys_;
    Subscription<> pointer_;
};

}  // namespace solitaire
