/*
 * Changes only an object's local depth, keeping x and y: bringToFrontZ plus extraValue in front, 0
 * at the back.
 */
#include "table/FlyScript.h"

namespace solitaire::Fly {

void BringToFront(rt::SceneObject& object, float extraValue, float bringToFrontZ) {
    rt::Vec3 p = object.LocalPosition();
    object.SetLocalPosition({p.x, p.y, bringToFrontZ + extraValue});
}

void SendToBack(rt::SceneObject& object) {
    rt::Vec3 p = object.LocalPosition();
    object.SetLocalPosition({p.x, p.y, 0});
}

}  // namespace solitaire::Fly
