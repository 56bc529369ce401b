#pragma once
#include "engine/FinishedGame.h"

#include <memory>
#include <string>

namespace solitaire {

// What the session needs of the toolbar around the table (the game screen's controller).
class ISessionToolbar {
public:
    virtual ~ISessionToolbar() = default;
    virtual void SetTextNoMoreMovesActive(bool active) = 0;
    virtual void ShowDailyStats() = 0;
    virtual void HideDailyStats() = 0;
    virtual void SetScoreText(const std::string& text) = 0;
    virtual void SetTimeText(const std::string& text) = 0;
    virtual void SetMovesText(const std::string& text) = 0;
    virtual void SetAutocompleteButtonEnabled(bool enabled) = 0;
    virtual void SetBottomButtonsEnabled(bool enabled) = 0;
    virtual void AttractAttentionToHint() = 0;
    virtual void ShowWinScreen(std::shared_ptr<Entities::Game> game) = 0;
    // The no-more-moves notice for a game the solver proved lost: its own text and, when
    // `undoOffered`, the button that takes the game back to the last position that could be won.
    virtual void ShowLostNotice(bool undoOffered) = 0;
    // The same notice before the first move: the deal itself cannot be won, and a new deal is
    // offered instead of an undo.
    virtual void ShowLostDealNotice() = 0;
    virtual void HideLostNotice() = 0;
};

}  // namespace solitaire
