// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The one door through which the platform runs the
// program's event handlers. An exception that escapes a handler never unwinds
// through Qt's event dispatch: its text goes to the error box, and the
// program goes on with the next event.

#include "vcl/base/texts.h"
#include "vcl/base/types.h"

#include <exception>
#include <functional>
#include <utility>

namespace vcl {

// Shows the text of an error that escaped a handler. The application object
// puts its error box here; until then errors are dropped.
using TErrorBox = std::function<void(const String&)>;
void SetErrorBox(TErrorBox box);
void ShowError(const String& message) noexcept;

// Work that belongs after the handlers now running, such as a window's one
// request for its final size: it runs when the outermost of them ends, or
// when pending messages are let run (RunAfterHandlers), in the order given;
// at once when no handler runs.
void AfterHandlers(std::function<void()> work);
void RunAfterHandlers() noexcept;
bool HandlerRunning();

// Counts a handler while it runs; the outermost one's end runs the work
// that waits for it.
class THandlerScope {
public:
    THandlerScope() noexcept;
    ~THandlerScope();
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;
};

template <typename F>
void CallHandler(F&& handler) noexcept
{
    const THandlerScope scope;
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        ShowError(String::fromUtf8(e.what()));
    } catch (...) {
        ShowError(LayerText(TLayerText::UnknownError));
    }
}

}  // namespace vcl
