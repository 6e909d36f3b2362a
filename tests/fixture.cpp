// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fixture.h"

#include <QApplication>
#include <QTest>

#include <sstream>

using namespace vcl;

// Puts the game's window in a known state for each test and drives it the way a player would.
// Setup routes message boxes and beeps into the fixture's lists, and teardown takes those hooks
// out again. Boards come either from scripted draws, which a picture of the board can supply, or
// from the seeded generator, and both go through the New game handler. The checks at the end
// return or report every mismatch they reach instead of stopping at the first.
void FormTest::SetUp()
{
    SetRandSeed(12345);
    form = std::make_unique<TForm1>(nullptr);
    Application->SetMessageBoxHandler([this](const TMessageBoxRequest& request) { boxes.push_back(request); });
    SetBeepHandler([this](unsigned type) { beeps.push_back(type); });
}

void FormTest::TearDown()
{
    // The window goes first, while the hooks are still in place; they capture this fixture, so
    // none may outlive it.
    form.reset();
    Application->SetMessageBoxHandler({});
    SetBeepHandler({});
    SetRandomSource({});
}

void FormTest::Show()
{
    form->Show();
    form->activateWindow();
    // A failed ASSERT returns from this function only; the calling test still runs on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void NoMineFormTest::SetUp()
{
    FormTest::SetUp();
    // 5 columns by 10 rows take 50 draws, each the value LayBoard uses for a safe cell.
    ScriptDraws(std::vector<double>(50, 0.1));
    form->UdVsz->SetPosition(5);
    Show();
    // Qt has no window handle to give before the native window exists, so this follows Show.
    window = form->windowHandle();
}

void FormTest::ScriptDraws(std::vector<double> draws)
{
    draws_ = std::move(draws);
    next_draw_ = 0;
    // The source reads the members at each draw, so a new script starts from its first value.
    SetRandomSource([this] {
        if (next_draw_ >= draws_.size())
            throw std::logic_error("more draws than the test scripted");
        return draws_[next_draw_++];
    });
}

// The width comes from the first row, so all rows need its length; an empty picture makes at(0)
// throw. The row "*." scripts 0.9, then 0.1.
void FormTest::LayBoard(const std::vector<std::string>& rows)
{
    std::vector<double> draws;
    for (const std::string& row : rows)
        for (const char c : row)
            draws.push_back(c == '*' ? 0.9 : 0.1);
    ScriptDraws(draws);
    form->UdVsz->SetPosition(static_cast<int>(rows.at(0).size()));
    form->UdFugg->SetPosition(static_cast<int>(rows.size()));
    form->BtUjClick(form->BtUj);
}

void FormTest::NewGame(int cols, int rows)
{
    form->UdVsz->SetPosition(cols);
    form->UdFugg->SetPosition(rows);
    form->BtUjClick(form->BtUj);
}

QPoint FormTest::OnBoard(int row, int col)
{
    return QPoint(col * CellPitch + CellInset + CellPitch / 2, row * CellPitch + CellInset + CellPitch / 2);
}

void FormTest::Click(int row, int col, Qt::MouseButton button)
{
    QTest::mouseClick(form->PnTt, button, Qt::NoModifier, OnBoard(row, col));
}

std::string BoardProblems(const TForm1& form)
{
    std::ostringstream out;
    const auto& cells = form.Cells;
    if (static_cast<int>(cells.size()) < form.BoardRows)
        out << "table has " << cells.size() << " rows\n";
    for (const auto& row : cells)
        if (row.size() != cells[0].size() || static_cast<int>(row.size()) < form.BoardCols)
            out << "table row of " << row.size() << " entries\n";
    // The loops below index the table by board size, so a table of the wrong shape is reported
    // alone.
    if (!out.str().empty())
        return out.str();

    int safe = 0;
    for (int r = 0; r < form.BoardRows; ++r) {
        for (int c = 0; c < form.BoardCols; ++c) {
            const TSpeedButton* cell = cells[r][c];
            std::ostringstream at;
            at << "cell (" << r << ", " << c << "): ";
            if (cell == nullptr) {
                out << at.str() << "missing\n";
                continue;
            }
            if (!cell->Visible() || cell->Left() != c * CellPitch + CellInset || cell->Top() != r * CellPitch + CellInset ||
                cell->Width() != CellPitch || cell->Height() != CellPitch)
                out << at.str() << "not visible at its place\n";
            // Numbers start at 1: cell (2, 3) must have 2 * GroupStride + 4.
            if (cell->GroupIndex() != r * GroupStride + c + 1)
                out << at.str() << "group index " << cell->GroupIndex() << "\n";
            if (!(cell->OnClick == TNotifyEvent(const_cast<TForm1*>(&form), &TForm1::SbZurkClick)) ||
                !(cell->OnMouseUp == TMouseEvent(const_cast<TForm1*>(&form), &TForm1::SbJelolMouseUp)))
                out << at.str() << "handlers\n";
            const int tag = cell->Tag();
            if (tag == CellOpen && !cell->Down())
                out << at.str() << "open but not down\n";
            if (tag == CellSafe && cell->Down())
                out << at.str() << "covered safe cell down\n";
            if (tag == CellOpen && !cell->Glyph().Empty())
                out << at.str() << "opened cell with a picture\n";
            if (cell->AllowAllUp())
                out << at.str() << "AllowAllUp on\n";
            if (tag == CellSafe)
                ++safe;
        }
    }
    // A fresh 5 by 10 board with two mines must give 48 on both sides.
    if (form.SafeLeft() != safe)
        out << "SafeLeft " << form.SafeLeft() << " but " << safe << " covered safe cells\n";
    return out.str();
}

void ExpectTabCycle(const std::vector<QWidget*>& order)
{
    order.front()->setFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after " << i << " tabs";
    }
    // With three widgets i runs 1, 0, reported as 1 and 2 back tabs; a single widget skips both
    // loops.
    for (std::size_t i = order.size() - 1; i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after " << order.size() - 1 - i << " back tabs";
    }
}
