// Event handlers as closures: an object and one of its member functions.
// They compare equal when both match, so handler chains can be saved,
// restored and spliced.
#pragma once

#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

template <typename... Args>
class TEvent {
public:
    TEvent() = default;

    template <auto Method, typename T>
    static TEvent Bind(T* Object) {
        TEvent e;
        e.object_ = Object;
        e.call_ = [](void* o, Args... a) { (static_cast<T*>(o)->*Method)(a...); };
        return e;
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Args... a) const { call_(object_, a...); }
    bool operator==(const TEvent& o) const { return object_ == o.object_ && call_ == o.call_; }
    void* Object() const { return object_; }

private:
    void* object_ = nullptr;
    void (*call_)(void*, Args...) = nullptr;
};

// A handler of any signature, as a layout names it; cast back to the event
// type that the property expects, which must match.
class TAnyEvent {
public:
    TAnyEvent() = default;

    template <typename... Args>
    explicit TAnyEvent(const TEvent<Args...>& e) : signature_(&typeid(TEvent<Args...>)) {
        static_assert(sizeof(e) == sizeof(bytes_) && std::is_trivially_copyable_v<TEvent<Args...>>);
        std::memcpy(bytes_, &e, sizeof(bytes_));
    }

    template <typename E>
    E As() const {
        if (signature_ == nullptr || *signature_ != typeid(E))
            throw std::runtime_error("event handler of the wrong kind");
        E e;
        std::memcpy(&e, bytes_, sizeof(bytes_));
        return e;
    }

private:
    const std::type_info* signature_ = nullptr;
    unsigned char bytes_[2 * sizeof(void*)] = {};
};

// A member function a layout may name, as the root component publishes it.
struct TPublishedMethod {
    const char* Name;
    TAnyEvent (*Bind)(void* Root);
};

template <typename>
struct TMethodTraits;
template <typename T, typename... Args>
struct TMethodTraits<void (T::*)(Args...)> {
    using Class = T;
    using Event = TEvent<Args...>;
};

template <auto Method>
constexpr TPublishedMethod Published(const char* Name) {
    using Traits = TMethodTraits<decltype(Method)>;
    return {Name, [](void* root) {
                return TAnyEvent(Traits::Event::template Bind<Method>(
                    static_cast<typename Traits::Class*>(root)));
            }};
}
