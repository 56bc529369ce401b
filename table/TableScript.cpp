/*
 * Builds one hand's table as a root object with twelve child anchors, then places those anchors
 * for an orientation and draw mode. Instantiate has to come first, because UpdateStacksSpacing
 * uses the anchor pointers unchecked; until it runs, the anchors have not been given their places.
 */
#include "table/TableScript.h"

#include "sprites/SpriteNames.h"
#include "table/TableMetrics.h"

#include <string>

namespace solitaire {

TableScript& TableScript::Instantiate(rt::SceneObject& parent, bool leftHand) {
    rt::SceneObject& root = parent.CreateChild(leftHand ? "TableLeftHand" : "Table");
    root.SetLocalPosition({0, 0, TableMetrics::LayoutDepth});
    auto& table = root.Add<TableScript>();
    table.leftHanded = leftHand;
    for (int k = 0; k < 4; ++k) table.foundations[k] = &root.CreateChild("Foundation anchor " + std::to_string(k));
    table.waste = &root.CreateChild("Waste anchor");
    for (int i = 0; i < 7; ++i) table.tableau[i] = &root.CreateChild("Tableau anchor " + std::to_string(i));
    // Drawn behind the stock's cards: the waste view hangs under the anchor.
    auto& sprite = table.waste->Add<rt::SpriteRenderer>();
    sprite.size = {TableMetrics::CardWidth, TableMetrics::CardHeight};
    sprite.sprite = SpriteNames::Recycle;
    // Starts hidden; it shows only once something enables it through wasteSprite.
    sprite.SetEnabled(false);
    table.wasteSprite = &sprite;
    return table;
}

void TableScript::UpdateStacksSpacing(const StackConfiguration& configuration, bool portrait, bool leftHand,
                                      bool dealThree) {
    // The spacing spans the six gaps between seven columns, so 6.33 gives a pitch of 1.055, the
    // value Arrange expects.
    const float pitch = StackLayout::StackSpacing(configuration, portrait) / 6;
    const auto places = TableMetrics::Arrange(portrait, leftHand, dealThree, pitch);
    for (int i = 0; i < 7; ++i) tableau[i]->SetLocalPosition({places.tableau[i].x, places.tableau[i].y, 0});
    waste->SetLocalPosition({places.waste.x, places.waste.y, 0});
    for (int k = 0; k < 4; ++k) foundations[k]->SetLocalPosition({places.foundations[k].x, places.foundations[k].y, 0});
}

}  // namespace solitaire
