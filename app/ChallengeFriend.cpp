#include "app/ChallengeFriend.h"

#include "platform/Log.h"

#include <SDL.h>
#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <cstdlib>
#endif

namespace solitaire::app {

#ifdef __EMSCRIPTEN__
// platform/web/page.js does the browser's part.
EM_JS(void, solitaire_page_share, (const char* title, const char* url), {
    Module.solitairePage.share(UTF8ToString(title), UTF8ToString(url));
});
EM_JS(char*, solitaire_page_address, (), {
    var text = Module.solitairePage.address();
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});
EM_JS(void, solitaire_page_vibrate, (int milliseconds), { Module.solitairePage.vibrate(milliseconds); });
#endif

std::string ChallengeLink(const std::string& pageAddress, int32_t deal, bool dealThree) {
    const char separator = pageAddress.find('?') == std::string::npos ? '?' : '&';
    return fmt::format("{}{}deal={}&draw={}", pageAddress, separator, deal, dealThree ? 3 : 1);
}

std::string GamePageAddress(const std::string& configured) {
#ifdef __EMSCRIPTEN__
    (void)configured;
    char* address = solitaire_page_address();
    std::string text = address;
    std::free(address);
    return text;
#else
    return configured;
#endif
}

bool ShareLink(const std::string& title, const std::string& url) {
#ifdef __EMSCRIPTEN__
    solitaire_page_share(title.c_str(), url.c_str());
    return true;
#else
    (void)title;
    if (SDL_SetClipboardText(url.c_str()) != 0) {
        Logger::Warning(LogGroups::UI, std::string("The link could not be copied: ") + SDL_GetError());
        return false;
    }
    return true;
#endif
}

void Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
    solitaire_page_vibrate(milliseconds);
#else
    (void)milliseconds;
#endif
}

}  // namespace solitaire::app

// ---------------------------------------------------------------- the application's part

#include "analytics/SolitaireAnalytics.h"
#include "analytics/SolitaireEvents.h"
#include "app/SolitaireApplication.h"
#include "persistence/Preferences.h"
#include "table/SolitaireSessionScript.h"

namespace solitaire {

bool SolitaireApplication::CanChallengeFriend() const {
    const Preferences& prefs = Preferences::Instance();
    if (!session || !session->game || !session->game->Deck) return false;
    const Deck& deck = *session->game->Deck;
    return deck.isWinnable && deck.deckSeed >= 1 && prefs.GameInfo() != GameType::DailyChallenge &&
           !app::GamePageAddress(webGame_).empty();
}

void SolitaireApplication::ChallengeFriend() {
    if (!CanChallengeFriend()) return;
    TrackEvent(analytics::SolitaireEvents::ChallengeFriend);
    const std::string link = app::ChallengeLink(app::GamePageAddress(webGame_), session->game->Deck->deckSeed,
                                                Preferences::Instance().DealThreeCards());
    Logger::Info(LogGroups::UI, "Challenge a friend: " + link);
    app::ShareLink("Solitaire: can you win this deal?", link);
}

bool SolitaireApplication::TakeLinkDeal() {
    const int32_t deal = *options_.linkDeal;
    options_.linkDeal.reset();
    if (options_.linkDealThree) Preferences::Instance().SetDealThreeCards(*options_.linkDealThree);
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
