// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its layout at start, how it fits the board, and the keys.

#include "tests/fixture.h"

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

using namespace vcl;

TEST_F(FormTest, StartsAsLaidOut)
{
    Show();
    EXPECT_EQ(form->Caption(), "Durgonda");
    // Where the frame lands on the screen is the window manager's to show:
    // tests/e2e/wm_test.sh checks it under one.
    EXPECT_EQ(form->ClientWidth(), 313);
    EXPECT_EQ(form->ClientHeight(), 265);
    EXPECT_EQ(form->PnTt->Caption(), QStringLiteral(u"Vigyázat! Elaknásított terület!"));
    EXPECT_EQ(form->BtUj->Caption(), QStringLiteral(u"Új játék"));
    EXPECT_EQ(form->CbLapos->Caption(), QStringLiteral(u"Mező"));
    EXPECT_TRUE(form->PnTt->Visible());
    EXPECT_FALSE(form->Gauge1->Visible());
    EXPECT_FALSE(form->Gauge1->isVisible());
    EXPECT_EQ(form->EdVsz->Text(), "10");
    EXPECT_EQ(form->EdFugg->Text(), "10");
    EXPECT_FALSE(form->CbLapos->Checked());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Cells.empty());
    EXPECT_EQ(QApplication::focusWidget(), form->BtUj);
    // The holders of the pictures are never shown.
    EXPECT_FALSE(form->SbBomb->Showing());
    EXPECT_FALSE(form->SbJel->Showing());
    EXPECT_FALSE(form->SbNo->Showing());
}

// The tests' own main hands Qt's options (-reverse, -qwindowtitle,
// -qwindowgeometry) to the application after the tests' arguments: the
// program reads no command line, so none of them reaches a window.
TEST_F(FormTest, QtCommandLineOptionsDoNotReachTheWindow)
{
    Show();
    EXPECT_EQ(QCoreApplication::arguments().size(), 1);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(form->CbLapos->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(form->windowTitle(), "Durgonda");
    EXPECT_EQ(form->windowHandle()->title(), "Durgonda");
    EXPECT_EQ(form->size(), QSize(313, 265));
    EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(185, 104));
}

TEST_F(FormTest, FrameHasNoMaximiseBoxAndKeepsItsSize)
{
    Show();
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    form->resize(500, 400);  // as a drag of the frame would ask
    EXPECT_EQ(form->size(), QSize(313, 265));
    NewGame(20, 20);
    form->resize(100, 100);
    EXPECT_EQ(form->size(), QSize(534, 444));
}

struct FitCase {
    int cols, rows, width, height;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.cols << " x " << c.rows;
}

class WindowFitTest : public FormTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WindowFitTest, ClientAreaFitsTheBoardAndTheCornerStays)
{
    const FitCase c = GetParam();
    Show();
    NewGame(c.cols, c.rows);
    EXPECT_EQ(form->ClientWidth(), c.width);
    EXPECT_EQ(form->ClientHeight(), c.height);
    EXPECT_EQ(form->PnTt->Width(), c.cols * 22 + 4);
    EXPECT_EQ(form->PnTt->Height(), c.rows * 22 + 4);
    EXPECT_EQ(form->pos(), QPoint(185, 104));
}

INSTANTIATE_TEST_SUITE_P(Boards, WindowFitTest,
                         ::testing::Values(FitCase{5, 10, 204, 265}, FitCase{10, 10, 314, 265},
                                           FitCase{10, 15, 314, 334}, FitCase{20, 20, 534, 444},
                                           FitCase{35, 25, 864, 554}));

struct OneRequestCase {
    int from_cols, from_rows;  // the board before
    int cols, rows;
    std::vector<QSize> heard;  // the sizes the window system hears of
};

void PrintTo(const OneRequestCase& c, std::ostream* out)
{
    *out << c.from_cols << " x " << c.from_rows << " to " << c.cols << " x " << c.rows;
}

class OneRequestTest : public FormTest, public ::testing::WithParamInterface<OneRequestCase> {};

