// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window through Qt's accessibility.

#include "tests/fixture.h"
#include "tests/screen_reader.h"
#include "vcl/access/accessible.h"
#include "vcl/board/notices.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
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
    // A pane that is a table to those who ask it as one: a screen reader
    // reads the whole row of a table's focus cell, which tells no focus.
    EXPECT_EQ(Accessible(form->PnTt)->role(), QAccessible::Pane);
    EXPECT_NE(Accessible(form->PnTt)->tableInterface(), nullptr);

    EXPECT_EQ(Name(form->EdVsz), QStringLiteral(u"Oszlopok"));
    EXPECT_EQ(Accessible(form->EdVsz)->text(QAccessible::Value), "15");
    // The arrows belong to the spin box that they make with the edit: the
    // settings panel lists the edits, and no up-down beside them.
    QAccessibleInterface* settings = Accessible(form->EdVsz)->parent();
    ASSERT_NE(settings, nullptr);
    for (TEdit* edit : {form->EdVsz, form->EdFugg}) {
        const int at = settings->indexOfChild(Accessible(edit));
        ASSERT_NE(at, -1);
        EXPECT_EQ(settings->child(at), Accessible(edit));
    }
    for (int i = 0; i < settings->childCount(); ++i)
        EXPECT_EQ(dynamic_cast<TUpDown*>(settings->child(i)->object()), nullptr) << "child " << i;
    EXPECT_EQ(settings->indexOfChild(Accessible(form->UdFugg)), -1);

    // The edits, which take the focus, read as the spin boxes they are.
    struct Spin {
        TEdit* edit;
        const char16_t* name;
        int value, min, max;
    };
    for (const Spin& spin : {Spin{form->EdVsz, u"Oszlopok", 15, 5, 35}, Spin{form->EdFugg, u"Sorok", 20, 10, 25}}) {
        QAccessibleInterface* edit = Accessible(spin.edit);
        SCOPED_TRACE(QString::fromUtf16(spin.name).toStdString());
        EXPECT_EQ(edit->role(), QAccessible::SpinBox);
        EXPECT_EQ(edit->text(QAccessible::Name), QString::fromUtf16(spin.name));
        ASSERT_NE(edit->valueInterface(), nullptr);
        EXPECT_EQ(edit->valueInterface()->currentValue().toInt(), spin.value);
        EXPECT_EQ(edit->valueInterface()->minimumValue().toInt(), spin.min);
        EXPECT_EQ(edit->valueInterface()->maximumValue().toInt(), spin.max);
        EXPECT_EQ(edit->valueInterface()->minimumStepSize().toInt(), 5);
    }
    // A typed number is the value; a text that is none leaves the last one.
    form->EdVsz->SetText("12");
    EXPECT_EQ(Accessible(form->EdVsz)->valueInterface()->currentValue().toInt(), 12);
    form->EdVsz->SetText("x");
    EXPECT_EQ(Accessible(form->EdVsz)->valueInterface()->currentValue().toInt(), 15);
    Accessible(form->EdFugg)->valueInterface()->setCurrentValue(15);
    EXPECT_EQ(form->EdFugg->Text(), "15");

    // The main window is a window (a frame to the desktop's bus).
    EXPECT_EQ(Accessible(form.get())->role(), QAccessible::Window);
    EXPECT_EQ(Name(form.get()), QStringLiteral("Durgonda"));

    // The gauge reads as the time left, in seconds: a text, which a screen
    // reader does not speak as a percentage at each tenth of the way.
    QAccessibleInterface* gauge = Accessible(form->Gauge1);
    EXPECT_EQ(gauge->role(), QAccessible::StaticText);
    EXPECT_EQ(gauge->text(QAccessible::Name), QStringLiteral(u"Hátralévő idő"));
    ASSERT_NE(gauge->valueInterface(), nullptr);
    EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 350);
    EXPECT_EQ(gauge->valueInterface()->maximumValue().toInt(), 350);
    EXPECT_EQ(gauge->text(QAccessible::Value), QStringLiteral(u"350 másodperc"));
    form->Gauge1->SetProgress(123);
    EXPECT_EQ(gauge->text(QAccessible::Value), QStringLiteral(u"123 másodperc"));
}

