// Event properties: a handler plus the name of the published method it was
// bound to, so that a form description can write the binding back.
#pragma once

#include "rtl/Component.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace rtl {

template <class... Args>
class TEvent {
public:
    using Handler = std::function<void(Args...)>;

    TEvent() = default;
    // Any callable: a lambda set from code has no method name.
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, TEvent>)
    TEvent(F f) : FHandler(std::move(f))
    {
    }
    TEvent(Handler AHandler, std::string AMethodName)
        : FHandler(std::move(AHandler)), FMethodName(std::move(AMethodName))
    {
    }

    // Calling an unassigned event does nothing.
    void operator()(Args... args) const
    {
        if (FHandler)
            FHandler(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return bool(FHandler); }
    const Handler& Function() const { return FHandler; }
    // The published method it is bound to; empty for a handler set in code.
    const std::string& MethodName() const { return FMethodName; }

private:
    Handler FHandler;
    std::string FMethodName;
};

// The plain notification: Sender is the object that fires it.
using TNotifyEvent = TEvent<TObject*>;

} // namespace rtl
