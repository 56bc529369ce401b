#pragma once
#include <string>

namespace solitaire::rt {
class FrameLoop;
class Scene;
class SceneObject;
}  // namespace solitaire::rt

namespace solitaire::screens {

class NavigationScreen;
class ScreenManager;
class UIScreenFactory;

// The interface root of the game, built the way the screens expect it:
//   "UI Panel"         (interface layer) Canvas, FlipCanvasScaler, TouchReceiver
//     "Screen Manager" ScreenManager
//     "Navigation"     NavigationScreen, stretched over the panel; screens are created here
//     "UI Blocker"     shown while the navigation blocks input
struct UIPanel {
    static constexpr const char* Name = "UI Panel";

    struct Parts {
        rt::SceneObject* panel = nullptr;
        NavigationScreen* navigation = nullptr;
        ScreenManager* screenManager = nullptr;
    };

    // loop: the frame loop whose pauses the screen manager follows (optional).
    static Parts Create(rt::Scene& scene, rt::FrameLoop* loop = nullptr, UIScreenFactory* factory = nullptr);
    // The navigation under the scene's "UI Panel", or null.
    static NavigationScreen* FindNavigation(rt::Scene& scene);
};

}  // namespace solitaire::screens