// New game hides the board and shows it again, and the window fits each at
// once; the window system hears of the final size alone, once the handler
// has ended, and of nothing when the size stays.
TEST_P(OneRequestTest, TheWindowSystemHearsOfTheFinalFitOnly)
{
    const OneRequestCase c = GetParam();
    Show();
    NewGame(c.from_cols, c.from_rows);
    QCoreApplication::processEvents();
    std::vector<QSize> heard;
    struct SizeLog : QObject {
        std::vector<QSize>* heard;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                heard->push_back(static_cast<QResizeEvent*>(event)->size());
            return false;
        }
    } log;
    log.heard = &heard;
    form->windowHandle()->installEventFilter(&log);
    const QSize native_before = form->windowHandle()->size();

    form->UdVsz->SetPosition(c.cols);
    form->UdFugg->SetPosition(c.rows);
    QSize in_handler, native_in_handler;
    CallHandler([&] {
        form->BtUjClick(form->BtUj);
        in_handler = form->ClientSize();
        native_in_handler = form->windowHandle()->size();
    });
    const QSize fitted(c.cols * 22 + 94, std::max(265, c.rows * 22 + 4));
    EXPECT_EQ(in_handler, fitted);  // the program reads what it set
    EXPECT_EQ(native_in_handler, native_before);
    QTest::qWait(50);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(form->size(), fitted);
    EXPECT_EQ(form->windowHandle()->size(), fitted);
    EXPECT_EQ(form->pos(), QPoint(185, 104));
}

INSTANTIATE_TEST_SUITE_P(Boards, OneRequestTest,
                         ::testing::Values(OneRequestCase{10, 10, 35, 25, {QSize(864, 554)}},
                                           OneRequestCase{35, 25, 35, 25, {}},
                                           OneRequestCase{35, 25, 5, 10, {QSize(204, 265)}},
                                           OneRequestCase{10, 25, 35, 10, {QSize(864, 265)}}));

// A grown window is painted once the window system has shown its new area:
// painted before, the picture would miss what a window manager is yet to
// add, and the exposure of the new area would send most of it again.
TEST_F(FormTest, AGrownWindowIsPaintedAfterTheWindowSystemShowsIt)
{
    Show();
    NewGame(10, 10);
    QCoreApplication::processEvents();
    std::vector<std::string> order;
    struct Log : QObject {
        std::vector<std::string>* order;
        QWindow* native;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == native && event->type() == QEvent::Expose)
                order->push_back("exposed " + std::to_string(native->width()));
            else if (watched != native && event->type() == QEvent::Paint)
                order->push_back("painted");
            return false;
        }
    } log;
    log.order = &order;
    log.native = form->windowHandle();
    form->windowHandle()->installEventFilter(&log);
    form->installEventFilter(&log);

    form->UdVsz->SetPosition(35);
    form->UdFugg->SetPosition(25);
    CallHandler([&] { form->BtUjClick(form->BtUj); });
    QTest::qWait(50);

    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "exposed 864");
    EXPECT_EQ(std::count(order.begin(), order.end(), "painted"), 1);
}

TEST_F(FormTest, AGrownWindowShowsTheFormsColourWhereNoControlIs)
{
    Show();
    NewGame(35, 25);
    QCoreApplication::processEvents();
    const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
    ASSERT_EQ(shown.size(), form->size());
    QRegion bare(form->rect());
    for (const QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            bare -= child->geometry();
    }
    ASSERT_FALSE(bare.isEmpty());
    const QRgb colour = ToQColor(form->Color()).rgb();
    int wrong = 0;
    for (const QRect& r : bare) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                wrong += shown.pixel(x, y) != colour;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << bare.boundingRect().width() << " x " << bare.boundingRect().height();
}

TEST_F(FormTest, WindowFitsTheSettingsPanelAloneWhileTheBoardIsBuilt)
{
    std::vector<int> widths;
    SetRandomSource([&] {
        widths.push_back(form->ClientWidth());
        return 0.1;
    });
    NewGame(10, 10);
    ASSERT_EQ(widths.size(), 100u);
    EXPECT_EQ(widths.front(), 89);
    EXPECT_EQ(widths.back(), 89);
    EXPECT_EQ(form->ClientWidth(), 314);
}

class EnterTest : public FormTest, public ::testing::WithParamInterface<int> {};

// Enter runs New game wherever the focus is.
TEST_P(EnterTest, EnterFromEveryFocusRunsNewGame)
{
    Show();
    QWidget* const targets[] = {form->BtUj, form->EdVsz, form->EdFugg, form->CbLapos};
    QWidget* target = targets[GetParam()];
    target->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(form->BoardCols, 10);
    EXPECT_EQ(form->BoardRows, 10);
    EXPECT_EQ(form->Cells.size(), 10u);
    EXPECT_EQ(form->ClientWidth(), 314);

    // Keypad Enter too; with Shift, Ctrl or Alt held it does nothing.
    form->UdVsz->SetPosition(15);
    QTest::keyClick(target, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(form->BoardCols, 10);
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->BoardCols, 15);
}

