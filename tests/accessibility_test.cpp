// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window through Qt's accessibility.

#include "tests/fixture.h"
#include "vcl/accessible.h"

#include <QAccessible>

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
