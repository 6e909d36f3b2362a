// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Components and controls. A component belongs to its owner, which destroys
// it; a control also has a parent control that shows it. Each control is a Qt
// widget underneath, but keeps the properties the game relies on as its own:
// `Visible` and `Enabled` are the control's own settings, whatever its parent
// does, and `Tag` is a number the control never looks at.

#include "vcl/types.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <vector>

namespace vcl {

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    int tag_ = 0;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

class TFont {
public:
    // The face the layout is measured in; fontconfig stands in a similar one.
    const String& Name() const { return name_; }
    // Negative: the character height in pixels, as the layout gives it.
    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; Changed(); }
    unsigned Style() const { return style_; }
    void SetStyle(unsigned style) { style_ = style; Changed(); }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; Changed(); }

    // Takes all of another font's settings, as one change.
    void Assign(const TFont& other);

    QFont ToQFont() const;

    std::function<void()> OnChange;

private:
    void Changed() { if (OnChange) OnChange(); }

    String name_ = QStringLiteral("MS Sans Serif");
    int height_ = -11;
    unsigned style_ = 0;
    TColor color_ = clWindowText;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);

    virtual QWidget& Widget() = 0;
    virtual const QWidget& Widget() const = 0;

    TControl* Parent() const;
    // Shows the control on `parent` (a panel or a form), or takes it off.
    void SetParent(TControl* parent);

    int Left() const { return Widget().x(); }
    int Top() const { return Widget().y(); }
    int Width() const { return Widget().width(); }
    int Height() const { return Widget().height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The control's own setting; a disabled parent also keeps input away
    // from its children without changing theirs.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    // On by default: the control takes its parent's font until its own font
    // is changed.
    bool ParentFont() const { return parent_font_; }

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // The control's place in its window's Tab cycle, among the controls on
    // the same parent; controls on a parent that comes earlier come earlier.
    // -1 (the default): Tab passes it by.
    int TabOrder() const { return tab_order_; }
    void SetTabOrder(int order);

    // Enter was pressed somewhere in the control's window. A control that
    // answers for it acts and returns true; no other sees it then.
    virtual bool DialogEnter() { return false; }

    // What assistive technology calls a control that shows no text of its
    // own.
    String AccessibleName() const { return Widget().accessibleName(); }
    void SetAccessibleName(const String& name) { Widget().setAccessibleName(name); }

protected:
    // Called after a direct child has been shown, hidden, moved or resized.
    virtual void ChildChanged(TControl&) {}
    // Called after the font has changed; the default hands it to the widget.
    virtual void FontChanged();
    // Puts the control's own settings on a freshly made widget.
    void InitWidget();

private:
    void Changed();
    static void ChainTabOrder(QWidget* window);

    bool visible_ = true;
    bool enabled_ = true;
    bool parent_font_ = true;
    bool adopting_font_ = false;
    int tab_order_ = -1;
    TColor color_ = clBtnFace;
    TCursor cursor_ = TCursor::crDefault;
    TFont font_;
};

// A control drawn by the Qt widget W.
template <typename W>
class TWidgetControl : public W, public TControl {
public:
    explicit TWidgetControl(TComponent* owner) : W(nullptr), TControl(owner) { InitWidget(); }

    QWidget& Widget() override { return *this; }
    const QWidget& Widget() const override { return *this; }
};

// Watches, while a control holds a press of the left mouse button, for the
// signs that its release will never come to it: a popup opens and takes the
// pointer, the release goes to another widget, or the control or its window
// is hidden, minimised or no longer shown on the screen. Then `lost` runs,
// once, and the watch ends. The control stops the watch itself when its
// release comes. A window that loses the activation keeps the pointer until
// the button is let go (and a click may activate it only after its press),
// so that is no sign.
class PressWatch : public QObject {
public:
    PressWatch(QWidget& control, std::function<void()> lost);
    ~PressWatch() override;
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;

    void Start();
    void Stop();
    bool Watching() const { return watching_; }

    // Whether a release could still come to the control now: it and its
    // window are shown, not minimised and on the screen, and no popup has
    // the pointer.
    bool CanBeReleased() const;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool EndsThePress(QObject* receiver, QEvent* event) const;

    QWidget& control_;
    std::function<void()> lost_;
    bool watching_ = false;
};

// The control that draws `widget`, if it is one of ours.
TControl* ControlOf(QWidget* widget);

// Tells assistive technology that what a control shows has changed: its
// name, and with `state_too` whether it is latched or pushed in.
void NotifyAccessibleChange(QObject& control, bool state_too);
// Tells assistive technology that a control's value is now `value`.
void NotifyAccessibleValue(QObject& control, int value);

}  // namespace vcl
