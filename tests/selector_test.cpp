// SPDX-License-Identifier: GPL-3.0-or-later
// The size selectors: what the game reads from them, and their arrows and
// keys.

#include "tests/fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

using namespace vcl;

struct ReadCase {
    const char* name;
    QString typed;
    int cols;  // what New game then takes; 15 is the previous value
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColumnTextTest : public FormTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ColumnTextTest, NewGameReadsTypedColumnsOrKeepsThePreviousValue)
{
    const ReadCase c = GetParam();
    Show();
    form->UdVsz->SetPosition(15);
    form->EdVsz->setFocus();
    form->EdVsz->selectAll();
    if (c.typed.size() > 100)
        form->EdVsz->insert(c.typed);  // as a paste does
    else if (c.typed.isEmpty())
        QTest::keyClick(form->EdVsz, Qt::Key_Delete);
    else
        QTest::keyClicks(form->EdVsz, c.typed);
    QTest::keyClick(form->EdVsz, Qt::Key_Return);
    EXPECT_EQ(form->BoardCols, c.cols);
    // Reading never rewrites what was typed.
    EXPECT_EQ(form->EdVsz->Text(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ColumnTextTest,
    ::testing::Values(ReadCase{"twelve", "12", 12}, ReadCase{"least", "5", 5}, ReadCase{"most", "35", 35},
                      ReadCase{"leading_zero", "012", 12}, ReadCase{"below", "4", 15},
                      ReadCase{"above", "36", 15}, ReadCase{"letter", "a", 15}, ReadCase{"empty", "", 15},
                      ReadCase{"plus_sign", "+12", 15}, ReadCase{"leading_space", " 12", 15},
                      ReadCase{"minus", "-5", 15}, ReadCase{"twenty_digits", "12345678901234567890", 15},
                      ReadCase{"huge_paste", QString(10'000, u'7'), 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpDownParse, AcceptsOnlyPlainDigitsInRange)
{
    EXPECT_EQ(TUpDown::ParseValue("35", 5, 35), 35);
    EXPECT_EQ(TUpDown::ParseValue("0005", 5, 35), 5);
    EXPECT_EQ(TUpDown::ParseValue("99999999999999999999999", 5, 35), std::nullopt);
    EXPECT_EQ(TUpDown::ParseValue(QStringLiteral(u"1٢"), 5, 35), std::nullopt);  // other digits
    EXPECT_EQ(TUpDown::ParseValue("1,0", 5, 35), std::nullopt);
}

TEST_F(FormTest, ArrowsStepByFiveAndStopAtTheEnds)
{
    Show();
    TUpDown* cols = form->UdVsz;
    TUpDown* rows = form->UdFugg;
    const QPoint left(5, cols->Height() / 2), right(cols->Width() - 5, cols->Height() / 2);
    const QPoint up(rows->Width() / 2, 5), down(rows->Width() / 2, rows->Height() - 5);

    std::vector<QString> seen;
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(cols, Qt::LeftButton, Qt::NoModifier, right);
        seen.push_back(form->EdVsz->Text());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"15", "20", "25", "30", "35", "35"}));
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(cols, Qt::LeftButton, Qt::NoModifier, left);
    EXPECT_EQ(form->EdVsz->Text(), "5");
    EXPECT_EQ(cols->Position(), 5);

    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(form->EdFugg->Text(), "10");
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(form->EdFugg->Text(), "25");
    EXPECT_EQ(rows->Position(), 25);

    // The right and middle buttons step nothing.
    QTest::mouseClick(rows, Qt::RightButton, Qt::NoModifier, down);
    QTest::mouseClick(rows, Qt::MiddleButton, Qt::NoModifier, down);
    EXPECT_EQ(rows->Position(), 25);
}

TEST_F(FormTest, ArrowKeysStepWhileTheEditHasTheFocus)
{
    Show();
    form->EdFugg->setFocus();
    QTest::keyClick(form->EdFugg, Qt::Key_Up);
    QTest::keyClick(form->EdFugg, Qt::Key_Up);
    EXPECT_EQ(form->EdFugg->Text(), "20");
    QTest::keyClick(form->EdFugg, Qt::Key_Down);
    EXPECT_EQ(form->UdFugg->Position(), 15);

    form->EdVsz->setFocus();
    QTest::keyClick(form->EdVsz, Qt::Key_Down);
    QTest::keyClick(form->EdVsz, Qt::Key_Down);
    EXPECT_EQ(form->EdVsz->Text(), "5");
}

TEST_F(FormTest, RowEditTakesNoTyping)
{
    Show();
    form->EdFugg->setFocus();
    form->EdFugg->selectAll();
    QTest::keyClicks(form->EdFugg, "22");
    QTest::keyClick(form->EdFugg, Qt::Key_Backspace);
    EXPECT_EQ(form->EdFugg->Text(), "10");
    QTest::keyClick(form->EdFugg, Qt::Key_Return);
    EXPECT_EQ(form->BoardRows, 10);
}

TEST_F(FormTest, StepStartsFromAValidTypedNumber)
{
    Show();
    form->EdVsz->setFocus();
    form->EdVsz->selectAll();
    QTest::keyClicks(form->EdVsz, "12");
    QTest::keyClick(form->EdVsz, Qt::Key_Up);
    EXPECT_EQ(form->EdVsz->Text(), "17");
    // From text it cannot read, it steps from its last position.
    form->EdVsz->selectAll();
    QTest::keyClicks(form->EdVsz, "x");
    QTest::keyClick(form->EdVsz, Qt::Key_Up);
    EXPECT_EQ(form->EdVsz->Text(), "22");
    // A step past the end stops at it.
    form->EdVsz->selectAll();
    QTest::keyClicks(form->EdVsz, "33");
    QTest::keyClick(form->EdVsz, Qt::Key_Up);
    EXPECT_EQ(form->EdVsz->Text(), "35");
}

TEST_F(FormTest, MovingTheSelectorsDuringAGameChangesNothingOnTheBoard)
{
    NewGame(10, 10);
    form->UdVsz->SetPosition(30);
    form->UdFugg->SetPosition(25);
    EXPECT_EQ(form->BoardCols, 10);
    EXPECT_EQ(form->BoardRows, 10);
    EXPECT_EQ(form->PnTt->Width(), 224);
}

// How the release of a held arrow can be lost: a popup takes the pointer (the
// edit's context menu, by the Menu key), or the window goes away from under
// it. None is a loss: the arrow is held, then let go.
enum class Loss { None, ContextMenu, Hidden, Minimised };

void PrintTo(Loss loss, std::ostream* out)
{
    const char* names[] = {"none", "context menu", "hidden", "minimised"};
    *out << names[static_cast<int>(loss)];
}

class LostReleaseTest : public FormTest, public ::testing::WithParamInterface<Loss> {};

// The repeat's timer ticking `ticks` times, as it would over a long hold:
// each tick comes only while the timer runs. Returns the ticks that came.
int RepeatTicks(TUpDown* updown, int ticks)
{
    int came = 0;
    for (; came < ticks && updown->Repeating(); ++came)
        updown->RepeatTick();
    return came;
}

// A held arrow that never hears its release stops repeating at once and
// never steps by itself again: what the player types afterwards stays.
TEST_P(LostReleaseTest, HeldArrowStopsWhenItsReleaseIsLost)
{
    const Loss loss = GetParam();
    Show();
    TUpDown* cols = form->UdVsz;
    const QPoint right(cols->Width() - 5, cols->Height() / 2);
    form->EdVsz->setFocus();
    QTest::mousePress(cols, Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_EQ(form->EdVsz->Text(), "15");
    ASSERT_TRUE(cols->Repeating());
    ASSERT_EQ(cols->PushedArrow(), +1);

    switch (loss) {
    case Loss::None:
        // Held long enough to repeat three times, then let go.
        ASSERT_EQ(RepeatTicks(cols, 3), 3);
        EXPECT_EQ(cols->Position(), 30);
        QTest::mouseRelease(cols, Qt::LeftButton, Qt::NoModifier, right);
        break;
    case Loss::ContextMenu: {
        QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5), form->EdVsz->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form->EdVsz, &menu_key);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // The popup took the pointer; the release goes to it, outside its
        // items, and it is closed by a key.
        QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
        QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        break;
    }
    case Loss::Hidden:
        form->hide();
        form->Show();
        break;
    case Loss::Minimised:
        form->showMinimized();
        form->showNormal();
        break;
    }
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    EXPECT_FALSE(cols->Repeating());
    EXPECT_EQ(cols->PushedArrow(), 0);
    const int held = cols->Position();
    form->EdVsz->setFocus();
    form->EdVsz->selectAll();
    QTest::keyClicks(form->EdVsz, "12");
    // Long enough for any repeat still running to step several times.
    EXPECT_EQ(RepeatTicks(cols, 7), 0);
    EXPECT_EQ(form->EdVsz->Text(), "12");
    EXPECT_FALSE(cols->Repeating());
    EXPECT_EQ(cols->PushedArrow(), 0);
    if (loss != Loss::None) {
        EXPECT_EQ(held, 15);
    }
    // The arrow works as before.
    QTest::mouseClick(cols, Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_EQ(form->EdVsz->Text(), "17");
    EXPECT_FALSE(cols->Repeating());
}

INSTANTIATE_TEST_SUITE_P(Losses, LostReleaseTest,
                         ::testing::Values(Loss::None, Loss::ContextMenu, Loss::Hidden, Loss::Minimised));
