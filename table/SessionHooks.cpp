/*
 * Words the stock-limit notice and passes it to showMessage; when that hook is empty, nothing
 * happens.
 */
#include "table/SessionHooks.h"

namespace solitaire {

void SessionHooks::TellVegasRecycle() const {
    if (showMessage)
        showMessage("Vegas Scoring",
                    "Because of Vegas Scoring, you can only go through the stock a limited number of times. "
                    "You can change scoring type in settings");
}

}  // namespace solitaire
