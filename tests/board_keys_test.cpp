// SPDX-License-Identifier: GPL-3.0-or-later
// Playing by ear as fast as by eye: what the board's keys say and where the
// focus cell goes while a screen reader listens, and what a flood fill tells
// assistive technology, in one notice.

#include "game/cell_names.h"
#include "tests/screen_reader.h"
#include "vcl/board/notices.h"

#include <QAccessible>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace vcl;

namespace {

class BoardKeysTest : public KeyboardTest {};

}  // namespace

// What changed on the board is told to assistive technology in one notice a
// turn of the message loop, the table's changed part, and the focus cell on
// its own (a client keeps it): a flood of the whole largest board, a New game
// on it, a mine sweep's row. A cell that nobody has asked about is not told.
TEST_F(BoardKeysTest, ChangesAreToldInOneNoticeOfTheChangedPart)
{
    ScriptDraws(std::vector<double>(35 * 25, 0.1));
    NewGame(35, 25);
    Show();
    TabToBoard();
    // As a screen reader that has read the whole board.
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 35; ++col)
            AccessibleOf(*Cell(row, col));
    KeyTo(12, 17);
    // The table's notices, and the cells' own names and states.
    const auto counts = [] {
        std::vector<int> count(3);
        for (const Told& each : told) {
            const bool cell = each.about != nullptr && each.about->object() == nullptr;
            count[0] += each.type == QAccessible::TableModelChanged;
            count[1] += cell && each.type == QAccessible::NameChanged;
            count[2] += cell && each.type == QAccessible::StateChanged;
        }
        return count;
    };
    const auto part = [] {
        const auto found = std::find_if(told.begin(), told.end(),
                                        [](const Told& t) { return t.type == QAccessible::TableModelChanged; });
        return found == told.end() ? std::vector<int>() :
                                     std::vector<int>({found->first_row, found->last_row, found->first_column,
                                                       found->last_column});
    };
    told.clear();
    const auto pressed = std::chrono::steady_clock::now();
    Key(Qt::Key_Space);  // the whole board, and the win
    const auto said = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    std::printf("a flood of 875 cells: %.2f ms from the key to its announcement, offscreen\n",
                std::chrono::duration<double, std::milli>(said - pressed).count());
    EXPECT_EQ(Announced(), std::vector<QString>({QString::fromUtf8(WinText)}));
    // The frozen board has given the focus on: no cell on its own.
    EXPECT_EQ(counts(), std::vector<int>({1, 0, 0}));
    EXPECT_EQ(part(), std::vector<int>({0, 24, 0, 34}));

    told.clear();
    LayBoard(std::vector<std::string>(25, std::string(17, '.') + "*" + std::string(17, '.')));
    QCoreApplication::processEvents();
    EXPECT_EQ(counts(), std::vector<int>({1, 0, 0}));
    EXPECT_EQ(part(), std::vector<int>({0, 24, 0, 34}));

    // The sweep lets messages run after each row: one notice a row.
    told.clear();
    KeyTo(3, 17);
    Key(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts()[0], 25);
    EXPECT_EQ(Announced(), std::vector<QString>({QString::fromUtf8(MineHitText)}));
    form->PnTt->clearFocus();

    // Cells that nobody has asked about.
    form->UdVsz->SetPosition(5);
    form->UdFugg->SetPosition(10);
    ScriptDraws(std::vector<double>(50, 0.1));
    form->BtUjClick(form->BtUj);
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 35; ++col)
            ForgetAccessible(*Cell(row, col));
    QCoreApplication::processEvents();
    told.clear();
    Click(9, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts(), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(Announced(), std::vector<QString>({QString::fromUtf8(WinText)}));
}
