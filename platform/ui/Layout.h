#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {

// Sizes an element asks of the layout group it is in; -1 is "not set".
class LayoutElement : public rt::Component {
public:
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    bool ignoreLayout = false;
};

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children of its element in a row or a column, from the top (column) or the
// left (row), each with its preferred size (LayoutElement, else the larger of its minimum size
// and its own size), spread across the other direction when `stretchAcross` is set.
class LayoutGroup : public rt::Component {
public:
    enum class Direction { Vertical, Horizontal };
    Direction direction = Direction::Vertical;
    Padding padding;
    float spacing = 0;
    bool stretchAcross = true;
    // Grow or shrink the element itself to hold its children (a list's content).
    bool fitContent = false;

    // Sets the children's rectangles inside an element of the given size.
    void Arrange(rt::SceneObject& element, rt::Vec2 size) const;
    // The length the children take along the direction, paddings included.
    float ContentLength(const rt::SceneObject& element) const;
};

// Places the active children in cells of one size, row by row from the top left, `columns` per
// row (0: as many as fit the width).
class GridLayout : public rt::Component {
public:
    rt::Vec2 cellSize{100, 100};
    rt::Vec2 spacing{};
    Padding padding;
    int columns = 0;
    bool fitContent = false;

    void Arrange(rt::SceneObject& element, rt::Vec2 size) const;
    int ColumnsFor(float width) const;
    float ContentHeight(const rt::SceneObject& element, float width) const;
};

// The height or width an element takes in a group: its LayoutElement's preferred value (at
// least its minimum), else its own size.
float PreferredLength(const rt::SceneObject& element, bool vertical);

}  // namespace solitaire::ui
