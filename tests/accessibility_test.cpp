// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window through Qt's accessibility.

#include "tests/fixture.h"
#include "vcl/accessible.h"
#include "vcl/notices.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace vcl;

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr);
    return found;
}

QString Name(QObject* object)
{
    return Accessible(object)->text(QAccessible::Name);
}

// A cell has no window: assistive technology reaches it as a child of the
// board panel's interface, here by its place on the screen, and the panel
// counts it among its children.
QAccessibleInterface* Accessible(TSpeedButton* cell)
{
    QAccessibleInterface* panel = Accessible(&cell->Parent()->Widget());
    const QPoint at = cell->Parent()->Widget().mapToGlobal(cell->BoundsRect().center());
    QAccessibleInterface* found = panel->childAt(at.x(), at.y());
    EXPECT_NE(found, nullptr);
    if (found == nullptr)
        return AccessibleOf(*cell);
    EXPECT_EQ(found, AccessibleOf(*cell));
    EXPECT_EQ(found->parent(), panel);
    EXPECT_EQ(panel->child(panel->indexOfChild(found)), found);
    EXPECT_EQ(found->rect(), QRect(at - QPoint(10, 10), QSize(22, 22)));
    return found;
}

QString Name(TSpeedButton* cell)
{
    return Accessible(cell)->text(QAccessible::Name);
}

}  // namespace

TEST_F(FormTest, CellsReadAsTheirPlaceAndWhatTheyShowNeverWhatTheyHide)
{
    LayBoard({"*....", ".....", "..*..", "*****", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    EXPECT_EQ(Accessible(form->PnTt)->childCount(), 50);  // the cells, and no other child
    EXPECT_EQ(Accessible(Cell(0, 0))->role(), QAccessible::Cell);  // of the board's table
    EXPECT_EQ(Name(Cell(0, 0)), QStringLiteral(u"1. sor, 1. oszlop: fedett"));  // a mine, covered
    EXPECT_EQ(Name(Cell(4, 3)), QStringLiteral(u"5. sor, 4. oszlop: fedett"));

    Click(1, 1);
    EXPECT_EQ(Name(Cell(1, 1)), QStringLiteral(u"2. sor, 2. oszlop: felfedett, 2"));
    EXPECT_TRUE(Accessible(Cell(1, 1))->state().checked);
    EXPECT_FALSE(Accessible(Cell(0, 0))->state().checked);
    Click(0, 4, Qt::RightButton);
    EXPECT_EQ(Name(Cell(0, 4)), QStringLiteral(u"1. sor, 5. oszlop: megjelölt"));
    Click(9, 0);
    EXPECT_EQ(Name(Cell(9, 0)), QStringLiteral(u"10. sor, 1. oszlop: felfedett, üres"));

    Click(0, 0);  // the mine
    EXPECT_EQ(Name(Cell(0, 0)), QStringLiteral(u"1. sor, 1. oszlop: akna"));
    EXPECT_EQ(Name(Cell(0, 4)), QStringLiteral(u"1. sor, 5. oszlop: téves jelölés"));
    // A frozen board's cells are not reported disabled: they keep their state.
    EXPECT_FALSE(Accessible(Cell(3, 3))->state().disabled);
}

TEST_F(FormTest, ControlsHaveNamesRolesAndValues)
{
    Show();
    EXPECT_EQ(Name(form->PnTt), QStringLiteral(u"Vigyázat! Elaknásított terület!"));  // no board yet
    NewGame(15, 20);
    EXPECT_EQ(Name(form->BtUj), QStringLiteral(u"Új játék"));
    EXPECT_EQ(Accessible(form->BtUj)->role(), QAccessible::Button);
    EXPECT_EQ(Name(form->CbLapos), QStringLiteral(u"Mező"));
    EXPECT_EQ(Accessible(form->CbLapos)->role(), QAccessible::CheckBox);
    EXPECT_EQ(Name(form->PnTt), QStringLiteral(u"Aknamező, 20 sor × 15 oszlop"));
    EXPECT_EQ(Accessible(form->PnTt)->role(), QAccessible::Table);

    EXPECT_EQ(Name(form->EdVsz), QStringLiteral(u"Oszlopok"));
    EXPECT_EQ(Accessible(form->EdVsz)->text(QAccessible::Value), "15");
    QAccessibleInterface* rows = Accessible(form->UdFugg);
    EXPECT_EQ(rows->role(), QAccessible::SpinBox);
    ASSERT_NE(rows->valueInterface(), nullptr);
    EXPECT_EQ(rows->valueInterface()->currentValue().toInt(), 20);
    EXPECT_EQ(rows->valueInterface()->maximumValue().toInt(), 25);

    QAccessibleInterface* gauge = Accessible(form->Gauge1);
    EXPECT_EQ(gauge->role(), QAccessible::ProgressBar);
    EXPECT_EQ(gauge->text(QAccessible::Name), QStringLiteral(u"Hátralévő idő"));
    ASSERT_NE(gauge->valueInterface(), nullptr);
    EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 350);
    EXPECT_EQ(gauge->valueInterface()->maximumValue().toInt(), 350);
    EXPECT_EQ(gauge->text(QAccessible::Value), "100%");
}

// --- Actions, the table and what is announced ------------------------------

namespace {

// Invokes a cell's action by its name, as assistive technology does, and
// lets the message loop bring the click to the cell.
void Act(TSpeedButton* cell, const QString& name)
{
    QAccessibleActionInterface* actions = AccessibleOf(*cell)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(name)) << name.toStdString();
    actions->doAction(name);
    QCoreApplication::sendPostedEvents();
}

const QString kOpen = QStringLiteral(u"Felfedés");
const QString kMark = QStringLiteral(u"Megjelölés");

// Everything a player and a screen reader can tell of a board.
std::vector<QString> Seen(TForm1& form)
{
    std::vector<QString> seen;
    for (int row = 0; row < form.BoardRows; ++row)
        for (int col = 0; col < form.BoardCols; ++col)
            seen.push_back(AccessibleOf(*form.Cells[row][col])->text(QAccessible::Name));
    seen.push_back(QString::number(form.SafeLeft()));
    seen.push_back(form.PnTt->Enabled() ? "live" : "frozen");
    seen.push_back(form.Timer1->Enabled() ? "ticking" : "stopped");
    return seen;
}

struct PlayCase {
    const char* what;
    std::vector<std::string> board;
    std::vector<std::tuple<int, int, Qt::MouseButton>> moves;
};

class ActionTest : public FormTest, public ::testing::WithParamInterface<PlayCase> {};

}  // namespace

