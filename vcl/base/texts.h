// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. The layer's own texts, in the program's
// language: the build's VCL_LANGUAGE, the same setting that picks Qt's texts.
// A language without a translation here gets the English ones.

#include "vcl/base/types.h"

namespace vcl {

enum class TLayerText {
    UnknownError,      // an error without a message escaped a handler
    NoDisplay,         // %1: the program, %2: the variable that names no display
    DisplayNotOpened,  // %1: the program, %2: the display
    NoSuchPlatform,    // %1: the program, %2: the platform asked for
    ScaleLeftOut,      // %1: the program, %2: the scale, %3 and %4: the ends
    FaceMissing,       // %1: the program, %2: the face, %3: its missing files, %4: where it comes from
    QtTextsMissing,    // %1: the program, %2: the translation's file, %3: where it comes from
};

String LayerText(TLayerText text);

}  // namespace vcl
