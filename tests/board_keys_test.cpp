// SPDX-License-Identifier: GPL-3.0-or-later
// Playing by ear as fast as by eye: what the board's keys say and where the
// focus cell goes while a screen reader listens. Where a game ends and a new
// one begins, what the keys ask, the cells that the last click changed, and
// what a flood fill tells assistive technology, in one notice.

#include "game/cell_names.h"
#include "tests/screen_reader.h"
#include "vcl/board/notices.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QEventLoop>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace vcl;

namespace {

const std::vector<std::string> kOneMine = {"*....", ".....", ".....", ".....", ".....",
                                           ".....", ".....", ".....", ".....", "....."};

// The focus events told since `since`, by the cell's name (or the object's).
std::vector<QString> FocusSince(std::size_t since)
{
    std::vector<QString> focus;
    for (std::size_t i = since; i < told.size(); ++i)
        if (told[i].type == QAccessible::Focus)
            focus.push_back(told[i].name);
    return focus;
}

// The place in `told` of the first announcement, and of the first focus
// event, from `since`; told.size() for none.
std::size_t FirstOf(std::size_t since, bool announcement)
{
    for (std::size_t i = since; i < told.size(); ++i) {
        const bool is_announcement = told[i].type == QAccessible::ObjectShow && told[i].about != nullptr &&
                                     told[i].about->object() != nullptr &&
                                     told[i].about->object()->objectName() == QLatin1String("vcl-announcement");
        if (announcement ? is_announcement : told[i].type == QAccessible::Focus)
            return i;
    }
    return told.size();
}

class BoardKeysTest : public KeyboardTest {
protected:
    using TKey = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    // The board laid out from its picture and shown, the focus on it.
    void Start(const std::vector<std::string>& board)
    {
        LayBoard(board);
        Show();
        TabToBoard();
    }
    // The announcements made by the keys, each pressed in turn on the board.
    std::vector<QString> Said(const std::vector<TKey>& keys)
    {
        told.clear();
        for (const auto& [key, modifiers] : keys)
            Key(key, modifiers);
        QCoreApplication::processEvents();
        return Announced();
    }
    QString FocusName() const { return AccessibleOf(*form->PnTt->Surface().Focus())->text(QAccessible::Name); }
};

}  // namespace

