#include "vcl/form.h"

#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/graphics.h"
#include "vcl/speedbutton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vcl {

TForm::TForm(TComponent* owner) : TWidgetControl<QWidget>(owner)
{
    SetBorderIcons(border_icons_);
    QCoreApplication::instance()->installEventFilter(this);
}

TForm::~TForm()
{
    if (Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

void TForm::SetAutoSize(bool auto_size)
{
    auto_size_ = auto_size;
    FitToControls();
}

void TForm::SetBorderIcons(unsigned icons)
{
    border_icons_ = icons;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown)
        show();
}

void TForm::Show()
{
    Application->SetMainForm(this);
    FitToControls();
    SetVisible(true);
    show();
}

void TForm::ChildChanged(TControl&)
{
    FitToControls();
}

void TForm::FitToControls()
{
    if (!auto_size_)
        return;
    QRect used;
    for (QObject* object : children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        TControl* control = widget != nullptr && !widget->isWindow() ? ControlOf(widget) : nullptr;
        if (control != nullptr && control->Visible())
            used |= widget->geometry();
    }
    if (used.isEmpty())
        return;
    if (used.topLeft() != QPoint(0, 0)) {
        for (QObject* object : children()) {
            auto* widget = qobject_cast<QWidget*>(object);
            TControl* control = widget != nullptr && !widget->isWindow() ? ControlOf(widget) : nullptr;
            if (control != nullptr && control->Visible())
                widget->move(widget->pos() - used.topLeft());
        }
    }
    // A fixed size also tells the window manager that the frame cannot be
    // dragged to another size.
    if (size() != used.size() || minimumSize() != used.size() || maximumSize() != used.size())
        setFixedSize(used.size());
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && default_button_ != nullptr && default_button_->Visible() &&
        default_button_->isEnabled()) {
        event->accept();
        default_button_->Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    // A modal box that is open goes as if it had been dismissed; the handler
    // that opened it then finishes before the program ends.
    Application->CloseOpenMessageBox();
    event->accept();
}

// Only the left button holds the mouse to the control it went down on. The
// right and middle buttons act on the speed button they are let go over,
// wherever they went down.
bool TForm::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || !receiver->isWidgetType())
        return false;
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() != Qt::RightButton && release->button() != Qt::MiddleButton)
        return false;
    auto* from = static_cast<QWidget*>(receiver);
    if (from->window() != this)
        return false;
    // Where it was let go in the window: its position on the screen may be
    // out of date, if the window has moved since (held input is replayed
    // after the mine sweep's shake).
    const QPoint in_form = from->mapTo(this, release->position().toPoint());
    QWidget* target = childAt(in_form);
    if (target == nullptr || target == from || dynamic_cast<TSpeedButton*>(target) == nullptr)
        return false;
    if (target->isEnabled()) {
        QMouseEvent moved(QEvent::MouseButtonRelease, target->mapFrom(this, QPointF(in_form)),
                          release->scenePosition(), release->globalPosition(), release->button(), release->buttons(),
                          release->modifiers());
        QCoreApplication::sendEvent(target, &moved);
    }
    return true;
}

void TForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Color()));
}

}  // namespace vcl
