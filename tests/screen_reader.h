// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A screen reader for the tests: Qt's accessibility turned on as the
// desktop's bridge turns it on, and everything Qt would tell the bridge
// recorded in order; and the main window played from the board's keys.

#include "tests/fixture.h"

#include <QAccessible>
#include <QString>

#include <vector>

// What assistive technology was told, in order.
struct Told {
    QAccessible::Event type;
    QString name;  // of the object told about, as it was then
    const QAccessibleInterface* about;
    // Of a table's changed part: its first and last rows and columns.
    int first_row = -1, last_row = -1, first_column = -1, last_column = -1;
};
extern std::vector<Told> told;

// Everything announced, in order: the announcement shows once for each.
std::vector<QString> Announced();

// A screen reader arrives as the desktop's bridge tells Qt of it: Qt is
// active from then on and tells every change (to `told`). It leaves again
// with `on` false.
void ScreenReader(bool on);

// Everything a player and a screen reader can tell of a board.
std::vector<QString> Seen(TForm1& form);

class KeyboardTest : public FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Tabs from New game to the board and lets Qt tell of the focus.
    void TabToBoard();
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The focus cell as assistive technology last heard of it.
    QAccessibleInterface* LastFocus() const;
    // Walks the focus cell from where it is to a cell by the arrows.
    void KeyTo(int row, int col);
};
