// SPDX-License-Identifier: GPL-3.0-or-later
// What the window system does behind the program's back: answers to moves
// that come late, sizes that are not the fit, a popup that takes a press's
// release.
//
// The offscreen platform reports a position or size given to the native
// window the way a window manager does, as an event that arrives later; a
// test gives it one that the program did not ask for at that moment.

#include "tests/fixture.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <utility>

using namespace vcl;

namespace {

// The window system reports that the window's frame is at `where`, as it
// does in answer to a move or after the player dragged it.
void WindowSystemMoves(TForm1& form, QPoint where)
{
    form.windowHandle()->setFramePosition(where);
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(FormTest, LateAnswerToAnEarlierMoveLeavesThePositionLastSet)
{
    Show();
    form->SetTop(108);
    form->SetTop(104);
    form->SetLeft(190);
    // The window manager answers the first two moves only now.
    WindowSystemMoves(*form, QPoint(185, 108));
    EXPECT_EQ(form->Top(), 104);
    EXPECT_EQ(form->Left(), 190);
    WindowSystemMoves(*form, QPoint(185, 104));
    EXPECT_EQ(form->Top(), 104);
    EXPECT_EQ(form->Left(), 190);
}

TEST_F(FormTest, MoveThatTheProgramDidNotAskForIsTaken)
{
    Show();
    // The player drags the window elsewhere.
    WindowSystemMoves(*form, QPoint(300, 201));
    EXPECT_EQ(form->Left(), 300);
    EXPECT_EQ(form->Top(), 201);
    // Back to where the program once put it: a drag too, not an answer.
    WindowSystemMoves(*form, QPoint(185, 104));
    EXPECT_EQ(form->Left(), 185);
    EXPECT_EQ(form->Top(), 104);
}

struct LateShakeCase {
    int rows;
    int top;
    int final_top;
};

void PrintTo(const LateShakeCase& c, std::ostream* out)
{
    *out << c.rows << " rows from top " << c.top;
}

class LateShakeTest : public FormTest, public ::testing::WithParamInterface<LateShakeCase> {};

// Every row's jump happens although the window manager answers each move
// only after the next row has been swept.
TEST_P(LateShakeTest, EveryJumpHappensWhenTheAnswersComeLate)
{
    const LateShakeCase c = GetParam();
    std::vector<std::string> rows(c.rows, std::string(5, '.'));
    rows[0][0] = '*';
    LayBoard(rows);
    Show();
    form->SetTop(c.top);
    QCoreApplication::processEvents();

    std::vector<int> tops;       // the window's top after each row's jump
    std::vector<QPoint> asked;   // what the window system has yet to answer
    QTimer late;
    late.setInterval(0);
    QObject::connect(&late, &QTimer::timeout, [&] {
        tops.push_back(form->Top());
        asked.push_back(QPoint(form->Left(), form->Top()));
        if (asked.size() >= 2) {
            // The answer to the move of the row before.
            const QPoint answer = asked.front();
            asked.erase(asked.begin());
            form->windowHandle()->setFramePosition(answer);
        }
    });
    late.start();
    Click(0, 0);
    late.stop();

    ASSERT_EQ(static_cast<int>(tops.size()), c.rows);
    for (int i = 0; i < c.rows; ++i)
        EXPECT_EQ(tops[i], i % 2 == 0 ? c.top ^ 4 : c.top) << "after row " << i;
    EXPECT_EQ(form->Top(), c.final_top);
    // The last answers arrive after the sweep; they change nothing.
    for (const QPoint& answer : asked)
        WindowSystemMoves(*form, answer);
    EXPECT_EQ(form->Top(), c.final_top);
    EXPECT_EQ(form->Left(), 185);
}

INSTANTIATE_TEST_SUITE_P(Rows, LateShakeTest,
                         ::testing::Values(LateShakeCase{10, 104, 104}, LateShakeCase{15, 104, 108},
                                           LateShakeCase{15, 100, 96}, LateShakeCase{25, 104, 108},
                                           LateShakeCase{20, 101, 101}));

struct ForeignSizeCase {
    int cols, rows;   // 0: before the first New game
    QSize fitted;
    QSize asked;
};

void PrintTo(const ForeignSizeCase& c, std::ostream* out)
{
    *out << c.cols << " x " << c.rows << " board, " << c.asked.width() << " x " << c.asked.height() << " asked";
}

class ForeignSizeTest : public FormTest, public ::testing::WithParamInterface<ForeignSizeCase> {};

// Without a window manager nothing refuses a resize request of another
// program; the window puts its fitted size back at once.
TEST_P(ForeignSizeTest, SizeOtherThanTheFitIsUndoneAtOnce)
{
    const ForeignSizeCase c = GetParam();
    Show();
    if (c.cols > 0)
        NewGame(c.cols, c.rows);
    ASSERT_EQ(form->size(), c.fitted);
    const QPoint corner = form->pos();

    form->windowHandle()->resize(c.asked);
    QCoreApplication::processEvents();

    EXPECT_EQ(form->size(), c.fitted);
    EXPECT_EQ(form->windowHandle()->size(), c.fitted);
    EXPECT_EQ(form->pos(), corner);
    // The window system has been told, too: nothing of the foreign size
    // comes back later.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), c.fitted);
    EXPECT_EQ(form->windowHandle()->size(), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ForeignSizeTest,
                         ::testing::Values(ForeignSizeCase{0, 0, {313, 265}, {700, 600}},
                                           ForeignSizeCase{0, 0, {313, 265}, {100, 100}},
                                           ForeignSizeCase{10, 10, {314, 265}, {700, 600}},
                                           ForeignSizeCase{35, 25, {864, 554}, {100, 100}},
                                           ForeignSizeCase{20, 20, {534, 444}, {534, 445}}));

// A press on a control whose release goes to a popup: the control lets go
// without a click, and nothing of it stays pushed in.
enum class Pressed { Cell, NewGameButton, FlatBox };

void PrintTo(Pressed pressed, std::ostream* out)
{
    const char* names[] = {"cell", "New game button", "check box"};
    *out << names[static_cast<int>(pressed)];
}

class PopupTakesThePressTest : public FormTest, public ::testing::WithParamInterface<Pressed> {};

TEST_P(PopupTakesThePressTest, ControlLetsGoWithoutAClick)
{
    LayBoard({".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    Show();
    // A cell has no window: its board panel takes the press for it.
    QWidget* target = nullptr;
    QPoint middle;
    switch (GetParam()) {
    case Pressed::Cell: target = form->PnTt; middle = OnBoard(0, 0); break;
    case Pressed::NewGameButton: target = form->BtUj; break;
    case Pressed::FlatBox: target = form->CbLapos; break;
    }
    if (GetParam() != Pressed::Cell)
        middle = QPoint(target->width() / 2, target->height() / 2);
    form->UdVsz->SetPosition(20);  // a New game would show in the board's width
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, middle);

    QMenu popup;
    popup.addAction(QStringLiteral("Menü"));
    popup.popup(target->mapToGlobal(middle) + QPoint(30, 30));
    QTest::mouseRelease(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    popup.close();
    QCoreApplication::processEvents();

    EXPECT_FALSE(Cell(0, 0)->Held());
    EXPECT_FALSE(Cell(0, 0)->Down());
    EXPECT_EQ(form->SafeLeft(), 49);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->BtUj->isDown());
    EXPECT_EQ(form->BoardCols, 5);
    EXPECT_FALSE(form->CbLapos->isDown());
    EXPECT_FALSE(form->CbLapos->Checked());
}

INSTANTIATE_TEST_SUITE_P(Controls, PopupTakesThePressTest,
                         ::testing::Values(Pressed::Cell, Pressed::NewGameButton, Pressed::FlatBox));

// Under a real window manager, which answers a move later: a New game that
// fits the window at once after a move (input held during the sweep runs
// right after its last jump) leaves the frame where the program put it,
// not moved by the frame's own width and title. The window-manager test runs
// this on its X server; elsewhere it is skipped.
TEST_F(FormTest, UnderAWindowManagerAFitRightAfterAMoveLeavesTheFrameWhereItWasPut)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DURGONDA_WM_DISPLAY"))
        GTEST_SKIP() << "needs an X server with a window manager; the window-manager test runs it there";
    Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry() != form->geometry(); }, 5000))
        << "the window manager put no frame around the window";
    const int left = form->Left();
    for (const auto& [rows, dy] : {std::pair{15, 4}, std::pair{10, -4}, std::pair{25, 4}}) {
        const int top = form->Top() + dy;
        form->SetTop(top);
        NewGame(10, rows);
        // Settled: the window manager has answered everything asked.
        QTest::qWait(1000);
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(left, top)) << "after New game with " << rows << " rows";
        EXPECT_EQ(form->Top(), top);
    }
}