TEST_F(FormTest, CellsOfferOpenFirstAndMarkSecondWithDescriptions)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    QAccessibleActionInterface* actions = AccessibleOf(*Cell(2, 3))->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList({kOpen, kMark}));
    EXPECT_EQ(actions->localizedActionName(kOpen), kOpen);
    EXPECT_FALSE(actions->localizedActionDescription(kOpen).isEmpty());
    EXPECT_NE(actions->localizedActionDescription(kOpen), actions->localizedActionDescription(kMark));
    EXPECT_TRUE(actions->keyBindingsForAction(kOpen).isEmpty());  // no key reaches a cell
    // A speed button that is no cell keeps the platform's names.
    EXPECT_EQ(AccessibleOf(*form->SbJel)->actionInterface()->actionNames().first(),
              QAccessibleActionInterface::pressAction());
}

// The same moves made with the mouse on one window and with the actions on
// another leave both boards, the message boxes and the beeps alike.
TEST_P(ActionTest, ActionsDoWhatTheMouseDoes)
{
    const PlayCase& play = GetParam();
    LayBoard(play.board);
    Show();
    for (const auto& [row, col, button] : play.moves)
        Click(row, col, button);
    const std::vector<QString> by_mouse = Seen(*form);
    const auto boxes_by_mouse = boxes.size();
    const auto beeps_by_mouse = beeps.size();

    form.reset();
    boxes.clear();
    beeps.clear();
    form = std::make_unique<TForm1>(nullptr);
    LayBoard(play.board);
    Show();
    for (const auto& [row, col, button] : play.moves)
        Act(Cell(row, col), button == Qt::LeftButton ? kOpen : kMark);
    EXPECT_EQ(Seen(*form), by_mouse);
    EXPECT_EQ(boxes.size(), boxes_by_mouse);
    EXPECT_EQ(beeps.size(), beeps_by_mouse);
    EXPECT_EQ(BoardProblems(*form), "");
}

