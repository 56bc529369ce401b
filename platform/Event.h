#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace solitaire {

// A multicast notification. Raising it with no handler does nothing; handlers may add or
// remove handlers (themselves included) while it is being raised: the raise works on the
// list as it was when it began, and skips handlers removed meanwhile.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler) {
        Token token = ++lastToken_;
        entries_.push_back(std::make_shared<Entry>(Entry{token, std::move(handler), true}));
        return token;
    }
    Token operator+=(Handler handler) { return Add(std::move(handler)); }

    void Remove(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
        }
    }
    void Clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }

    void operator()(Args... args) const { Raise(args...); }
    void Raise(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive) e->handler(args...);
    }

    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

// Removes its handler when it goes out of scope.
template <typename... Args>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : event_(&event), token_(event.Add(std::move(handler))) {}
    Subscription(Subscription&& o) noexcept : event_(std::exchange(o.event_, nullptr)), token_(o.token_) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) { Reset(); event_ = std::exchange(o.event_, nullptr); token_ = o.token_; }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() { if (event_) event_->Remove(token_); event_ = nullptr; }

private:
    Event<Args...>* event_ = nullptr;
    typename Event<Args...>::Token token_ = 0;
};

}  // namespace solitaire
