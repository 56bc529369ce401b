/*
 * Hands sharing, address and vibration requests to the page's script, strings crossing as UTF-8 in
 * the module's memory.
 */
#include "platform/web/PageServices.h"

#include <emscripten.h>

#include <cstdlib>

namespace solitaire {

EM_JS(void, solitaire_page_share, (const char* title, const char* url), {
    Module.solitairePage.share(UTF8ToString(title), UTF8ToString(url));
});
// The caller must free the returned block. lengthBytesUTF8 leaves out the terminating zero, hence
// the 1 added: "é" is 2 bytes, so 3 are allocated.
EM_JS(char*, solitaire_page_address, (), {
    var text = Module.solitairePage.address();
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});
EM_JS(void, solitaire_page_vibrate, (int milliseconds), { Module.solitairePage.vibrate(milliseconds); });

void SharePageLink(const std::string& title, const std::string& url) { solitaire_page_share(title.c_str(), url.c_str()); }

std::string PageAddress() {
    char* address = solitaire_page_address();
    std::string text = address;
    // Only after the copy above, which reads this block.
    std::free(address);
    return text;
}

void VibratePage(int milliseconds) { solitaire_page_vibrate(milliseconds); }

}  // namespace solitaire
