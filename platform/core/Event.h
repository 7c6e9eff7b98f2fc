#pragma once

#include "platform/core/Object.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

// A multicast event: handlers run in the order they were added, synchronously; added twice runs twice; raising
// with no handlers does nothing.
//
// Removing a handler takes out its most recent equal entry. A member handler is equal to another on the same object
// with the same method; a free handler is removed by the token add returned. Raising runs the handlers present when
// it began, so a handler may add or remove others; a handler on an engine object that has been destroyed is skipped
// and dropped, rather than called on a gone object.
template <class... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    template <class T> void add(T* object, void (T::*method)(Args...))
    {
        Entry e;
        e.object = object;
        e.methodType = typeid(method);
        e.method.resize(sizeof(method));
        std::memcpy(e.method.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, T>) {
            e.life = object->lifeToken();
            e.checksLife = true;
        }
        e.call = [object, method](Args... args) { (object->*method)(args...); };
        writable().push_back(std::move(e));
    }

    template <class T> bool remove(T* object, void (T::*method)(Args...))
    {
        std::string bytes(sizeof(method), '\0');
        std::memcpy(bytes.data(), &method, sizeof(method));
        return removeLast(
            [&](const Entry& e) { return e.object == object && e.methodType == typeid(method) && e.method == bytes; });
    }

    int add(Handler handler)
    {
        const int token = nextToken_++;
        Entry e;
        e.token = token;
        e.call = std::move(handler);
        writable().push_back(std::move(e));
        return token;
    }

    bool remove(int token)
    {
        return removeLast([token](const Entry& e) { return e.token == token; });
    }

    void raise(Args... args)
    {
        // The list is copied on write, so the snapshot taken here stays as it was.
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        bool dropDead = false;
        for (const Entry& e : *snapshot) {
            if (e.checksLife && e.life.expired()) {
                dropDead = true;
                continue;
            }
            e.call(args...);
        }
        if (dropDead)
            removeAll([](const Entry& e) { return e.checksLife && e.life.expired(); });
    }

    bool empty() const { return entries_->empty(); }
    int count() const { return static_cast<int>(entries_->size()); }
    void clear() { entries_ = std::make_shared<std::vector<Entry>>(); }

private:
    struct Entry
    {
        const void* object = nullptr;
        std::type_index methodType = typeid(void);
        std::string method;
        std::weak_ptr<void> life;
        bool checksLife = false;
        int token = 0;
        Handler call;
    };

    template <class Match> bool removeLast(Match match)
    {
        for (size_t i = entries_->size(); i-- > 0;)
            if (match((*entries_)[i])) {
                std::vector<Entry>& list = writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }

    template <class Match> void removeAll(Match match) { std::erase_if(writable(), match); }

    // Copies the list first while a raise is walking it.
    std::vector<Entry>& writable()
    {
        if (entries_.use_count() > 1)
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        return *entries_;
    }

    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    int nextToken_ = 1;
};

} // namespace engine
