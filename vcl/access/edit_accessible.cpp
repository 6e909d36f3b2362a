// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/access/edit_accessible.h"

#include "vcl/controls/edit.h"
#include "vcl/controls/updown.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace vcl {

namespace {

// The up-down that steps an edit, if any: one beside it on its parent.
TUpDown* UpDownOf(const TEdit& edit)
{
    const QWidget* parent = edit.parentWidget();
    if (parent == nullptr)
        return nullptr;
    for (QObject* child : parent->children())
        if (auto* updown = dynamic_cast<TUpDown*>(child); updown != nullptr && updown->Associate() == &edit)
            return updown;
    return nullptr;
}

// Qt asks for an edit's interface as the edit is made, before any up-down is
// tied to it, and keeps the answer: so whether it is a spin box is told at
// each question.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleValueInterface {
public:
    explicit TEditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::Role role() const override
    {
        return UpDownOf(Edit()) != nullptr ? QAccessible::SpinBox : QAccessible::EditableText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit().ReadOnly();
        state.selectableText = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface:
            if (UpDownOf(Edit()) != nullptr)
                return static_cast<QAccessibleValueInterface*>(this);
            break;
        default:
            break;
        }
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Edit().Text() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!Edit().ReadOnly())
            Edit().setText(text);
    }

    // The text, its caret and its one selection.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && Edit().hasSelectedText()) {
            *start = Edit().selectionStart();
            *end = Edit().selectionEnd();
        }
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            Edit().deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0 && InText(start, end))
            Edit().setSelection(start, end - start);
    }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return InText(start, end) ? Edit().Text().mid(start, end - start) : QString();
    }
    int characterCount() const override { return static_cast<int>(Edit().Text().size()); }
    // From the caret, which lies in the middle of the rectangle that Qt gives
    // for it, by the widths of the characters between. An offset outside
    // the text has no place. Qt's bridge asks for every offset of a range a
    // client names, however long the text, so an offset past the longest
    // text the edit takes is answered unread (OffsetsOutsideTheTextHaveNoPlace).
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= Edit().maxLength())
            return {};
        const QString all = Edit().Text();
        if (offset >= all.size())
            return {};
        const QString shown = all.mid(offset, 1);
        const QFontMetrics metrics(Edit().font());
        const QRect caret = Edit().CaretRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(all.left(offset)) -
                      metrics.horizontalAdvance(all.left(Edit().cursorPosition()));
        const QRect local(x, caret.top(), metrics.horizontalAdvance(shown), metrics.height());
        return local.translated(Edit().mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = Edit().mapFromGlobal(point);
        return Edit().rect().contains(local) ? Edit().cursorPositionAt(local) : -1;
    }
    // A line edit scrolls to show its caret.
    void scrollToSubstring(int start, int end) override
    {
        if (!InText(start, end))
            return;
        Edit().setCursorPosition(end);
        Edit().setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    // Editing, unless the edit is read only.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        if (!InText(start, end))
            return;
        QString all = Edit().Text();
        all.replace(start, end - start, text);
        setText(QAccessible::Value, all);
    }

    // The number shown, or the up-down's last one while the text is none.
    QVariant currentValue() const override
    {
        const TUpDown* updown = UpDownOf(Edit());
        if (updown == nullptr)
            return {};
        const auto shown = TUpDown::ParseValue(Edit().Text(), updown->Min(), updown->Max());
        return shown ? *shown : updown->LastPosition();
    }
    void setCurrentValue(const QVariant& value) override
    {
        if (TUpDown* updown = UpDownOf(Edit()))
            updown->SetPosition(value.toInt());
    }
    QVariant maximumValue() const override
    {
        const TUpDown* updown = UpDownOf(Edit());
        return updown != nullptr ? QVariant(updown->Max()) : QVariant();
    }
    QVariant minimumValue() const override
    {
        const TUpDown* updown = UpDownOf(Edit());
        return updown != nullptr ? QVariant(updown->Min()) : QVariant();
    }
    QVariant minimumStepSize() const override
    {
        const TUpDown* updown = UpDownOf(Edit());
        return updown != nullptr ? QVariant(updown->Increment()) : QVariant();
    }

private:
    TEdit& Edit() const { return *static_cast<TEdit*>(widget()); }
    bool InText(int start, int end) const { return 0 <= start && start <= end && end <= characterCount(); }
};

}  // namespace

QAccessibleInterface* MakeEditAccessible(TEdit* edit)
{
    return new TEditAccessible(edit);
}

}  // namespace vcl
