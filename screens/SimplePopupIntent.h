#pragma once
#include <functional>
#include <string>

namespace solitaire::screens {

// The intent type of screens that take no parameters.
struct EmptyIntent {};

// Parameters of a confirmation popup.
struct SimplePopupIntent {
    bool HasNoButton = true;
    std::string Title = "Warning";
    std::string Message;
    std::string YesButtonText = "Yes";
    std::string NoButtonText = "No";
    std::function<void()> YesButtonAction;
    std::function<void()> NoButtonAction;
};

}  // namespace solitaire::screens
