#include "table/TableTemplates.h"

#include "table/TableMetrics.h"
#include "table/SpriteNames.h"

namespace solitaire::TableTemplates {
namespace {

ElementTemplate Element(const char* id, rt::Vec3 nextOffset, std::array<float, 4> offsets = {0, 0, 0, 0}) {
    ElementTemplate t;
    t.id = id;
    t.nextOffset = nextOffset;
    t.horizontalOffset = offsets;
    t.bringToFrontZ = TableMetrics::BringToFrontZ;
    return t;
}

// The gap between neighbouring columns in each orientation.
float Gap(bool portrait) {
    return StackLayout::StackSpacing(TableMetrics::TableauConfiguration(), portrait) / 6.0f;
}

}  // namespace

const StackViewTemplate& Tableau() {
    static const StackViewTemplate t{Element("regular", {0, -TableMetrics::FaceDownStep, 0}),
                                     Element("single", {0, -0.3f, 0}), Element("flipped", {0, -0.3f, 0}),
                                     Element("condensed", {0, -0.3f, 0}), SpriteNames::Slot};
    return t;
}

const StackViewTemplate& Waste() {
    // Right-handed the face-up cards lie left of the stock, left-handed right of it; the
    // draw-three pile starts one fan further out so that its top card lies next to the stock.
    const float p = Gap(true), l = Gap(false), f = 2 * TableMetrics::DrawThreeFanStep;
    static const StackViewTemplate t{
        Element("regular", {0, 0, 0}), Element("single", {0, 0, 0}, {-p, -l, p, l}),
        Element("flipped", {TableMetrics::DrawThreeFanStep, 0, 0}, {-p - f, -l - f, p, l}),
        Element("condensed", {0, 0, 0}, {-p - f, -l - f, p, l}), ""};
    return t;
}

const StackViewTemplate& Foundation() {
    static const StackViewTemplate t{Element("regular", {0, 0, 0}), Element("single", {0, 0, 0}),
                                     Element("flipped", {0, 0, 0}), Element("condensed", {0, 0, 0}), SpriteNames::Slot,
                                     true};
    return t;
}

}  // namespace solitaire::TableTemplates
