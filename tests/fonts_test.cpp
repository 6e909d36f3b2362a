// SPDX-License-Identifier: GPL-3.0-or-later
// The face that stands in for the layout's, asked for by its own name; Qt's
// own menus in that face; and the window's text controls in their own fonts
// once shown.

#include "tests/fixture.h"
#include "vcl/controls/edit.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>

#include <memory>

using namespace vcl;

TEST(Fonts, LayoutFaceIsAskedForAsTheFaceThatStandsInForIt)
{
    const TFont font;
    ASSERT_EQ(font.Name(), QStringLiteral("MS Sans Serif"));
    const QStringList families = font.ToQFont().families();
    ASSERT_EQ(families.size(), 1);
    EXPECT_EQ(families.front().compare(QStringLiteral(LAYOUT_FACE), Qt::CaseInsensitive), 0) << families.front().toStdString();
    // The face drawn is the embedded one, in every style the window uses.
    for (const unsigned style : {0u, static_cast<unsigned>(fsBold)}) {
        TFont styled;
        styled.SetStyle(style);
        EXPECT_EQ(QFontInfo(styled.ToQFont()).family(), QStringLiteral(LAYOUT_FACE)) << "style " << style;
    }
}

// What Qt draws of its own, an edit's menu for one, is in the layer's face
// on every desktop, never in the desktop's.
TEST(Fonts, QtsOwnMenusDrawInTheLayersFace)
{
    TEdit edit(nullptr);
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QFontInfo face(menu->font());
    EXPECT_EQ(face.family(), QStringLiteral(LAYOUT_FACE));
    EXPECT_EQ(face.pixelSize(), -TFont().Height());
}

TEST_F(FormTest, TextControlsDrawInTheirControlsFontsOnceShown)
{
    Show();
    const struct {
        const char* name;
        TWinControl* control;
    } controls[] = {{"EdVsz", form->EdVsz}, {"EdFugg", form->EdFugg}, {"BtUj", form->BtUj}, {"CbLapos", form->CbLapos}};
    for (const auto& c : controls) {
        const QFont want = c.control->Font().ToQFont();
        const QFont got = c.control->Widget().font();
        EXPECT_EQ(got.families(), want.families()) << c.name;
        EXPECT_EQ(got.pixelSize(), want.pixelSize()) << c.name;
        EXPECT_EQ(got.bold(), want.bold()) << c.name;
    }
}