INSTANTIATE_TEST_SUITE_P(Focus, EnterTest, ::testing::Range(0, 4));

TEST_F(FormTest, ClickAndSpaceOnTheButtonRunNewGame)
{
    Show();
    QTest::mouseClick(form->BtUj, Qt::LeftButton);
    EXPECT_EQ(form->BoardCols, 10);
    form->UdVsz->SetPosition(20);
    QTest::keyClick(form->BtUj, Qt::Key_Space);
    EXPECT_EQ(form->BoardCols, 20);
    // Space elsewhere is no New game.
    form->UdVsz->SetPosition(25);
    QTest::keyClick(form->CbLapos, Qt::Key_Space);
    EXPECT_EQ(form->BoardCols, 20);
    EXPECT_TRUE(form->CbLapos->Checked());
}

TEST_F(FormTest, TabGoesRoundTheFourStops)
{
    Show();
    ExpectTabCycle({form->BtUj, form->EdVsz, form->EdFugg, form->CbLapos, form->BtUj});
    // Cells never take the focus, nor do the panels and up-downs.
    NewGame(10, 10);
    EXPECT_EQ(Cell(0, 0)->Handle(), nullptr);  // no window of its own to focus
    EXPECT_EQ(form->PnTt->focusPolicy(), Qt::NoFocus);
    Click(0, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->BtUj);
    EXPECT_EQ(form->UdVsz->focusPolicy(), Qt::NoFocus);
}

TEST_F(FormTest, TabIntoAnEditSelectsItsText)
{
    Show();
    QTest::keyClick(form->BtUj, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->EdVsz);
    EXPECT_EQ(form->EdVsz->selectedText(), "10");
}

TEST_F(FormTest, HandPointerOverTheBoardAndItsCells)
{
    Show();
    EXPECT_EQ(form->PnTt->cursor().shape(), Qt::PointingHandCursor);
    NewGame(10, 10);
    // A cell keeps the default pointer and shows the panel's, which is the
    // widget under it.
    EXPECT_EQ(Cell(4, 4)->Cursor(), TCursor::crDefault);
    EXPECT_EQ(form->childAt(form->PnTt->pos() + OnBoard(4, 4)), form->PnTt);
    EXPECT_NE(form->Panel1->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FormTest, FlatCellsComeWithTheNextNewGame)
{
    NewGame(10, 10);
    EXPECT_FALSE(Cell(0, 0)->Flat());
    form->CbLapos->SetChecked(true);
    EXPECT_FALSE(Cell(0, 0)->Flat());
    NewGame(10, 10);
    EXPECT_TRUE(Cell(0, 0)->Flat());
    EXPECT_TRUE(Cell(9, 9)->Flat());
}

TEST_F(FormTest, GeneratorIsSeededWithMillisecondsSinceMidnightUtc)
{
    SetClockSource([] { return TSystemTime{23, 59, 59, 999}; });
    TForm1 late(nullptr);
    EXPECT_EQ(RandSeed(), 86'399'999u);

    // Two starts at the same moment lay out the same boards.
    SetClockSource([] { return TSystemTime{7, 30, 15, 250}; });
    const auto tags_of_two_games = [] {
        TForm1 fresh(nullptr);
        std::vector<int> tags;
        for (int game = 0; game < 2; ++game) {
            fresh.BtUjClick(fresh.BtUj);
            for (const auto& row : fresh.Cells)
                for (const TSpeedButton* cell : row)
                    tags.push_back(cell->Tag());
        }
        return tags;
    };
    const std::vector<int> first = tags_of_two_games();
    const std::uint32_t seed = ((7u * 60 + 30) * 60 + 15) * 1000 + 250;
    EXPECT_EQ(RandSeed(), seed);
    EXPECT_EQ(first, tags_of_two_games());
    SetClockSource({});

    // Only the start seeds: the second New game goes on with the draws after
    // the first board's, one a cell in row order.
    SetRandSeed(seed);
    std::vector<int> drawn;
    for (int cell = 0; cell < 2 * 10 * 10; ++cell)
        drawn.push_back(Random() > MineChance ? CellMine : CellSafe);
    EXPECT_EQ(first, drawn);
}