// A game's end freezes the board; with a screen reader it keeps the focus,
// and the cause is said with no focus change. The arrows still walk the
// frozen board, S and I still answer and F steps through what the last
// click changed, but no key opens or marks. Return is New game from it.
TEST_F(BoardKeysTest, AFrozenBoardKeepsTheFocusAndItsKeysOnlyRead)
{
    enum class Ending { Mine, Win, Time };
    struct Case {
        const char* what;
        Ending ending;
        const char* said;
    };
    for (const Case& end : {Case{"a mine", Ending::Mine, MineHitText}, Case{"the win", Ending::Win, WinText},
                            Case{"the time", Ending::Time, TimeUpText}}) {
        SCOPED_TRACE(end.what);
        Start(kOneMine);
        KeyTo(0, 1);
        Key(Qt::Key_Space);  // a number, and the countdown runs
        switch (end.ending) {
        case Ending::Mine:
            KeyTo(0, 0);
            break;
        case Ending::Win:
            KeyTo(9, 4);  // the flood of the rest
            break;
        case Ending::Time:
            break;
        }
        const std::size_t ending = told.size();
        if (end.ending == Ending::Time) {
            form->Gauge1->SetProgress(0);
            form->Timer1Timer(form->Timer1);
        } else {
            Key(Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(form->PnTt->Enabled());
        EXPECT_EQ(QApplication::focusWidget(), form->PnTt);
        // The cause, and no word of the focus.
        ASSERT_GT(told.size(), ending);
        told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(ending));
        EXPECT_EQ(Announced(), std::vector<QString>({QString::fromUtf8(end.said)}));
        EXPECT_EQ(FocusSince(0), std::vector<QString>());
        EXPECT_TRUE(AccessibleOf(*form->PnTt->Surface().Focus())->state().focused);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(form->PnTt)->state().disabled);

        // It reads, and nothing on it changes.
        const std::vector<QString> frozen = Seen(*form);
        KeyTo(4, 2);
        EXPECT_EQ(LastFocus(), AccessibleOf(*Cell(4, 2)));
        for (const auto& [key, modifiers] :
             {std::pair(Qt::Key_Space, Qt::NoModifier), std::pair(Qt::Key_M, Qt::NoModifier),
              std::pair(Qt::Key_Menu, Qt::NoModifier), std::pair(Qt::Key_F10, Qt::ShiftModifier)})
            Key(key, modifiers);
        EXPECT_EQ(Seen(*form), frozen);
        EXPECT_EQ(Said({{Qt::Key_S, Qt::NoModifier}}).size(), 1u);
        EXPECT_EQ(Said({{Qt::Key_I, Qt::NoModifier}}).size(), 1u);
        // Nor does the pointer, nor assistive technology.
        Click(5, 2);
        Click(5, 3, Qt::RightButton);
        AccessibleOf(*Cell(6, 2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        EXPECT_EQ(Seen(*form), frozen);

        // Return is New game, and the new board takes keys again.
        ScriptDraws(std::vector<double>(50, 0.1));
        Key(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->PnTt->Enabled());
        EXPECT_EQ(form->SafeLeft(), 50);
        EXPECT_EQ(QApplication::focusWidget(), form->PnTt);
        Key(Qt::Key_M);
        EXPECT_FALSE(Cell(0, 0)->Glyph().Empty());
        form->PnTt->clearFocus();
    }
}

// New game lays the board out of sight. On the board it keeps the focus
// there (Qt would move it on to another control), and the first cell is the
// focus cell, told after the new board is said; from the New game button the
// focus stays on the button, and back on the board the first cell is the
// focus cell as well.
TEST_F(BoardKeysTest, NewGameKeepsTheFocusWhereItWasAndStartsAtTheFirstCell)
{
    struct Case {
        const char* what;
        bool on_board;
        int cols, rows;
    };
    for (const Case& game : {Case{"on the board, to a smaller board", true, 5, 10},
                             Case{"on the board, to the same size", true, 10, 15},
                             Case{"on the button, to a smaller board", false, 5, 10},
                             Case{"on the button, to the same size", false, 10, 15}}) {
        SCOPED_TRACE(game.what);
        NewGame(10, 15);
        Show();
        TabToBoard();
        KeyTo(14, 9);
        if (!game.on_board)
            form->BtUj->setFocus();
        QCoreApplication::processEvents();
        form->UdVsz->SetPosition(game.cols);
        form->UdFugg->SetPosition(game.rows);
        told.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->BoardCols, game.cols);
        EXPECT_EQ(Announced(), std::vector<QString>({BoardName(game.rows, game.cols)}));
        if (game.on_board) {
            EXPECT_EQ(QApplication::focusWidget(), form->PnTt);
            EXPECT_EQ(FocusSince(0), std::vector<QString>({QStringLiteral(u"1. sor, 1. oszlop: fedett")}));
            EXPECT_LT(FirstOf(0, true), FirstOf(0, false));
        } else {
            EXPECT_EQ(QApplication::focusWidget(), form->BtUj);
            EXPECT_EQ(FocusSince(0), std::vector<QString>());
            QTest::keyClick(form->BtUj, Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), form->PnTt);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(form->PnTt->Surface().Focus(), Cell(0, 0));
        EXPECT_EQ(LastFocus(), AccessibleOf(*Cell(0, 0)));
        Key(Qt::Key_Right);
        EXPECT_EQ(LastFocus(), AccessibleOf(*Cell(0, 1)));
        form->PnTt->clearFocus();
    }
}

// S says the focus cell's row, short, a run of like cells by its length; I
// how the game stands: the time left in seconds, the cells not opened and
// the markers, never the safe cells left.
TEST_F(BoardKeysTest, SSaysTheRowAndIHowTheGameStands)
{
    Start({"*....", ".....", "..*..", "*****", ".....", ".....", ".....", ".....", ".....", "....."});
    const TKey s{Qt::Key_S, Qt::NoModifier};
    const TKey i{Qt::Key_I, Qt::NoModifier};
    EXPECT_EQ(Said({s, i}), std::vector<QString>({QStringLiteral(u"1. sor: 5 fedett"),
                                                   QStringLiteral(u"150 másodperc, 50 fedett mező, 0 jelölés")}));
    struct Step {
        int row, col;
        Qt::Key key;  // pressed on the cell before asking, or S for none
        const char16_t* row_said;
    };
    const Step steps[] = {
        {1, 1, Qt::Key_Space, u"2. sor: fedett, 2, 3 fedett"},
        {1, 3, Qt::Key_M, u"2. sor: fedett, 2, fedett, megjelölt, fedett"},
        {1, 2, Qt::Key_Space, u"2. sor: fedett, 2, 1, megjelölt, fedett"},
        {1, 0, Qt::Key_Space, u"2. sor: 1, 2, 1, megjelölt, fedett"},
        {9, 0, Qt::Key_Space, u"10. sor: 5 üres"},  // the flood of rows 5 to 10
        {4, 2, Qt::Key_S, u"5. sor: 2, 3, 3, 3, 2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + "," + std::to_string(step.col));
        KeyTo(step.row, step.col);
        if (step.key != Qt::Key_S)
            Key(step.key);
        EXPECT_EQ(Said({s}), std::vector<QString>({QString::fromUtf16(step.row_said)}));
    }
    form->Timer1Timer(form->Timer1);
    EXPECT_EQ(Said({i}), std::vector<QString>({QStringLiteral(u"149 másodperc, 17 fedett mező, 1 jelölés")}));
    // After the mine: what the sweep shows.
    KeyTo(0, 0);
    Key(Qt::Key_Space);
    EXPECT_EQ(Said({s}), std::vector<QString>({QStringLiteral(u"1. sor: akna, 4 fedett")}));
    KeyTo(1, 3);
    EXPECT_EQ(Said({s}), std::vector<QString>({QStringLiteral(u"2. sor: 1, 2, 1, téves jelölés, fedett")}));
    // The mine that was clicked has latched.
    EXPECT_EQ(Said({i}), std::vector<QString>({QStringLiteral(u"149 másodperc, 16 fedett mező, 0 jelölés")}));
}

// F moves the focus cell on to the next of the cells that the last click
// changed, in reading order, and round from the last to the first; Shift+F
// back. A click that changes nothing leaves them; a marking is its cell; a
// New game forgets them.
TEST_F(BoardKeysTest, FStepsThroughWhatTheLastClickChangedInReadingOrder)
{
    Start({"..*..", "..*..", "*****", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    const TKey f{Qt::Key_F, Qt::NoModifier};
    const TKey back{Qt::Key_F, Qt::ShiftModifier};
    const auto steps = [&](const std::vector<TKey>& keys) {
        std::vector<QString> names;
        for (const auto& [key, modifiers] : keys) {
            Key(key, modifiers);
            names.push_back(FocusName());
        }
        return names;
    };
    // Nothing changed yet: F stays.
    EXPECT_EQ(steps({f}), std::vector<QString>({QStringLiteral(u"1. sor, 1. oszlop: fedett")}));
    Key(Qt::Key_Space);  // the flood of the two columns on the left, rows 1 and 2
    EXPECT_EQ(Announced().back(), QStringLiteral(u"4 mező felfedve, 1–2. sor, 1–2. oszlop"));
    EXPECT_EQ(steps({f, f, f, f, back, back}),
              std::vector<QString>({QStringLiteral(u"1. sor, 2. oszlop: felfedett, 2"),
                                    QStringLiteral(u"2. sor, 1. oszlop: felfedett, 2"),
                                    QStringLiteral(u"2. sor, 2. oszlop: felfedett, 5"),
                                    QStringLiteral(u"1. sor, 1. oszlop: felfedett, üres"),
                                    QStringLiteral(u"2. sor, 2. oszlop: felfedett, 5"),
                                    QStringLiteral(u"2. sor, 1. oszlop: felfedett, 2")}));
    Key(Qt::Key_Space);  // open already: nothing changes, the cells stay
    KeyTo(7, 3);
    EXPECT_EQ(steps({back}), std::vector<QString>({QStringLiteral(u"2. sor, 2. oszlop: felfedett, 5")}));
    // The mouse's clicks count as well: a marker, and an opening.
    Click(6, 3, Qt::RightButton);
    KeyTo(0, 4);
    EXPECT_EQ(steps({f, f}), std::vector<QString>({QStringLiteral(u"7. sor, 4. oszlop: megjelölt"),
                                                    QStringLiteral(u"7. sor, 4. oszlop: megjelölt")}));
    Click(0, 4);  // the flood of the top right corner
    EXPECT_EQ(steps({back}), std::vector<QString>({QStringLiteral(u"2. sor, 5. oszlop: felfedett, 2")}));
    // The flood of rows 4 to 10 (all but the mine), the marker it took off
    // among them; from the last of them round to the first, and back.
    KeyTo(9, 0);
    Key(Qt::Key_Space);
    KeyTo(9, 3);
    EXPECT_EQ(steps({f, back, back}), std::vector<QString>({QStringLiteral(u"4. sor, 1. oszlop: felfedett, 2"),
                                                             QStringLiteral(u"10. sor, 4. oszlop: felfedett, 1"),
                                                             QStringLiteral(u"10. sor, 3. oszlop: felfedett, üres")}));
    ScriptDraws(std::vector<double>(50, 0.1));
    form->BtUjClick(form->BtUj);
    QCoreApplication::processEvents();
    KeyTo(3, 3);
    EXPECT_EQ(steps({f, back}), std::vector<QString>({QStringLiteral(u"4. sor, 4. oszlop: fedett"),
                                                       QStringLiteral(u"4. sor, 4. oszlop: fedett")}));
}

// The board's own ways of keeping the focus last only while the screen
// reader does: leaving, it leaves a frozen board disabled, as Qt disables it;
// coming back, the board is frozen again with its widget enabled. A press
// held as the board freezes ends without a click. The focus cell stays where
// it was when the window is hidden and shown by the window system.
TEST_F(BoardKeysTest, FreezingFollowsTheScreenReaderAndEndsAHeldPress)
{
    Start(kOneMine);
    KeyTo(3, 3);
    for (const bool spontaneous : {true, false}) {
        QHideEvent hide;
        QShowEvent show;
        if (spontaneous) {
            QSpontaneKeyEvent::setSpontaneous(&hide);
            QSpontaneKeyEvent::setSpontaneous(&show);
        }
        // Delivered as they are (sendEvent would take the flag off).
        QCoreApplication::instance()->notify(form->PnTt, &hide);
        QCoreApplication::instance()->notify(form->PnTt, &show);
        EXPECT_EQ(form->PnTt->Surface().Focus(), spontaneous ? Cell(3, 3) : Cell(0, 0)) << spontaneous;
    }
    QTest::mousePress(form->PnTt, Qt::LeftButton, Qt::NoModifier, OnBoard(5, 2));
    ASSERT_TRUE(Cell(5, 2)->Held());
    form->Gauge1->SetProgress(0);
    form->Timer1Timer(form->Timer1);
    EXPECT_FALSE(Cell(5, 2)->Held());
    QTest::mouseRelease(form->PnTt, Qt::LeftButton, Qt::NoModifier, OnBoard(5, 2));
    EXPECT_FALSE(Cell(5, 2)->Down());
    EXPECT_TRUE(form->PnTt->Surface().Frozen());
    EXPECT_TRUE(form->PnTt->isEnabled());
    ScreenReader(false);
    EXPECT_FALSE(form->PnTt->Surface().Frozen());
    EXPECT_FALSE(form->PnTt->isEnabled());
    ScreenReader(true);
    EXPECT_TRUE(form->PnTt->Surface().Frozen());
    EXPECT_TRUE(form->PnTt->isEnabled());
}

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
    EXPECT_EQ(counts(), std::vector<int>({1, 1, 1}));  // the focus cell's name and latch
    EXPECT_EQ(part(), std::vector<int>({0, 24, 0, 34}));

    told.clear();
    LayBoard(std::vector<std::string>(25, std::string(17, '.') + "*" + std::string(17, '.')));
    QCoreApplication::processEvents();
    EXPECT_EQ(counts(), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(part(), std::vector<int>({0, 24, 0, 34}));

    // Two markers in one turn, the lower first: one notice of both, and a
    // number on the focus cell, its name changed after its latch: both told.
    told.clear();
    form->SbJelolMouseUp(Cell(20, 30), TMouseButton::mbRight, TShiftState(), 0, 0);
    form->SbJelolMouseUp(Cell(2, 3), TMouseButton::mbRight, TShiftState(), 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts(), std::vector<int>({1, 0, 0}));
    EXPECT_EQ(part(), std::vector<int>({2, 20, 3, 30}));
    KeyTo(0, 16);
    told.clear();
    Key(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(Announced(), std::vector<QString>({QStringLiteral(u"felfedett, 2")}));
    EXPECT_EQ(counts(), std::vector<int>({1, 1, 1}));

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

// Whatever keys a player presses, wherever the focus is, with the countdown
// running out now and then: the board stays whole, a board with the focus
// has a focus cell that assistive technology is told of, a game's end
// freezes it while it keeps the focus, and nothing said is empty.
TEST_F(BoardKeysTest, RandomKeysKeepTheBoardWholeAndTheFocusCellKnown)
{
    using Keys = std::vector<TKey>;
    const Keys keys = {
        {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},   {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_Down, Qt::NoModifier},      {Qt::Key_Home, Qt::NoModifier},    {Qt::Key_End, Qt::NoModifier},
        {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_End, Qt::ControlModifier},  {Qt::Key_Space, Qt::NoModifier},   {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_M, Qt::NoModifier},         {Qt::Key_Menu, Qt::NoModifier},    {Qt::Key_F10, Qt::ShiftModifier},
        {Qt::Key_F, Qt::NoModifier},         {Qt::Key_F, Qt::ShiftModifier},    {Qt::Key_S, Qt::NoModifier},
        {Qt::Key_I, Qt::NoModifier},         {Qt::Key_Return, Qt::NoModifier},  {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier},
    };
    Start(kOneMine);
    SetRandomSource({});  // the game's own generator for every New game
    for (const unsigned seed : {1U, 2U, 3U}) {
        std::mt19937 random(seed);
        for (int step = 0; step < 600; ++step) {
            const unsigned draw = random() % (keys.size() + 2);
            std::string did;
            if (draw == keys.size()) {
                // The timer's tick, now and then the last one.
                if (random() % 4 == 0)
                    form->Gauge1->SetProgress(0);
                if (form->Timer1->Enabled())
                    form->Timer1Timer(form->Timer1);
                did = "tick";
            } else {
                const auto& [key, modifiers] = keys[std::min<std::size_t>(draw, keys.size() - 1)];
                told.clear();
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                did = QKeySequence(key | modifiers).toString().toStdString();
            }
            QCoreApplication::processEvents();
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + did);
            ASSERT_EQ(BoardProblems(*form), "");
            for (const QString& said : Announced())
                ASSERT_FALSE(said.isEmpty());
            if (QApplication::focusWidget() == form->PnTt) {
                TPointerTarget* focus = form->PnTt->Surface().Focus();
                ASSERT_NE(focus, nullptr);
                EXPECT_EQ(QAccessible::queryAccessibleInterface(form->PnTt)->focusChild(), AccessibleOf(*focus));
            }
            ASSERT_EQ(form->PnTt->Surface().Frozen(), !form->PnTt->Enabled());
            ASSERT_TRUE(form->PnTt->isEnabled());
        }
    }
}

// With a real screen reader: a flood of the largest board but its last
// corner, walled off by three mines, for the time from the key to Orca's word
// of it and of the next keys, a New game on the board among them; then, once
// the focus cell has moved on the new board, the time runs out (e2e.orca_flood
// runs this under Orca on its X screen and times it from Orca's log).
// Elsewhere it is skipped.
TEST_F(FormTest, UnderOrcaAFloodOfTheLargestBoard)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DURGONDA_ORCA_DISPLAY"))
        GTEST_SKIP() << "needs Orca on an X server; e2e.orca_flood runs it there";
    // The message loop as the game runs it, answering the screen reader's
    // questions at once (QTest::qWaitFor sleeps between its turns).
    const auto run_until = [](const std::function<bool()>& done, int ms) {
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        look.start(20);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    };
    std::vector<std::string> rows(25, std::string(35, '.'));
    rows[23][33] = rows[23][34] = rows[24][33] = '*';
    LayBoard(rows);
    ScriptDraws(std::vector<double>(35 * 25, 0.1));  // the New game after it
    Show();
    ASSERT_TRUE(run_until([] { return QAccessible::isActive(); }, 10000)) << "no screen reader came";
    form->PnTt->setFocus();
    ASSERT_TRUE(run_until([&] { return form->SafeLeft() == 1; }, 60000)) << "no flood came";
    std::printf("the flood: %d cells opened\n", 875 - 3 - 1);
    std::fflush(stdout);
    ASSERT_TRUE(run_until([&] { return form->SafeLeft() == 875 && form->PnTt->Surface().Focus() == Cell(0, 1); },
                          30000))
        << "no New game and no step on the new board";
    // The countdown's last tick, as the timer would give it.
    form->Gauge1->SetProgress(0);
    form->Timer1Timer(form->Timer1);
    // For the keys after it, until the player is done.
    run_until([&] { return !form->isVisible(); }, 30000);
}