// A screen reader reviews a size box as any line edit: its characters, the
// caret and the selection, where each character lies, and its editing.
TEST_F(FormTest, SizeBoxesReadAndEditAsText)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TEdit* columns = form->EdVsz;
    columns->SetText("12");
    QAccessibleInterface* edit = Accessible(columns);
    QAccessibleTextInterface* text = edit->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(edit->state().selectableText);

    EXPECT_EQ(text->characterCount(), 2);
    EXPECT_EQ(text->text(0, 2), "12");
    EXPECT_EQ(text->text(1, 3), "");  // beyond the end
    text->setCursorPosition(1);
    EXPECT_EQ(columns->cursorPosition(), 1);
    EXPECT_EQ(text->cursorPosition(), 1);
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), "2");
    EXPECT_EQ(std::tie(start, end), std::tuple(1, 2));

    text->setSelection(0, 0, 2);
    EXPECT_EQ(columns->selectedText(), "12");
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::tie(start, end), std::tuple(0, 2));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);

    // Each character lies in the edit, the second right of the first; a point
    // on the second's left half is at its offset, one off the edit at none.
    text->setCursorPosition(2);
    const QRect first = text->characterRect(0);
    const QRect second = text->characterRect(1);
    const QRect box(columns->mapToGlobal(QPoint(0, 0)), columns->size());
    EXPECT_TRUE(box.contains(first)) << first.x() << "," << first.y() << " " << first.width() << "x" << first.height();
    EXPECT_TRUE(box.contains(second));
    EXPECT_GE(second.left(), first.right());
    EXPECT_EQ(text->offsetAtPoint(QPoint(second.left() + 1, second.center().y())), 1);
    EXPECT_EQ(text->offsetAtPoint(box.bottomRight() + QPoint(5, 5)), -1);
    EXPECT_TRUE(text->characterRect(2).isNull());

    // Editing goes through the edit, which the value follows; a read-only
    // edit keeps its text.
    QAccessibleEditableTextInterface* editing = edit->editableTextInterface();
    ASSERT_NE(editing, nullptr);
    editing->replaceText(0, 2, "20");
    EXPECT_EQ(columns->Text(), "20");
    EXPECT_EQ(edit->valueInterface()->currentValue().toInt(), 20);
    editing->insertText(2, "5");
    editing->deleteText(0, 1);
    EXPECT_EQ(columns->Text(), "05");
    editing->deleteText(1, 9);  // beyond the end: nothing
    EXPECT_EQ(columns->Text(), "05");
    columns->SetReadOnly(true);
    EXPECT_FALSE(edit->state().editable);
    editing->replaceText(0, 2, "30");
    EXPECT_EQ(columns->Text(), "05");
}

// A client may name any range, and Qt's bridge asks for each offset in it:
// every offset outside the text has no place, the ends of the int included.
TEST_F(FormTest, OffsetsOutsideTheTextHaveNoPlace)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->EdVsz->SetText("12");
    QAccessibleTextInterface* text = Accessible(form->EdVsz)->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(form->EdVsz->maxLength(), 32767);
    EXPECT_FALSE(text->characterRect(0).isNull());
    EXPECT_FALSE(text->characterRect(1).isNull());
    for (const int offset : {std::numeric_limits<int>::min(), -1, 2, 3, 32766, 32767, 32768,
                             std::numeric_limits<int>::max()})
        EXPECT_TRUE(text->characterRect(offset).isNull()) << "offset " << offset;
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

const QString kOpen = QAccessibleActionInterface::pressAction();
const QString kMark = QStringLiteral(u"Megjelölés");

struct PlayCase {
    const char* what;
    std::vector<std::string> board;
    std::vector<std::tuple<int, int, Qt::MouseButton>> moves;
};

