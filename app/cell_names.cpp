#include "app/cell_names.h"

#include "app/form1.h"
#include "game/board.h"
#include "vcl/accessible.h"

#include <QAccessible>

using namespace vcl;

namespace {

class CellAccessible : public TSpeedButtonAccessible {
public:
    CellAccessible(TSpeedButton* cell, const TForm1& form) : TSpeedButtonAccessible(cell), form_(form) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return TSpeedButtonAccessible::text(t);
        const TSpeedButton& cell = Button();
        return QStringLiteral(u"%1. sor, %2. oszlop: %3")
            .arg(CellRow(cell) + 1)
            .arg(CellColumn(cell) + 1)
            .arg(Shows(cell));
    }

private:
    QString Shows(const TSpeedButton& cell) const
    {
        const QImage& picture = cell.Glyph().Image();
        if (!cell.Glyph().Empty()) {
            if (picture == form_.SbBomb->Glyph().Image())
                return QStringLiteral(u"akna");
            if (picture == form_.SbNo->Glyph().Image())
                return QStringLiteral(u"téves jelölés");
            return QStringLiteral(u"megjelölt");
        }
        if (!cell.Down())
            return QStringLiteral(u"fedett");
        if (cell.Caption().isEmpty())
            return QStringLiteral(u"felfedett, üres");
        return QStringLiteral(u"felfedett, ") + cell.Caption();
    }

    const TForm1& form_;
};

QAccessibleInterface* CellFactory(const QString&, QObject* object)
{
    auto* cell = dynamic_cast<TSpeedButton*>(object);
    if (cell == nullptr)
        return nullptr;
    auto* form = dynamic_cast<TForm1*>(cell->window());
    if (form == nullptr || cell->parentWidget() != form->PnTt)
        return nullptr;
    return new CellAccessible(cell, *form);
}

}  // namespace

void InstallCellNames()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(CellFactory);
        installed = true;
    }
}
