/*
 * Tests world points against the area's box in its owner's local space, edges included, and drops
 * the press on disable.
 */
#include "platform/runtime/TouchArea.h"

#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace solitaire::rt {

bool TouchArea::ContainsWorld(Vec2 world) const {
    Vec2 local;
    if (!Owner().InverseTransformPoint(world, local)) return false;
    return std::fabs(local.x - center.x) <= size.x / 2 && std::fabs(local.y - center.y) <= size.y / 2;
}

void TouchArea::OnDisable() { pressed_ = false; }

}  // namespace solitaire::rt
