/*
 * Builds the templates that tell a stack view how far each card lies from the one before. Tableau
 * and Foundation depend on nothing and are shared constants, while Waste is built anew on each
 * call, since its offsets follow the pitch and draw mode.
 */
#include "table/TableTemplates.h"

#include "table/TableMetrics.h"
#include "sprites/SpriteNames.h"

namespace solitaire::TableTemplates {
namespace {

ElementTemplate Element(const char* id, rt::Vec3 nextOffset) {
    ElementTemplate t;
    t.id = id;
    t.nextOffset = nextOffset;
    t.bringToFrontZ = TableMetrics::BringToFrontZ;
    return t;
}

}  // namespace

const StackViewTemplate& Tableau() {
    // ColumnHeight counts this same step for face-down cards, so the two must change together or
    // the fitted height goes wrong.
    static const StackViewTemplate t{Element("regular", {0, -TableMetrics::FaceDownStep, 0}),
                                     Element("single", {0, -0.3f, 0}), Element("flipped", {0, -0.3f, 0}),
                                     Element("condensed", {0, -0.3f, 0}), SpriteNames::Slot};
    return t;
}

StackViewTemplate Waste(float pitch, bool dealThree) {
    StackViewTemplate t{Element("regular", {0, 0, 0}), Element("single", {0, 0, 0}),
                        Element("flipped", {TableMetrics::DrawThreeFanStep, 0, 0}), Element("condensed", {0, 0, 0}), ""};
    // All four hand and orientation places are filled at once, so a turn or a change of hand needs
    // no new template.
    for (bool leftHand : {false, true})
        for (bool portrait : {true, false}) {
            const rt::Vec2 place = TableMetrics::Arrange(portrait, leftHand, dealThree, pitch).wasteCards;
            const int i = ElementTemplate::Place(leftHand, portrait);
            // In right-handed portrait at pitch 1.055, draw-three starts at -1.975, and two steps
            // of 0.46 bring the third card to -1.055, one pitch from the stock.
            for (ElementTemplate* faceUp : {&t.singleFlippedElement, &t.flippedElement, &t.condensedFlippedElement}) {
                faceUp->horizontalOffset[i] = place.x;
                faceUp->verticalOffset[i] = place.y;
            }
        }
    return t;
}

const StackViewTemplate& Foundation() {
    static const StackViewTemplate t{Element("regular", {0, 0, 0}), Element("single", {0, 0, 0}),
                                     Element("flipped", {0, 0, 0}), Element("condensed", {0, 0, 0}), SpriteNames::Slot,
                                     true};
    return t;
}

}  // namespace solitaire::TableTemplates
