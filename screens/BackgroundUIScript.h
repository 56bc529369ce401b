#pragma once
#include "platform/runtime/Component.h"

#include <string>

namespace solitaire::rt {
class Scene;
class SceneObject;
}  // namespace solitaire::rt

namespace solitaire::ui {
class Label;
}

namespace solitaire::screens {

// The interface drawn on the table's background, under the cards: the daily-challenge logo,
// shown while a daily challenge is played.
class BackgroundUIScript : public rt::Component {
public:
    rt::SceneObject* dailyLogo = nullptr;
    ui::Label* dailyLogoDay = nullptr;  // the day of the month on the logo's calendar leaf

    // The logo carries the day of `playingDaily` (the "MM/dd/yy" date of the challenge).
    void ShowDailyLogo(const std::string& playingDaily);
    void HideDailyLogo();

    // A canvas of its own on `layer` (the table background's, drawn before the cards).
    static BackgroundUIScript& Create(rt::Scene& scene, int layer);

protected:
    // The logo keeps to the felt that the table leaves free: below the columns' start in
    // portrait, beside the table in landscape.
    void Update(double) override;
};

}  // namespace solitaire::screens
