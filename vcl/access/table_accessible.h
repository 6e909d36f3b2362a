// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the layer's own rooms. How a speed button reads to assistive
// technology: a button, checked while latched, or a cell of the table that
// the panel it lies on reads as (TPanel::AccessibleGrid); and how a panel
// reads: a pane, or that table, its surface's grid.

class QAccessibleInterface;

namespace vcl {

class TPanel;
class TWindowless;

QAccessibleInterface* MakePanelAccessible(TPanel* panel);
// A speed button's interface; null for another control without a window.
QAccessibleInterface* MakeWindowlessAccessible(TWindowless& control);

}  // namespace vcl
