// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. How an edit reads to assistive technology: its
// text, caret and selection, which a screen reader reviews and edits, as it
// would in any line edit; and, while an up-down steps it, the spin box that
// the two make, with the up-down's ends and step.

class QAccessibleInterface;

namespace vcl {

class TEdit;

QAccessibleInterface* MakeEditAccessible(TEdit* edit);

}  // namespace vcl
