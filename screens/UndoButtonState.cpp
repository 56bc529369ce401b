#include "screens/UndoButtonState.h"

#include "persistence/Preferences.h"
#include "platform/ui/Graphic.h"

namespace solitaire::screens {

void UndoButtonState::Apply() {
    const bool allowed = Preferences::Instance().AllowUndo();
    if (label) label->Renderer().color = allowed ? enabledTextColour : disabledTextColour;
    if (icon) icon->SetSprite(allowed ? enabledSprite : disabledSprite);
}

void UndoButtonState::OnEnable() {
    Apply();
    // The setting can change while the button is shown (the settings screen lies over the table).
    allowUndoChanged_ = Subscription<>(Preferences::Instance().AllowUndoChanged, [this] { Apply(); });
}

void UndoButtonState::OnDisable() { allowUndoChanged_ = Subscription<>(); }

}  // namespace solitaire::screens
