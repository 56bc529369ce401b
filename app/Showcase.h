#pragma once
#include "platform/runtime/Scene.h"
#include "platform/runtime/Tween.h"
#include "platform/sdl/Atlas.h"

#include <vector>

namespace solitaire {

namespace ui {
class Canvas;
class Label;
class Toggle;
}

// The runtime showcase screen, shown until the game's own table takes over: five cards from the
// atlas that turn over and fly across the table with tweens, a button that deals them again, a
// toggle that turns every card face up or down, and a button that opens a modal popup.
class Showcase {
public:
    Showcase(rt::Scene& scene, rt::Tweener& tweens);
    ~Showcase();

    static void AddArt(Atlas& atlas, const std::string& fontPath, const std::string& boldFontPath);

    // Builds the table and the interface and starts the first deal.
    void Build();
    // Flies the cards back to the stock and deals them out again.
    void Deal();
    void SetFacesUp(bool up);
    // Fits the table and the interface to the screen's shape; call when the screen size changes.
    void FitToScreen();

    int DealCount() const { return deals_; }
    bool FacesUp() const { return facesUp_; }

private:
    void BuildTable();
    void BuildInterface();
    void UpdateStatus();

    rt::Scene& scene_;
    rt::Tweener& tweens_;
    std::vector<rt::ObjectRef> cards_;
    rt::ObjectRef root_, ui_;
    ui::Label* status_ = nullptr;
    ui::Toggle* faceToggle_ = nullptr;
    ui::Canvas* canvas_ = nullptr;
    rt::Vec2 fittedTo_{};
    int deals_ = 0;
    bool facesUp_ = true;
};

}  // namespace solitaire
