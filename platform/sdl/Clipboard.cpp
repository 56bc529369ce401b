/*
 * Hands the text to SDL as a C string, so anything after an embedded null character is left out.
 */
#include "platform/sdl/Clipboard.h"

#include "platform/Log.h"

#include <SDL.h>

namespace solitaire {

bool CopyToClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Logger::Warning(LogGroups::UI, std::string("The text could not be copied: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace solitaire
