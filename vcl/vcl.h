// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game: the platform layer as the game sees it, in one include. The
// other rooms' headers are the layer's own.

#include "vcl/accessible.h"
#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/clock.h"
#include "vcl/edit.h"
#include "vcl/form.h"
#include "vcl/gauge.h"
#include "vcl/panel.h"
#include "vcl/random.h"
#include "vcl/speedbutton.h"
#include "vcl/timer.h"
#include "vcl/types.h"
#include "vcl/updown.h"
