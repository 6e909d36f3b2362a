#include "vcl/button.h"

#include "vcl/application.h"
#include "vcl/form.h"

#include <QKeyEvent>

namespace vcl {

TButton::TButton(TComponent* owner) : TWidgetControl<QPushButton>(owner)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::SetDefault(bool is_default)
{
    setDefault(is_default);
    if (auto* form = dynamic_cast<TForm*>(window()))
        form->SetDefaultButton(is_default ? this : nullptr);
}

void TButton::Click()
{
    if (OnClick)
        Application->Call([this] { OnClick(this); });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the form, which hands it to its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace vcl
