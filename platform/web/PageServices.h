#pragma once
#include <string>

namespace solitaire {

// What the page offers the game besides its loop (platform/web/page.js does the browser's part).
// The link goes to the system's share sheet where the browser has one, else to the clipboard;
// the page says which.
void SharePageLink(const std::string& title, const std::string& url);
// The page's address without its parameters.
std::string PageAddress();
// A short buzz of the phone, where the browser lets the page make one.
void VibratePage(int milliseconds);

}  // namespace solitaire
