// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/clock.h"

#include <chrono>
#include <utility>

namespace vcl {

namespace {
std::function<TSystemTime()> replacement;
}

TSystemTime GetSystemTime()
{
    if (replacement)
        return replacement();
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const long long of_day = now % 86'400'000;
    return TSystemTime{static_cast<int>(of_day / 3'600'000), static_cast<int>(of_day / 60'000 % 60),
                       static_cast<int>(of_day / 1000 % 60), static_cast<int>(of_day % 1000)};
}

void SetClockSource(std::function<TSystemTime()> source)
{
    replacement = std::move(source);
}

}  // namespace vcl
