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
};

}  // namespace solitaire
