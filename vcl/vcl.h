// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything of the platform layer in one include.

#include "vcl/accessible.h"
#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/clock.h"
#include "vcl/control.h"
#include "vcl/edit.h"
#include "vcl/form.h"
#include "vcl/gauge.h"
#include "vcl/graphics.h"
#include "vcl/panel.h"
#include "vcl/random.h"
#include "vcl/speedbutton.h"
#include "vcl/timer.h"
#include "vcl/types.h"
#include "vcl/updown.h"