// Games played by a screen reader's actions and by the board's keys, each
// set against the same game played with the mouse.
const PlayCase kPlays[] = {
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
              {0, 4, Qt::LeftButton}, {9, 4, Qt::LeftButton}, {0, 0, Qt::LeftButton}}}
};

class ActionTest : public FormTest, public ::testing::WithParamInterface<PlayCase> {};

}  // namespace

TEST_F(FormTest, CellsOfferOpenFirstAndMarkSecondWithDescriptions)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    QAccessibleActionInterface* actions = AccessibleOf(*Cell(2, 3))->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Opening goes by Qt's press name, which screen readers look for, and
    // is named in the game's language.
    EXPECT_EQ(actions->actionNames(), QStringList({QStringLiteral("Press"), kMark}));
    EXPECT_EQ(actions->localizedActionName(kOpen), QStringLiteral(u"Felfedés"));
    EXPECT_EQ(actions->localizedActionDescription(kOpen), QStringLiteral(u"A mező felfedése, mint a bal egérgombbal"));
    EXPECT_EQ(actions->localizedActionName(kMark), kMark);
    EXPECT_EQ(actions->localizedActionDescription(kMark),
              QStringLiteral(u"Jelölés a mezőre, vagy le róla, mint a jobb egérgombbal"));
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

INSTANTIATE_TEST_SUITE_P(Play, ActionTest, ::testing::ValuesIn(kPlays),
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
            EXPECT_NE(at, RegisteredAccessible(*holder));
        if (at->role() == QAccessible::Button && at->object() == nullptr)
            ++buttons;
        for (int i = 0; i < at->childCount(); ++i)
            pending.push_back(at->child(i));
    }
    EXPECT_EQ(buttons, 0);
}

// --- The board's keys while a screen reader listens -------------------------

namespace {

class KeyPlayTest : public KeyboardTest, public ::testing::WithParamInterface<PlayCase> {};

}  // namespace

TEST_F(KeyboardTest, TabGoesRoundFiveStopsWithTheBoardAfterTheCheckBox)
{
    NewGame(10, 10);
    Show();
    ExpectTabCycle({form->BtUj, form->EdVsz, form->EdFugg, form->CbLapos, form->PnTt, form->BtUj});
    // A click does not take the focus to the board; the screen reader's
    // leaving takes the board out of the cycle again.
    Click(0, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->BtUj);
    ScreenReader(false);
    EXPECT_EQ(form->PnTt->focusPolicy(), Qt::NoFocus);
}

// A screen reader that is there before the window is made finds the board
// in the cycle too.
TEST(KeyboardStartTest, ABoardMadeWhileAScreenReaderListensTakesTheFocus)
{
    ScreenReader(true);
    auto made = std::make_unique<TForm1>(nullptr);
    EXPECT_EQ(made->PnTt->focusPolicy(), Qt::TabFocus);
    ScreenReader(false);
    EXPECT_EQ(made->PnTt->focusPolicy(), Qt::NoFocus);
}

