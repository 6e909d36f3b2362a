// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. The small vocabulary the controls and the game share:
// colours, mouse buttons, shift states and event closures.

#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vcl {

using String = QString;

// A number in decimal digits, with a minus sign when below zero.
inline String IntToStr(int value) { return String::number(value); }

// Everything that can be the sender of an event.
class TObject {
public:
    virtual ~TObject() = default;
};

// A colour as 0x00BBGGRR, red in the lowest byte. Values with the top bit set
// name a system colour by its index instead.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;

// The RGB value of a colour, system colours resolved to this program's fixed
// scheme (the same on every desktop, so that drawings can be compared).
TColor ColorToRGB(TColor color);

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held while a mouse event happens.
class TShiftState {
public:
    enum Flag : unsigned {
        ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
    };
    constexpr TShiftState() = default;
    constexpr TShiftState(unsigned flags) : flags_(flags) {}
    constexpr bool Contains(Flag flag) const { return (flags_ & flag) != 0; }
    constexpr unsigned Flags() const { return flags_; }
    constexpr bool operator==(const TShiftState&) const = default;

private:
    unsigned flags_ = 0;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };
enum class TCursor { crDefault, crHandPoint };

// An event handler: a method bound to its object, or any callable. Two
// handlers compare equal when they call the same method of the same object.
// A bound method is held in place, without an allocation: every cell carries
// two of them.
template <typename... Args>
class TEvent {
public:
    TEvent() = default;

    template <typename T>
    TEvent(T* object, void (T::*method)(Args...)) : invoke_(&CallMethod<T>), object_(object)
    {
        static_assert(sizeof(method) <= sizeof(MethodBytes));
        std::memcpy(method_.data(), &method, sizeof(method));
    }

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && std::is_invocable_v<F, Args...>)
    TEvent(F callable) : callable_(std::make_unique<Callable>(std::move(callable)))
    {
        if (*callable_)
            invoke_ = &CallCallable;
        else
            callable_.reset();
    }

    TEvent(const TEvent& other)
        : invoke_(other.invoke_), object_(other.object_), method_(other.method_),
          callable_(other.callable_ ? std::make_unique<Callable>(*other.callable_) : nullptr)
    {
    }
    TEvent(TEvent&& other) noexcept
        : invoke_(std::exchange(other.invoke_, nullptr)), object_(std::exchange(other.object_, nullptr)),
          method_(other.method_), callable_(std::move(other.callable_))
    {
    }
    TEvent& operator=(const TEvent& other)
    {
        if (this != &other)
            *this = TEvent(other);
        return *this;
    }
    TEvent& operator=(TEvent&& other) noexcept
    {
        invoke_ = std::exchange(other.invoke_, nullptr);
        object_ = std::exchange(other.object_, nullptr);
        method_ = other.method_;
        callable_ = std::move(other.callable_);
        return *this;
    }
    ~TEvent() = default;

    explicit operator bool() const { return invoke_ != nullptr; }
    void operator()(Args... args) const { invoke_(*this, std::forward<Args>(args)...); }

    bool operator==(const TEvent& other) const
    {
        return object_ != nullptr && object_ == other.object_ && method_ == other.method_;
    }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    using Callable = std::function<void(Args...)>;
    using Invoke = void (*)(const TEvent&, Args...);

    template <typename T>
    static void CallMethod(const TEvent& event, Args... args)
    {
        void (T::*method)(Args...);
        std::memcpy(&method, event.method_.data(), sizeof(method));
        (static_cast<T*>(event.object_)->*method)(std::forward<Args>(args)...);
    }
    static void CallCallable(const TEvent& event, Args... args) { (*event.callable_)(std::forward<Args>(args)...); }

    Invoke invoke_ = nullptr;
    void* object_ = nullptr;
    MethodBytes method_{};
    std::unique_ptr<Callable> callable_;
};

using TNotifyEvent = TEvent<TObject*>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;

}  // namespace vcl