INSTANTIATE_TEST_SUITE_P(
    Play, ActionTest,
    ::testing::Values(
        PlayCase{"open a number, mark twice, mark an opened cell",
                 {"*....", ".....", "..*..", "*****", ".....", ".....", ".....", ".....", ".....", "....."},
                 {{1, 1, Qt::LeftButton}, {0, 4, Qt::RightButton}, {0, 3, Qt::RightButton},
                  {0, 3, Qt::RightButton}, {1, 1, Qt::RightButton}}},
        PlayCase{"flood fill over a marker, then the mine",
                 {"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....*"},
                 {{5, 1, Qt::RightButton}, {5, 2, Qt::LeftButton}, {0, 0, Qt::RightButton},
                  {0, 0, Qt::LeftButton}, {4, 4, Qt::LeftButton}}},
        PlayCase{"the win, then nothing",
                 {"*....", "*****", "*****", "*****", "*****", "*****", "*****", "*****", "*****", "****."},
                 {{0, 1, Qt::LeftButton}, {0, 2, Qt::LeftButton}, {0, 3, Qt::LeftButton},
                  {0, 4, Qt::LeftButton}, {9, 4, Qt::LeftButton}, {0, 0, Qt::LeftButton}}}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::to_string(info.index); });

TEST_F(FormTest, OpeningRunsTheMouseUpHandlerThenLatchesThenClicks)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    std::vector<std::string> calls;
    TSpeedButton* cell = Cell(4, 2);
    cell->OnMouseUp = [&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
        calls.push_back(std::string("up ") + (button == TMouseButton::mbLeft ? "left" : "right") +
                        (static_cast<TSpeedButton*>(sender)->Down() ? " down" : " up") + " at " +
                        std::to_string(x) + "," + std::to_string(y));
    };
    cell->OnClick = [&](TObject* sender) {
        calls.push_back(std::string("click") + (static_cast<TSpeedButton*>(sender)->Down() ? " down" : " up"));
    };
    Act(cell, kOpen);
    Act(cell, kMark);
    EXPECT_EQ(calls, std::vector<std::string>({"up left up at 11,11", "click down", "up right down at 11,11"}));
}

TEST_F(FormTest, ActionWaitsForTheMessageLoopAndWhileInputIsHeld)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    AccessibleOf(*Cell(3, 3))->actionInterface()->doAction(kMark);
    EXPECT_TRUE(Cell(3, 3)->Glyph().Empty());  // the caller has its answer first
    Application->HoldInput();
    QCoreApplication::sendPostedEvents();
    Application->ProcessMessages();
    EXPECT_TRUE(Cell(3, 3)->Glyph().Empty());  // held with the mouse and the keys
    Application->ReleaseInput();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(Cell(3, 3)->Glyph().Empty());
}

// A frozen or hidden board, a hidden cell and one beyond the board's edge
// take no action, as they take no click.
TEST_F(FormTest, ActionsDoNothingWhereTheMouseCouldNot)
{
    NewGame(20, 10);
    NewGame(10, 10);  // column 10 hidden, columns 11 to 19 beyond the edge
    Show();
    std::vector<std::string> calls;
    const auto watch = [&](TSpeedButton* cell, std::string name) {
        cell->OnMouseUp = [&calls, name](TObject*, TMouseButton, TShiftState, int, int) { calls.push_back(name); };
        cell->OnClick = [&calls, name](TObject*) { calls.push_back(name); };
    };
    watch(Cell(0, 10), "hidden");
    watch(Cell(0, 15), "beyond");
    watch(Cell(5, 5), "frozen");
    Act(Cell(0, 10), kOpen);
    Act(Cell(0, 15), kMark);
    Act(Cell(0, 15), kOpen);
    form->PnTt->SetEnabled(false);
    Act(Cell(5, 5), kOpen);
    Act(Cell(5, 5), kMark);
    form->PnTt->SetEnabled(true);
    form->Panel1->SetEnabled(false);  // another panel: the board still takes input
    form->PnTt->SetVisible(false);
    Act(Cell(5, 5), kOpen);
    EXPECT_EQ(calls, std::vector<std::string>());
    form->PnTt->SetVisible(true);
    Act(Cell(5, 5), kMark);
    EXPECT_EQ(calls, std::vector<std::string>({"frozen"}));
}

