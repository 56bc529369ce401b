#pragma once
#include "platform/runtime/Completion.h"
#include "platform/runtime/Task.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// The shape every call to a back end of ours has: one call at a time that all its askers share,
// retried until an answer is read.
namespace solitaire::network {

// The outcome the askers of one call share, kept in `slot` while the call stands. The first asker
// (`first`) makes the call and finishes the outcome; the others await it. A call given up leaves
// it unfinished, so its askers keep waiting; emptying the slot lets the next asker call anew.
template <typename T>
struct SharedCall {
    rt::Completion<T> outcome;
    bool first = false;
};
template <typename T>
SharedCall<T> JoinOrStart(std::optional<rt::Completion<T>>& slot) {
    if (slot) return {*slot, false};
    slot.emplace();
    return {*slot, true};
}

// The answer of one exchange, or none when it could not be read (`trace` is told why).
template <typename Response>
rt::Task<std::optional<Response>> ReadableAnswer(rt::Task<Response> exchange, std::function<void(const std::string&)> trace,
                                                 std::string what) {
    try {
        co_return co_await exchange;
    } catch (const std::exception& e) {
        trace(what + " could not be read: " + e.what());
    }
    co_return std::nullopt;
}

}  // namespace solitaire::network