TEST_F(KeyboardTest, TabIntoTheBoardTellsTheFocusedCellAndArrowsMoveIt)
{
    NewGame(5, 10);
    Show();
    TabToBoard();
    // The last word is the cell's, after Qt's word of the board.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().type, QAccessible::Focus);
    EXPECT_EQ(told.back().about, AccessibleOf(*Cell(0, 0)));
    EXPECT_EQ(told.back().name, QStringLiteral(u"1. sor, 1. oszlop: fedett"));
    EXPECT_EQ(Accessible(form->PnTt)->focusChild(), AccessibleOf(*Cell(0, 0)));

    struct Move {
        Qt::Key key;
        int row, col;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const Move moves[] = {
        {Qt::Key_Left, 0, 0},  {Qt::Key_Up, 0, 0},    // at the edges, it stays
        {Qt::Key_Right, 0, 1}, {Qt::Key_Down, 1, 1},  {Qt::Key_Down, 2, 1}, {Qt::Key_Left, 2, 0},
        {Qt::Key_Right, 2, 1}, {Qt::Key_Right, 2, 2}, {Qt::Key_Right, 2, 3}, {Qt::Key_Right, 2, 4},
        {Qt::Key_Right, 2, 4}, {Qt::Key_Up, 1, 4},
        // Home and End go along the row, Page Up and Page Down along the
        // column, as far as the board goes; Ctrl+Home and Ctrl+End to its
        // first and last cells.
        {Qt::Key_Home, 1, 0}, {Qt::Key_Home, 1, 0}, {Qt::Key_Right, 1, 1}, {Qt::Key_End, 1, 4},
        {Qt::Key_PageDown, 9, 4}, {Qt::Key_PageDown, 9, 4}, {Qt::Key_Home, 9, 0}, {Qt::Key_PageUp, 0, 0},
        {Qt::Key_Down, 1, 0}, {Qt::Key_End, 9, 4, Qt::ControlModifier}, {Qt::Key_End, 9, 4, Qt::ControlModifier},
        {Qt::Key_Home, 0, 0, Qt::ControlModifier}, {Qt::Key_Home, 0, 0, Qt::ControlModifier}, {Qt::Key_Right, 0, 1},
    };
    for (const Move& move : moves) {
        Key(move.key, move.modifiers);
        SCOPED_TRACE(std::to_string(move.row) + "," + std::to_string(move.col));
        QAccessibleInterface* cell = AccessibleOf(*Cell(move.row, move.col));
        EXPECT_EQ(LastFocus(), cell);
        EXPECT_TRUE(cell->state().focused);
        EXPECT_TRUE(cell->state().focusable);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), move.row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), move.col);
        EXPECT_EQ(form->PnTt->Surface().Focus(), Cell(move.row, move.col));
    }
    EXPECT_FALSE(AccessibleOf(*Cell(0, 0))->state().focused);
    // The bottom row of a 10-row board.
    KeyTo(9, 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(LastFocus(), AccessibleOf(*Cell(9, 0)));
    // Away from the board, no cell is focused.
    QTest::keyClick(form->PnTt, Qt::Key_Tab);
    EXPECT_FALSE(AccessibleOf(*Cell(9, 0))->state().focused);
    EXPECT_EQ(AccessibleOf(*Cell(9, 0))->actionInterface()->keyBindingsForAction(kOpen), QStringList({"space"}));
    EXPECT_EQ(AccessibleOf(*Cell(9, 0))->actionInterface()->keyBindingsForAction(kMark), QStringList({"m"}));
}

// Tabbed through the board faster than the loop turns: its cell is not
// told once the focus has gone on.
TEST_F(KeyboardTest, ACellIsNotToldOnceTheFocusHasGoneOn)
{
    NewGame(5, 10);
    Show();
    form->BtUj->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->BtUj);
    QCoreApplication::processEvents();
    ASSERT_NE(LastFocus(), nullptr);
    EXPECT_EQ(LastFocus()->object(), form->BtUj);
}