// While a modal box is open the window under it takes no action, as it
// takes no click: the action is dropped.
TEST_F(FormTest, ActionIsDroppedWhileAModalBoxIsOpen)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    Application->SetMessageBoxHandler({});  // the real error box
    Cell(2, 2)->OnClick = [](TObject*) { throw std::runtime_error("Cella hiba"); };
    bool box_seen = false;
    bool marked_inside = true;
    // Looks for the box until it is open, then acts inside it and closes it.
    std::function<void()> inside = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr || !box->isVisible())
                continue;
            box_seen = true;
            AccessibleOf(*Cell(6, 3))->actionInterface()->doAction(kMark);
            QCoreApplication::sendPostedEvents();
            marked_inside = !Cell(6, 3)->Glyph().Empty();
            box->done(QMessageBox::Ok);
            return;
        }
        QTimer::singleShot(0, form.get(), inside);
    };
    // Tied to the window, so that it ends with this test if no box opens.
    QTimer::singleShot(0, form.get(), inside);
    Act(Cell(2, 2), kOpen);
    EXPECT_TRUE(box_seen);
    EXPECT_FALSE(marked_inside);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Cell(6, 3)->Glyph().Empty());
    Act(Cell(6, 3), kMark);  // and after it, the board takes actions again
    EXPECT_FALSE(Cell(6, 3)->Glyph().Empty());
}

TEST_F(FormTest, ErrorInAnActionsHandlerIsShownAndTheGameGoesOn)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    Cell(2, 2)->OnClick = [](TObject*) { throw std::runtime_error("Cella hiba"); };
    Act(Cell(2, 2), kOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].icon_error);
    EXPECT_EQ(boxes[0].text, "Cella hiba.");
    Act(Cell(6, 2), kOpen);
    EXPECT_TRUE(Cell(6, 2)->Down());
    EXPECT_EQ(Cell(6, 2)->Tag(), CellOpen);
}

// The board's table holds the cells of the current board and nothing else,
// row by row, whatever the boards before it left on the panel.
TEST_F(FormTest, BoardReadsAsATableOfItsCurrentCells)
{
    struct Size {
        int cols, rows;
    };
    for (const Size size : {Size{20, 15}, Size{10, 10}, Size{5, 25}, Size{35, 10}}) {
        NewGame(size.cols, size.rows);
        Show();
        SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
        QAccessibleInterface* board = Accessible(form->PnTt);
        QAccessibleTableInterface* table = board->tableInterface();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), size.rows);
        EXPECT_EQ(table->columnCount(), size.cols);
        ASSERT_EQ(board->childCount(), size.rows * size.cols);
        for (int row = 0; row < size.rows; ++row) {
            for (int col = 0; col < size.cols; ++col) {
                QAccessibleInterface* cell = table->cellAt(row, col);
                ASSERT_EQ(cell, AccessibleOf(*Cell(row, col)));
                EXPECT_EQ(board->child(row * size.cols + col), cell);
                EXPECT_EQ(board->indexOfChild(cell), row * size.cols + col);
                QAccessibleTableCellInterface* place = cell->tableCellInterface();
                ASSERT_NE(place, nullptr);
                EXPECT_EQ(place->rowIndex(), row);
                EXPECT_EQ(place->columnIndex(), col);
                EXPECT_EQ(place->table(), board);
                EXPECT_FALSE(cell->state().invisible);
            }
        }
        EXPECT_EQ(table->cellAt(size.rows, 0), nullptr);
        EXPECT_EQ(table->cellAt(0, size.cols), nullptr);
    }
    // The picture holders are nowhere in the window's tree.
    QAccessibleInterface* window = Accessible(form.get());
    std::vector<QAccessibleInterface*> pending{window};
    int buttons = 0;
    while (!pending.empty()) {
        QAccessibleInterface* at = pending.back();
        pending.pop_back();
        for (TSpeedButton* holder : {form->SbBomb, form->SbJel, form->SbNo})
            EXPECT_NE(at, RegisteredAccessible(static_cast<const TGraphicControl*>(holder)));
        if (at->role() == QAccessible::Button && at->object() == nullptr)
            ++buttons;
        for (int i = 0; i < at->childCount(); ++i)
            pending.push_back(at->child(i));
    }
    EXPECT_EQ(buttons, 0);
}
