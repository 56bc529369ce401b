#pragma once
#include "screens/UIScreen.h"
#include "screens/UIScreenFactory.h"

namespace solitaire::ui {
class Button;
}

namespace solitaire::platform {
class ScrollView;
}

namespace solitaire::screens {

// The rules page: the game's rules on a page that scrolls by dragging, and an OK button that
// closes it. The back key does nothing here, as on every screen without its own back action.
class TutorialScript : public screens::UIScreen<screens::EmptyIntent> {
public:
    static constexpr float ReadingWidth = 480;  // the text column, in both orientations

    ui::Button* okButton = nullptr;
    platform::ScrollView* page = nullptr;

    void OnOkClick() { Close(); }

    static void BuildTemplate(rt::SceneObject& root);
};

}  // namespace solitaire::screens
