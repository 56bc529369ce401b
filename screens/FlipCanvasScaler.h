#pragma once
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::screens {

// Picks the interface's reference resolution for a phone, a tablet in portrait and a tablet in
// landscape; sits on the canvas and follows the screen manager's events.
class FlipCanvasScaler : public rt::Component {
public:
    rt::Vec2 phoneReferenceResolution{1080, 1920};
    rt::Vec2 tabletPortraitReferenceResolution{1536, 2048};
    rt::Vec2 tabletLandscapeReferenceResolution{2048, 1536};

    // The resolution for the screen now (a phone when there is no screen manager).
    rt::Vec2 ChooseReferenceResolution() const;
    void Apply();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Subscription<> orientation_, resolution_;
};

}  // namespace solitaire::screens
