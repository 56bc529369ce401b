/*
 * Checks the order in which an event calls its handlers, and what happens when the list changes
 * while a raise is running. Removal works through the token that Add returns, or through a
 * Subscription that ends with its scope.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solitaire {

TEST(Event, RaisingWithNoHandlerIsSafe) {
    Event<int, std::string> e;
    EXPECT_NO_THROW(e(1, "x"));
    EXPECT_TRUE(e.Empty());
}

TEST(Event, HandlersRunInOrderAndCanBeRemoved) {
    Event<int> e;
    std::vector<std::string> log;
    auto a = e.Add([&](int v) { log.push_back("a" + std::to_string(v)); });
    e += [&](int v) { log.push_back("b" + std::to_string(v)); };
    e(1);
    e.Remove(a);
    e(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, HandlerRemovingAnotherDuringRaiseSkipsIt) {
    Event<> e;
    std::vector<int> log;
    Event<>::Token second = 0;
    // Captured by reference because the token is only known after the next Add; by the time of the
    // raise it is set.
    e.Add([&] { log.push_back(1); e.Remove(second); });
    second = e.Add([&] { log.push_back(2); });
    // A handler added during a raise first runs in the next one, so 4 is missing from the first
    // log.
    e.Add([&] { log.push_back(3); e.Add([&] { log.push_back(4); }); });
    e();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
    log.clear();
    e();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4}));
}

TEST(Event, SubscriptionRemovesItselfAtEndOfScope) {
    Event<> e;
    int calls = 0;
    {
        Subscription<> s(e, [&] { ++calls; });
        e();
    }
    e();
    EXPECT_EQ(calls, 1);
}

}  // namespace solitaire
