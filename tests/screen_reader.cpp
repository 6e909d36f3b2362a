// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/screen_reader.h"

#include "vcl/board/notices.h"

#include <QApplication>
#include <QTest>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace vcl;

std::vector<Told> told;

namespace {

void Record(QAccessibleEvent* event)
{
    QAccessibleInterface* about = event->accessibleInterface();
    told.push_back({event->type(), about != nullptr ? about->text(QAccessible::Name) : QString(), about});
    if (event->type() == QAccessible::TableModelChanged) {
        const auto* part = static_cast<const QAccessibleTableModelChangeEvent*>(event);
        told.back().first_row = part->firstRow();
        told.back().last_row = part->lastRow();
        told.back().first_column = part->firstColumn();
        told.back().last_column = part->lastColumn();
    }
}

}  // namespace

std::vector<QString> Announced()
{
    std::vector<QString> said;
    for (const Told& each : told)
        if (each.type == QAccessible::ObjectShow && each.about != nullptr && each.about->object() != nullptr &&
            each.about->object()->objectName() == QLatin1String("vcl-announcement"))
            said.push_back(each.name);
    return said;
}

void ScreenReader(bool on)
{
    told.clear();
    QAccessible::installUpdateHandler(on ? Record : nullptr);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(on);
}

std::vector<QString> Seen(TForm1& form)
{
    std::vector<QString> seen;
    for (int row = 0; row < form.BoardRows; ++row)
        for (int col = 0; col < form.BoardCols; ++col)
            seen.push_back(AccessibleOf(*form.Cells[row][col])->text(QAccessible::Name));
    seen.push_back(QString::number(form.SafeLeft()));
    seen.push_back(form.PnTt->Enabled() ? "live" : "frozen");
    seen.push_back(form.Timer1->Enabled() ? "ticking" : "stopped");
    return seen;
}

void KeyboardTest::SetUp()
{
    FormTest::SetUp();
    ScreenReader(true);
}

void KeyboardTest::TearDown()
{
    ScreenReader(false);
    FormTest::TearDown();
}

void KeyboardTest::TabToBoard()
{
    form->BtUj->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->PnTt);
    QCoreApplication::processEvents();
}

void KeyboardTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form->PnTt, key, modifiers);
}

QAccessibleInterface* KeyboardTest::LastFocus() const
{
    for (auto at = told.rbegin(); at != told.rend(); ++at)
        if (at->type == QAccessible::Focus)
            return const_cast<QAccessibleInterface*>(at->about);
    return nullptr;
}

void KeyboardTest::KeyTo(int row, int col)
{
    TPointerTarget* focus = form->PnTt->Surface().Focus();
    ASSERT_NE(focus, nullptr);
    QAccessibleTableCellInterface* at = AccessibleOf(*focus)->tableCellInterface();
    ASSERT_NE(at, nullptr);
    for (int r = at->rowIndex(); r != row; r += r < row ? 1 : -1)
        Key(r < row ? Qt::Key_Down : Qt::Key_Up);
    for (int c = at->columnIndex(); c != col; c += c < col ? 1 : -1)
        Key(c < col ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(form->PnTt->Surface().Focus(), Cell(row, col));
}
