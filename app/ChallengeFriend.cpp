/*
 * Turns the winnable deal on the table into a link and, the other way round, starts the deal that
 * a link brought in. ChallengeFriend asks CanChallengeFriend first, then joins the page address,
 * the deck's seed and the draw setting into a link and passes it to ShareLink. Page address,
 * sharing and vibration each have a browser branch and one for other builds, chosen at compile
 * time.
 */
#include "app/ChallengeFriend.h"

#include "analytics/SolitaireAnalytics.h"
#include "analytics/SolitaireEvents.h"
#include "app/SolitaireApplication.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/sdl/Clipboard.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/PageServices.h"
#endif

#include "table/SolitaireSessionScript.h"

#include <fmt/format.h>

namespace solitaire::app {

std::string ChallengeLink(const std::string& pageAddress, int32_t deal, bool dealThree) {
    // An address that already has a query is continued with '&': "page?x=1" with deal 12 and three
    // cards becomes "page?x=1&deal=12&draw=3".
    const char separator = pageAddress.find('?') == std::string::npos ? '?' : '&';
    return fmt::format("{}{}deal={}&draw={}", pageAddress, separator, deal, dealThree ? 3 : 1);
}

std::string GamePageAddress(const std::string& configured) {
#ifdef __EMSCRIPTEN__
    (void)configured;
    return PageAddress();
#else
    return configured;
#endif
}

bool ShareLink(const std::string& title, const std::string& url) {
#ifdef __EMSCRIPTEN__
    SharePageLink(title, url);
    return true;
#else
    (void)title;
    return CopyToClipboard(url);
#endif
}

void Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
    VibratePage(milliseconds);
#else
    (void)milliseconds;
#endif
}

}  // namespace solitaire::app

// ---------------------------------------------------------------- the application's part

namespace solitaire {

bool SolitaireApplication::CanChallengeFriend() const {
    const Preferences& prefs = Preferences::Instance();
    // These tests must stay ahead of the dereference below, as there may be no session, game or
    // deck yet.
    if (!session || !session->game() || !session->game()->Deck) return false;
    const Deck& deck = *session->game()->Deck;
    return deck.isWinnable && deck.deckSeed >= 1 && prefs.GameInfo() != GameType::DailyChallenge &&
           !app::GamePageAddress(webGame_).empty();
}

void SolitaireApplication::ChallengeFriend() {
    // Asked again here, so a call at the wrong moment does nothing and the session, game and deck
    // used below are known to exist.
    if (!CanChallengeFriend()) return;
    TrackEvent(analytics::SolitaireEvents::ChallengeFriend);
    const std::string link = app::ChallengeLink(app::GamePageAddress(webGame_), session->game()->Deck->deckSeed,
                                                Preferences::Instance().DealThreeCards());
    Logger::Info(LogGroups::UI, "Challenge a friend: " + link);
    app::ShareLink("Solitaire: can you win this deal?", link);
}

bool SolitaireApplication::TakeLinkDeal() {
    // options_.linkDeal must hold a value on entry. The number is copied out before the reset,
    // which makes the link count only once.
    const int32_t deal = *options_.linkDeal;
    options_.linkDeal.reset();
    if (options_.linkDealThree) Preferences::Instance().SetDealThreeCards(*options_.linkDealThree);
    // With a session present or Vegas scoring on, StartGameWinDeck takes over; the direct path
    // below is for the first game without Vegas scoring.
    if (session || Preferences::Instance().VegasScoring()) {
        StartGameWinDeck(deal);  // says why when Vegas scoring allows no winnable deal
        return !Preferences::Instance().VegasScoring();
    }
    if (auto* a = analytics::SolitaireAnalytics::Instance()) a->TrackNewGame(true, false);
    Preferences::Instance().SetStatus("", GameType::Winnable);
    MakeNewSession(WinnableDeck(deal));
    return true;
}

}  // namespace solitaire
