#pragma once
#include "platform/runtime/Component.h"

#include <functional>

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ads {

// The touch blocker: a full-screen area in front of the game and behind the advertisement,
// active while a full-screen advertisement shows, so that no touch reaches the table. A press
// on it is reported (the manager records "Ad_Blocker_Click").
class AdBlocker : public rt::Component {
public:
    static constexpr float Depth = -90;  // behind the stand-in's advertisement, in front of the rest

    // An inactive blocker on the overlay layer, as its own top-level object "AdBlocker".
    static AdBlocker& Create(rt::Scene& scene, std::function<void()> onPress);
    void SetBlockerActive(bool active);
    bool BlockerActive() const;

protected:
    void Awake() override;

private:
    std::function<void()> onPress_;
};

}  // namespace solitaire::ads
