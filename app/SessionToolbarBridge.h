/*
 * Forwards the table session's toolbar calls to the UIManager given at construction, so the
 * session depends on the abstract toolbar alone. It keeps no state, so repeated calls and call
 * order reach the UIManager just as the session made them.
 */
#pragma once
#include "screens/UIManager.h"
#include "table/SessionToolbar.h"

namespace solitaire {

// The session's toolbar calls, carried to the game screen's controller.
class SessionToolbarBridge : public ISessionToolbar {
public:
    explicit SessionToolbarBridge(screens::UIManager& ui) : ui_(ui) {}
    void SetTextNoMoreMovesActive(bool active) override { ui_.SetTextNoMoreMovesActive(active); }
    void ShowDailyStats() override { ui_.ShowDailyStats(); }
    void HideDailyStats() override { ui_.HideDailyStats(); }
    void SetScoreText(const std::string& text) override { ui_.SetScoreText(text); }
    void SetTimeText(const std::string& text) override { ui_.SetTimeText(text); }
    void SetMovesText(const std::string& text) override { ui_.SetMovesText(text); }
    void SetAutocompleteButtonEnabled(bool enabled) override { ui_.SetAutocompleteButtonEnabled(enabled); }
    void SetBottomButtonsEnabled(bool enabled) override { ui_.SetBottomButtonsEnabled(enabled); }
    void AttractAttentionToHint() override { ui_.AttractAttentionToHint(); }
    // The pointer arrives by value, so moving it hands on this call's own share and leaves the
    // caller's pointer untouched.
    void ShowWinScreen(std::shared_ptr<Entities::Game> game) override { ui_.ShowWinScreen(std::move(game)); }
    void ShowLostNotice(bool undoOffered) override { ui_.ShowLostNotice(undoOffered); }
    void ShowLostDealNotice() override { ui_.ShowLostDealNotice(); }
    void HideLostNotice() override { ui_.HideLostNotice(); }

private:
    // Not owned: the UIManager has to outlive this bridge.
    screens::UIManager& ui_;
};

}  // namespace solitaire
