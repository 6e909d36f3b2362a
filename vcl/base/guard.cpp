// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/guard.h"

namespace vcl {

namespace {

// Made on first use: the application object, a static itself, sets it.
TErrorBox& ErrorBox()
{
    static TErrorBox box;
    return box;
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

}  // namespace vcl
