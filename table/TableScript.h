#pragma once
#include "platform/runtime/Drawables.h"
#include "platform/runtime/SceneObject.h"
#include "table/StackLayout.h"

#include <array>

namespace solitaire {

// The table layout: anchors of the four foundations, the seven columns and the combined stock
// and waste, and the image on the empty stock place. One layout for each hand; the stack views
// hang under the anchors and move to a new layout when the hand changes.
class TableScript : public rt::Component {
public:
    std::array<rt::SceneObject*, 4> foundations{};
    std::array<rt::SceneObject*, 7> tableau{};
    rt::SceneObject* waste = nullptr;
    rt::SpriteRenderer* wasteSprite = nullptr;
    bool leftHanded = false;

    // Builds a layout (the template for one hand) under `parent`.
    static TableScript& Instantiate(rt::SceneObject& parent, bool leftHand);

    // Places the anchors for the orientation's column spacing (TableMetrics::Arrange).
    void UpdateStacksSpacing(const StackConfiguration& configuration, bool portrait, bool leftHand, bool dealThree);
};

}  // namespace solitaire
