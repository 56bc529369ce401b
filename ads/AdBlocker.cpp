/*
 * Puts a touch area on an overlay canvas of its own and turns a press on it into a callback. Only
 * the child area "Blocker" is switched on and off; the root stays active.
 */
#include "ads/AdBlocker.h"

#include "platform/runtime/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"

namespace solitaire::ads {

AdBlocker& AdBlocker::Create(rt::Scene& scene, std::function<void()> onPress) {
    rt::SceneObject& root = scene.CreateObject("AdBlocker", nullptr, rt::Layers::Overlay);
    root.SetLocalPosition({0, 0, Depth});
    root.Add<ui::Canvas>().matchWidthOrHeight = 0.5f;
    auto& blocker = root.Add<AdBlocker>();
    blocker.onPress_ = std::move(onPress);
    blocker.SetBlockerActive(false);
    return blocker;
}

void AdBlocker::Awake() {
    auto& area = ui::InputBlocker::Create(Owner(), "Blocker");
    // Reads onPress_ at press time, since Create assigns it only after adding the component.
    area.Touch().OnPress += [this](const rt::TouchEvent&) {
        if (onPress_) onPress_();
    };
}

void AdBlocker::SetBlockerActive(bool active) {
    if (rt::SceneObject* area = Owner().Find("Blocker")) area->SetActive(active);
}

bool AdBlocker::BlockerActive() const {
    rt::SceneObject* area = Owner().Find("Blocker");
    return area && area->ActiveSelf();
}

}  // namespace solitaire::ads
