// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: its title, the error box, and handlers that fail.

#include "tests/fixture.h"

#include <QApplication>
#include <QIcon>
#include <QTest>

#include <stdexcept>

using namespace vcl;

TEST(ApplicationTitle, FileNameCutAtTheFirstDotWithTheRestInLowerCase)
{
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/opt/games/KERT.V2.EXE", "Kert"},
        {"/usr/bin/durgonda", "durgonda"},
        {"/usr/bin/DURGONDA", "Durgonda"},
        {"./aKNA.bin", "akna"},
        {"/tmp/ÁRVÍZTŰRŐ", "Árvíztűrő"},
        {"/tmp/.hidden", ""},
        {"/tmp/x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::TitleFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(ErrorText, FullStopAddedAfterCharactersThatSortAfterIt)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Hiba", "Hiba."}, {"Hiba.", "Hiba."}, {"Hiba!", "Hiba!"}, {"Hiba)", "Hiba)"},
        {"Hiba 7", "Hiba 7."}, {"", ""}, {"Hiba/", "Hiba/."}, {"Hiba-", "Hiba-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::ErrorText(c.message), QString::fromUtf8(c.shown)) << c.message;
}

TEST_F(FormTest, ErrorInAHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    Show();
    int runs = 0;
    form->BtUj->OnClick = [&](TObject*) {
        ++runs;
        throw std::runtime_error("Nincs több időzítő");
    };
    QTest::mouseClick(form->BtUj, Qt::LeftButton);
    QTest::keyClick(form->EdVsz, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral(u"Nincs több időzítő."));
    EXPECT_EQ(boxes[0].caption, Application->Title());
    EXPECT_TRUE(boxes[0].icon_error);

    // A cell's handlers are guarded as well.
    form->BtUj->OnClick = {form.get(), &TForm1::BtUjClick};
    NewGame(10, 10);
    Cell(0, 0)->OnClick = [](TObject*) { throw 42; };
    Click(0, 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[2].icon_error);
    EXPECT_FALSE(boxes[2].text.isEmpty());
}

// Click, as a program calls it, goes through the same door as a click: on
// the push button and on a speed button alike.
TEST_F(FormTest, ClickCalledDirectlyIsGuarded)
{
    NewGame(10, 10);
    form->BtUj->OnClick = [](TObject*) { throw std::runtime_error("Gomb"); };
    Cell(0, 0)->OnClick = [](TObject*) { throw std::runtime_error("Cella"); };
    form->BtUj->Click();
    Cell(0, 0)->Click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Gomb."));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Cella."));
}

TEST_F(FormTest, MessageBoxCaptionIsTheApplicationTitleNotTheWindowCaption)
{
    LayBoard({".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    Show();
    Click(0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Application->Title());
    EXPECT_EQ(Application->Title(), "durgonda_tests");
    EXPECT_FALSE(boxes[0].icon_error);
}

TEST(ApplicationIcon, IsTheProgramsOwn32x32Picture)
{
    Application->SetIcon(TBitmap::FromResource(":/res/durgonda.bmp"));
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);     // see-through corner
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);  // the picture itself
}

// OnCreate runs through the same guard as every other handler: its error
// goes to the error box and the form is still made.
TEST_F(FormTest, ErrorInOnCreateGoesToTheErrorBox)
{
    TForm other(nullptr);
    other.OnCreate = [](TObject*) { throw std::runtime_error("Nincs mag"); };
    other.DoCreate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Nincs mag."));
    EXPECT_TRUE(boxes[0].icon_error);
}
