#include "table/TableScript.h"

#include "table/SpriteNames.h"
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
    for (int i = 0; i < 7; ++i) {
        table.tableau[i] = &root.CreateChild("Tableau anchor " + std::to_string(i));
        table.tableau[i]->SetLocalPosition({0, TableMetrics::TableauRowY, 0});
    }
    // Drawn behind the stock's cards: the waste view hangs under the anchor.
    auto& sprite = table.waste->Add<rt::SpriteRenderer>();
    sprite.size = {TableMetrics::CardWidth, TableMetrics::CardHeight};
    sprite.sprite = SpriteNames::Recycle;
    sprite.SetEnabled(false);
    table.wasteSprite = &sprite;
    return table;
}

void TableScript::UpdateStacksSpacing(const StackConfiguration& configuration, bool portrait, bool leftHand) {
    auto places = StackLayout::ColumnPlaces(StackLayout::StackSpacing(configuration, portrait), leftHand);
    for (int i = 0; i < 7; ++i) tableau[i]->SetLocalPosition({places.tableau[i], TableMetrics::TableauRowY, 0});
    waste->SetLocalPosition({places.waste, 0, 0});
    for (int k = 0; k < 4; ++k) foundations[k]->SetLocalPosition({places.foundations[k], 0, 0});
}

}  // namespace solitaire
