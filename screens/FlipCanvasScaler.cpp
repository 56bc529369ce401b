/*
 * Keeps the reference resolution of the canvas on the same object in step with the screen, once on
 * waking and again whenever the screen manager announces a new orientation or resolution.
 */
#include "screens/FlipCanvasScaler.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "screens/ScreenManager.h"

namespace solitaire::screens {

rt::Vec2 FlipCanvasScaler::ChooseReferenceResolution() const {
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager || !manager->IsWideScreen()) return phoneReferenceResolution;
    return manager->IsPortraitOrientation() ? tabletPortraitReferenceResolution : tabletLandscapeReferenceResolution;
}

void FlipCanvasScaler::Apply() {
    // An object without a canvas is left alone.
    if (auto* canvas = Owner().Get<ui::Canvas>()) canvas->referenceResolution = ChooseReferenceResolution();
}

void FlipCanvasScaler::Awake() {
    Apply();
    orientation_ = Subscription<>(ScreenManager::OrientationChanged, [this] { Apply(); });
    resolution_ = Subscription<>(ScreenManager::ResolutionChanged, [this] { Apply(); });
}

void FlipCanvasScaler::OnDestroy() {
    // Both handlers capture this, so they must go with the component.
    orientation_.Reset();
    resolution_.Reset();
}

}  // namespace solitaire::screens
