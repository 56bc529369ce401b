#pragma once
#include "platform/runtime/SceneObject.h"

namespace solitaire {

// Depth control shared by card views and elements: lower depth is nearer the viewer, so the
// front depth lifts an object above every card lying at depth 0.
namespace Fly {
void BringToFront(rt::SceneObject& object, float extraValue = 0, float bringToFrontZ = -500.0f);
void SendToBack(rt::SceneObject& object);
}  // namespace Fly

// The base of card views and elements: the depth each is brought to the front at.
class FlyScript : public rt::Component {
public:
    float BringToFrontZ = -500.0f;
};

}  // namespace solitaire