// The same moves made with the mouse and with the keys leave both boards,
// the boxes and the beeps alike.
TEST_P(KeyPlayTest, KeysDoWhatTheMouseDoes)
{
    const PlayCase& play = GetParam();
    LayBoard(play.board);
    Show();
    for (const auto& [row, col, button] : play.moves)
        Click(row, col, button);
    const std::vector<QString> by_mouse = Seen(*form);
    const auto boxes_by_mouse = boxes.size();
    const auto beeps_by_mouse = beeps.size();

    struct MarkKey {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    for (const MarkKey& mark : {MarkKey{Qt::Key_M, Qt::NoModifier, "M"}, MarkKey{Qt::Key_Menu, Qt::NoModifier, "Menu"},
                                MarkKey{Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"}}) {
        SCOPED_TRACE(std::string("marked by ") + mark.name);
        form.reset();
        boxes.clear();
        beeps.clear();
        form = std::make_unique<TForm1>(nullptr);
        LayBoard(play.board);
        Show();
        TabToBoard();
        for (const auto& [row, col, button] : play.moves) {
            if (QApplication::focusWidget() != form->PnTt)
                break;  // the board froze: the focus went on to New game
            KeyTo(row, col);
            if (button == Qt::LeftButton)
                Key(Qt::Key_Space);
            else
                Key(mark.key, mark.modifiers);
        }
        EXPECT_EQ(Seen(*form), by_mouse);
        EXPECT_EQ(boxes.size(), boxes_by_mouse);
        EXPECT_EQ(beeps.size(), beeps_by_mouse);
        EXPECT_EQ(BoardProblems(*form), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Play, KeyPlayTest, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<PlayCase>& info) { return std::to_string(info.index); });

// Keys that are not the board's do nothing on it (a frozen board and Return:
// BoardKeysTest).
TEST_F(KeyboardTest, KeysThatAreNotTheBoardsDoNothingOnIt)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    TabToBoard();
    const std::vector<QString> before = Seen(*form);
    told.clear();
    Key(Qt::Key_A);
    Key(Qt::Key_Space, Qt::ControlModifier);
    Key(Qt::Key_F10);
    Key(Qt::Key_M, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::AltModifier);
    Key(Qt::Key_S, Qt::ShiftModifier);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Key(Qt::Key_PageDown, Qt::AltModifier);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Seen(*form), before);
    EXPECT_EQ(form->PnTt->Surface().Focus(), Cell(0, 0));
    EXPECT_EQ(Announced(), std::vector<QString>());
}

TEST_F(KeyboardTest, KeysWaitWhileInputIsHeld)
{
    LayBoard({"*....", ".....", ".....", ".....", "....*", ".....", ".....", ".....", ".....", "....."});
    Show();
    TabToBoard();
    KeyTo(3, 3);
    Application->HoldInput();
    // As the window system hands them over: a press each, one after another.
    for (const auto& [key, text] :
         {std::pair(Qt::Key_M, "m"), std::pair(Qt::Key_Right, ""), std::pair(Qt::Key_Space, " ")})
        QCoreApplication::postEvent(form->PnTt, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::sendPostedEvents();
    Application->ProcessMessages();
    EXPECT_TRUE(Cell(3, 3)->Glyph().Empty());
    EXPECT_FALSE(Cell(3, 4)->Down());
    Application->ReleaseInput();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Cell(3, 3)->Glyph().Empty());
    EXPECT_EQ(Cell(3, 4)->Caption(), "1");  // no flood fill took the marker off
}

// While a box is open a key on the board reaches no cell.
TEST_F(KeyboardTest, KeyIsDroppedWhileAModalBoxIsOpen)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    TabToBoard();
    KeyTo(2, 2);
    Application->SetMessageBoxHandler({});  // the real error box
    Cell(2, 2)->OnClick = [](TObject*) { throw std::runtime_error("Cella hiba"); };
    bool box_seen = false;
    bool marked_inside = true;
    std::function<void()> inside = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr || !box->isVisible())
                continue;
            box_seen = true;
            QTest::keyClick(form->PnTt, Qt::Key_Down);
            QTest::keyClick(form->PnTt, Qt::Key_M);
            marked_inside = !Cell(2, 2)->Glyph().Empty() || !Cell(3, 2)->Glyph().Empty();
            box->done(QMessageBox::Ok);
            return;
        }
        QTimer::singleShot(0, form.get(), inside);
    };
    QTimer::singleShot(0, form.get(), inside);
    Key(Qt::Key_Space);
    EXPECT_TRUE(box_seen);
    EXPECT_FALSE(marked_inside);
    KeyTo(6, 3);  // and after it, the board takes keys again
    Key(Qt::Key_M);
    EXPECT_FALSE(Cell(6, 3)->Glyph().Empty());
}

