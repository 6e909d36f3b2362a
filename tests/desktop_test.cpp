// SPDX-License-Identifier: GPL-3.0-or-later
// The same game on every desktop: Qt's own texts in Hungarian whatever the
// locale, the error box as plain text, and the fixed colours whatever the
// desktop's palette.

#include "tests/fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace vcl;

namespace {

// The texts of an edit's context menu as the player sees it: the menu that
// a right click opens, read while it is open, without mnemonics and keys.
QStringList ContextMenuTexts(QWidget& edit)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&edit, &event);
    QStringList texts;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().remove(u'&').section(u'\t', 0, 0);
        menu->close();
    }
    return texts;
}

}  // namespace

// The tests run with LANG=C: Qt's texts are still Hungarian.
TEST_F(FormTest, EditMenusSpeakHungarianWhateverTheLocale)
{
    Show();
    // The row edit is read-only: its menu only copies and selects.
    struct Case {
        QWidget* edit;
        QStringList expected;
    };
    const Case cases[] = {
        {form->EdVsz, {u"Visszavonás"_qs, u"Újra"_qs, u"Kivágás"_qs, u"Másolás"_qs, u"Beillesztés"_qs, u"Törlés"_qs,
                       u"Összes kijelölése"_qs}},
        {form->EdFugg, {u"Másolás"_qs, u"Összes kijelölése"_qs}},
    };
    for (const Case& c : cases) {
        const QStringList texts = ContextMenuTexts(*c.edit);
        EXPECT_EQ(texts, c.expected);
    }
}

TEST_F(FormTest, ErrorWithoutAMessageReadsInHungarian)
{
    CallHandler([] { throw 42; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral(u"Ismeretlen hiba."));
    EXPECT_TRUE(boxes[0].icon_error);
}

// The real error box: what looks like markup is shown as it is, and its one
// button is Qt's own, translated.
TEST_F(FormTest, ErrorBoxShowsItsTextAsPlainText)
{
    Application->SetMessageBoxHandler({});
    Show();
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            text = box->text();
            format = box->textFormat();
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text().remove(u'&');
            box->done(QMessageBox::Ok);
        }
    });
    CallHandler([] { throw std::runtime_error("<b>Hiba</b> a <i>cellában</i>"); });
    EXPECT_EQ(text, QStringLiteral(u"<b>Hiba</b> a <i>cellában</i>."));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, QStringList{QStringLiteral(u"OK")});
}

// What Qt's style draws takes the fixed colours, whatever palette the
// desktop gave the application.
TEST(SchemePaletteTest, QtDrawsInTheFixedScheme)
{
    const QPalette palette = QApplication::palette();
    struct Role {
        QPalette::ColorRole role;
        TColor colour;
    };
    for (const Role& r : {Role{QPalette::Window, clBtnFace}, Role{QPalette::Button, clBtnFace},
                          Role{QPalette::WindowText, clWindowText}, Role{QPalette::ButtonText, clBtnText},
                          Role{QPalette::Base, clWindow}, Role{QPalette::Text, clWindowText},
                          Role{QPalette::Light, clBtnHighlight}, Role{QPalette::Shadow, cl3DDkShadow}}) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(palette.color(group, r.role), ToQColor(r.colour)) << "role " << int(r.role);
    }
    EXPECT_EQ(ToQColor(clBtnFace), QColor(0xF0, 0xF0, 0xF0));
}
