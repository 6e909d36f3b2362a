// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh main window for each test, with the message boxes, the beep and
// the random generator under the test's control.

#include "game/board.h"
#include "game/form1.h"
#include "vcl/base/graphics.h"
#include "vcl/board/notices.h"

#include <QPoint>
#include <QSize>
#include <QWindow>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Failing checks print points as points.
inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

// Failing checks print sizes as sizes.
inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

// Failing checks print texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window and waits until it can take input.
    void Show();

    // The next draws of the generator, one per board cell in row-major order.
    void ScriptDraws(std::vector<double> draws);

    // Lays out a board from a picture, one string a row: '*' a mine, any
    // other character a safe cell. Sets both selectors and runs New game.
    void LayBoard(const std::vector<std::string>& rows);

    // Sets the selectors to a board size (rows in steps of 5) and runs New
    // game with the generator as it is.
    void NewGame(int cols, int rows);

    vcl::TSpeedButton* Cell(int row, int col) const { return form->Cells.at(row).at(col); }
    // The middle of a cell, on the board panel, which takes the cells' input.
    static QPoint OnBoard(int row, int col);
    void Click(int row, int col, Qt::MouseButton button = Qt::LeftButton);

    std::unique_ptr<TForm1> form;
    std::vector<vcl::TMessageBoxRequest> boxes;
    std::vector<unsigned> beeps;

private:
    std::vector<double> draws_;
    std::size_t next_draw_ = 0;
};

// The window shown with the selectors at 5 columns and 10 rows, and a
// generator that lays the first board without a mine.
class NoMineFormTest : public FormTest {
protected:
    void SetUp() override;

    QWindow* window = nullptr;
};

// Every invariant a board holds between events; an empty string when all do.
std::string BoardProblems(const TForm1& form);

// From the focus on the first of `order`, Tab reaches each of the others in
// turn, and Shift+Tab goes back the same way.
void ExpectTabCycle(const std::vector<QWidget*>& order);
