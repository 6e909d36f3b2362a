// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/guard.h"

#include <vector>

namespace vcl {

namespace {

// Made on first use: the application object, a static itself, sets it.
TErrorBox& ErrorBox()
{
    static TErrorBox box;
    return box;
}

int handlers_running = 0;

std::vector<std::function<void()>>& Waiting()
{
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

}  // namespace

void SetErrorBox(TErrorBox box)
{
    ErrorBox() = std::move(box);
}

void ShowError(const String& message) noexcept
{
    if (const TErrorBox& box = ErrorBox())
        box(message);
}

bool HandlerRunning()
{
    return handlers_running > 0;
}

void AfterHandlers(std::function<void()> work)
{
    if (handlers_running == 0) {
        CallHandler(work);
        return;
    }
    Waiting().push_back(std::move(work));
}

void RunAfterHandlers() noexcept
{
    // Work may add work of its own; it runs in the same turn.
    while (!Waiting().empty()) {
        std::vector<std::function<void()>> now;
        now.swap(Waiting());
        for (auto& work : now)
            CallHandler(work);
    }
}

THandlerScope::THandlerScope() noexcept
{
    ++handlers_running;
}

THandlerScope::~THandlerScope()
{
    // The work runs as a handler of its own would: not counted as inside
    // the one that ended.
    if (--handlers_running == 0)
        RunAfterHandlers();
}

}  // namespace vcl