// After an opening or a marking the screen reader hears what the cell
// shows now, once; after a flood fill, how many cells opened, once.
TEST_F(KeyboardTest, WhatAnOpeningOrAMarkingDidIsSaidOnce)
{
    LayBoard({"*....", ".....", "..*..", "*****", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    TabToBoard();
    struct Step {
        int row, col;
        Qt::Key key;
        const char16_t* said;  // null: nothing
    };
    const Step steps[] = {
        {1, 1, Qt::Key_Space, u"felfedett, 2"},
        {1, 1, Qt::Key_Space, nullptr},  // open already
        {0, 4, Qt::Key_M, u"megjelölt"},
        {0, 4, Qt::Key_M, u"fedett"},
        {1, 1, Qt::Key_M, nullptr},                 // an open cell takes no marker
        {5, 0, Qt::Key_Space, u"30 mező felfedve, 5–10. sor, 1–5. oszlop"},
        {0, 0, Qt::Key_Space, u"Akna! A játéknak vége."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + "," + std::to_string(step.col));
        KeyTo(step.row, step.col);
        told.clear();
        Key(step.key);
        const std::vector<QString> expected =
            step.said == nullptr ? std::vector<QString>() : std::vector<QString>{QString::fromUtf16(step.said)};
        EXPECT_EQ(Announced(), expected);
    }
    // The mouse's opening is said as well.
    LayBoard({"*....", ".....", "..*..", "*****", ".....", ".....", ".....", ".....", ".....", "....."});
    told.clear();
    Click(1, 1);
    EXPECT_EQ(Announced(), std::vector<QString>({QStringLiteral(u"felfedett, 2")}));
}

// Without a screen reader nothing of this is made: no key reaches the
// board, nothing is said, and the board looks as before.
TEST_F(FormTest, WithoutAScreenReaderTheBoardTakesNoKeyAndSaysNothing)
{
    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    EXPECT_FALSE(form->PnTt->Surface().Keyboard());
    EXPECT_EQ(form->PnTt->focusPolicy(), Qt::NoFocus);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Space, Qt::Key_M, Qt::Key_S, Qt::Key_I, Qt::Key_F})
        QTest::keyClick(form->PnTt, key);
    EXPECT_FALSE(Cell(0, 0)->Down());
    EXPECT_FALSE(Cell(0, 1)->Down());
    EXPECT_TRUE(Cell(0, 0)->Glyph().Empty());
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("vcl-announcement")), nullptr);
    EXPECT_TRUE(AccessibleOf(*Cell(0, 0))->actionInterface()->keyBindingsForAction(kOpen).isEmpty());
    EXPECT_FALSE(AccessibleOf(*Cell(0, 0))->state().focusable);
    // A frozen board's widget is disabled, as Qt disables one, and a New game
    // leaves the focus where Qt leaves it.
    Click(0, 0);
    EXPECT_FALSE(form->PnTt->isEnabled());
    EXPECT_FALSE(form->PnTt->Surface().Frozen());
    form->BtUj->setFocus();
    ScriptDraws(std::vector<double>(50, 0.1));
    form->BtUjClick(form->BtUj);
    EXPECT_TRUE(form->PnTt->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->BtUj);
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("vcl-announcement")), nullptr);
}

// The focus mark: a dotted square inside the focus cell while the board has
// the focus, and not a pixel elsewhere; none once the focus is gone.
TEST_F(KeyboardTest, FocusMarkIsADottedSquareInsideTheFocusCellOnly)
{
    NewGame(5, 10);
    Show();
    const QImage before = form->PnTt->grab().toImage();
    TabToBoard();
    KeyTo(1, 2);
    const QImage marked = form->PnTt->grab().toImage();
    const QRect cell = Cell(1, 2)->BoundsRect();
    const QRect square = cell.adjusted(3, 3, -4, -4);
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != marked.pixel(x, y)) {
                ++changed;
                const bool on_edge = square.contains(x, y) && !square.adjusted(1, 1, -1, -1).contains(x, y);
                EXPECT_TRUE(on_edge) << x << "," << y;
            }
    EXPECT_GT(changed, 10);
    QTest::keyClick(form->PnTt, Qt::Key_Tab);
    EXPECT_EQ(form->PnTt->grab().toImage(), before);
}
