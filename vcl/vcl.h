// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game: the platform layer as the game sees it, in one include. The
// other rooms' headers are the layer's own.

#include "vcl/access/accessible.h"
#include "vcl/app/application.h"
#include "vcl/base/bitmap.h"
#include "vcl/base/clock.h"
#include "vcl/base/random.h"
#include "vcl/base/types.h"
#include "vcl/controls/button.h"
#include "vcl/controls/checkbox.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/form.h"
#include "vcl/controls/gauge.h"
#include "vcl/controls/panel.h"
#include "vcl/controls/speedbutton.h"
#include "vcl/controls/timer.h"
#include "vcl/controls/updown.h"
