// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the window at any moment: during the win message, the mine sweep
// or the countdown.

#include "tests/fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace vcl;

namespace {

const std::vector<std::string> kOneMine = {"*....", ".....", ".....", ".....", ".....",
                                           ".....", ".....", ".....", ".....", "....."};

QMessageBox* OpenBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

}  // namespace

TEST_F(FormTest, WinMessageIsAPlainBoxWithTheTitleThatKeepsTheWindowFromInput)
{
    LayBoard(kOneMine);
    Show();
    Application->SetMessageBoxHandler({});  // the real box
    QString text, caption;
    bool icon_free = false;
    int clicks_taken = 0;
    QTimer::singleShot(0, form.get(), [&] {
        QMessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon_free = box->icon() == QMessageBox::NoIcon;
        // Input to the main window is dropped while the box is open.
        form->UdVsz->SetPosition(20);
        QTest::keyClick(form->EdVsz, Qt::Key_Return);
        QTest::mouseClick(form->BtUj, Qt::LeftButton);
        clicks_taken = form->BoardCols == 20 ? 1 : 0;
        QTest::keyClick(box, Qt::Key_Return);  // OK
    });
    Click(9, 4);
    EXPECT_EQ(text, QStringLiteral(u"Gratulálok!"));
    EXPECT_EQ(caption, Application->Title());
    EXPECT_TRUE(icon_free);
    EXPECT_EQ(clicks_taken, 0);
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_EQ(form->BoardCols, 5);
}

// The window system's mouse input to the main window, while the box is open,
// is dropped at the window: a press there does not even move the focus, as
// Qt moves it before any widget hears of the press.
TEST_F(FormTest, PressOnTheMainWindowWhileTheBoxIsOpenLeavesTheFocusWhereItWas)
{
    LayBoard(kOneMine);
    Show();
    form->BtUj->setFocus();
    Application->SetMessageBoxHandler({});  // the real box
    QWidget* focus_inside = nullptr;
    bool box_was_open = false;
    QTimer::singleShot(0, form.get(), [&] {
        QMessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        box_was_open = true;
        QWindow* window = form->windowHandle();
        const auto middle = [&](QWidget* widget) { return widget->mapTo(form.get(), widget->rect().center()); };
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle(form->EdFugg));
        focus_inside = form->focusWidget();
        box->done(QMessageBox::Ok);
    });
    Click(9, 4);
    EXPECT_TRUE(box_was_open);
    EXPECT_EQ(focus_inside, form->BtUj);
    EXPECT_EQ(form->focusWidget(), form->BtUj);
}

// The box looks the same on every desktop: its text and its one button in
// the layer's face, the button's text without an access key and without an
// icon; and it sits at the centre of the screen.
TEST_F(FormTest, WinMessageBoxIsInTheLayersFaceAtTheCentreOfTheScreen)
{
    LayBoard(kOneMine);
    Show();
    Application->SetMessageBoxHandler({});  // the real box
    QString label_face, button_face, button_text;
    bool button_has_icon = true;
    QRect placed, screen;
    QTimer::singleShot(0, form.get(), [&] {
        QMessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        label_face = QFontInfo(label->font()).family();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        button_face = QFontInfo(ok->font()).family();
        button_text = ok->text();
        button_has_icon = !ok->icon().isNull();
        placed = box->frameGeometry();
        screen = box->screen()->geometry();
        box->done(QMessageBox::Ok);
    });
    Click(9, 4);
    EXPECT_EQ(label_face, QStringLiteral(LAYOUT_FACE));
    EXPECT_EQ(button_face, QStringLiteral(LAYOUT_FACE));
    EXPECT_EQ(button_text, QStringLiteral("OK"));
    EXPECT_FALSE(button_has_icon);
    EXPECT_LE(std::abs(2 * placed.x() + placed.width() - screen.width()), 1) << placed.x() << " " << placed.width();
    EXPECT_LE(std::abs(2 * placed.y() + placed.height() - screen.height()), 1) << placed.y() << " " << placed.height();
}

// When the window system gives the main window the keyboard while the box
// is open (the player clicked it), the box takes the keyboard back, and
// Space then closes it.
TEST_F(FormTest, WinMessageBoxTakesTheKeyboardBackFromTheMainWindow)
{
    LayBoard(kOneMine);
    Show();
    Application->SetMessageBoxHandler({});  // the real box
    QWidget* active_after = nullptr;
    QMessageBox* opened = nullptr;
    bool closed_by_space = false;
    QTimer::singleShot(0, form.get(), [&] {
        opened = OpenBox();
        ASSERT_NE(opened, nullptr);
        QPointer<QMessageBox> box = opened;
        form->activateWindow();
        QTest::qWait(50);
        active_after = QApplication::activeWindow();
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Space);
        QTest::qWait(50);
        closed_by_space = box.isNull() || !box->isVisible();
        if (!closed_by_space)
            box->done(QMessageBox::Ok);
    });
    Click(9, 4);
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(active_after, opened);
    EXPECT_TRUE(closed_by_space);
}

TEST_F(FormTest, ClosingTheWindowDismissesTheWinMessageAndTheHandlerFinishes)
{
    // (0, 1) is the last safe cell; its number shows only after the box.
    LayBoard({"*.*..", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    Click(9, 4);
    ASSERT_EQ(form->SafeLeft(), 1);
    Application->SetMessageBoxHandler({});
    bool box_was_open = false;
    bool window_blocked = true;
    QTimer::singleShot(0, form.get(), [&] {
        box_was_open = OpenBox() != nullptr;
        // A window blocked by a modal window never hears of a close request
        // from the window system.
        window_blocked = QGuiApplication::modalWindow() != nullptr;
        form->close();
    });
    Click(0, 1);
    EXPECT_TRUE(box_was_open);
    EXPECT_FALSE(window_blocked);
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_EQ(Cell(0, 1)->Caption(), "2");  // the handler went on to its end
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, ClosingTheWindowDuringTheSweepLetsTheSweepFinish)
{
    LayBoard(kOneMine);
    Show();
    // Tied to the window: should the click start no sweep, the close goes
    // with the window instead of falling into a later test.
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    Click(0, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->PnTt->Enabled());
    EXPECT_EQ(beeps.size(), 2u);  // New game's and the hit's
}
