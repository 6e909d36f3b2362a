// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Components and controls. A component belongs to its owner, which destroys
// it; a control also has a parent control that shows it. A control keeps the
// properties the game relies on as its own: `Visible` and `Enabled` are the
// control's own settings, whatever its parent does, and `Tag` is a number the
// control never looks at.
//
// Controls come in two kinds. A windowed control (TWinControl) is a Qt
// widget underneath. A graphic control (TGraphicControl) has no window of its
// own: its parent, always a windowed control, hosts it (host.h), drawing it
// in its own paint pass and finding it by position, and hands it the mouse
// by the rules of the input room (input.h).

#include "vcl/host.h"
#include "vcl/input.h"
#include "vcl/types.h"

#include <QEvent>
#include <QFont>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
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

protected:
    // Destroys the components it owns, the last made first.
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    int tag_ = 0;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

class TControl;

class TFont {
public:
    TFont() = default;
    // The font of `control`, which hears of each change.
    explicit TFont(TControl* control) : control_(control) {}
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // The face the layout is measured in; fontconfig stands in a similar one.
    const String& Name() const;
    // Negative: the character height in pixels, as the layout gives it.
    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; Changed(); }
    unsigned Style() const { return style_; }
    void SetStyle(unsigned style) { style_ = style; Changed(); }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; Changed(); }

    // Takes all of another font's settings, as one change.
    void Assign(const TFont& other);

    // The Qt font of these settings, made once until they change; the
    // colour is not part of it.
    const QFont& ToQFont() const;

private:
    void Changed();

    int height_ = -11;
    unsigned style_ = 0;
    TColor color_ = clWindowText;
    mutable bool qfont_made_ = false;
    mutable QFont qfont_;
    TControl* control_ = nullptr;
};

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);

    // The control's own window; null for a graphic control.
    virtual QWidget* Handle() = 0;

    TWinControl* Parent() const { return parent_; }
    // Shows the control on `parent` (a panel or a form), or takes it off.
    virtual void SetParent(TWinControl* parent) = 0;

    // Position and size, relative to the parent's client area.
    virtual QRect BoundsRect() const = 0;
    int Left() const { return BoundsRect().x(); }
    int Top() const { return BoundsRect().y(); }
    int Width() const { return BoundsRect().width(); }
    int Height() const { return BoundsRect().height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Visible, on parents that all show, up to a window that shows.
    virtual bool Showing() const = 0;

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

    // Enter was pressed somewhere in the control's window. A control that
    // answers for it acts and returns true; no other sees it then.
    virtual bool DialogEnter() { return false; }

    // What assistive technology calls a control that shows no text of its
    // own.
    String AccessibleName() const { return accessible_name_; }
    void SetAccessibleName(const String& name);

    // Draws the control again soon: all of it, or only where it changed.
    virtual void Invalidate() = 0;

protected:
    // Called after a direct child has been shown, hidden, moved or resized.
    virtual void ChildChanged(TControl&) {}
    // Called after the font has changed.
    virtual void FontChanged() { Invalidate(); }
    // The setting has changed; these put it into effect.
    virtual void ApplyBounds(const QRect& bounds) = 0;
    virtual void ApplyVisible() = 0;
    virtual void ApplyEnabled() = 0;
    virtual void ApplyCursor() {}

    // Takes the parent's font, when the control keeps to it.
    void AdoptParentFont();
    // Tells the parent that the control has been shown, hidden, moved or
    // resized.
    void Changed();

    TWinControl* parent_ = nullptr;

private:
    friend class TWinControl;
    friend class TFont;

    // The font's settings have changed.
    void FontSettingsChanged();

    bool visible_ = true;
    bool enabled_ = true;
    bool parent_font_ = true;
    bool adopting_font_ = false;
    TColor color_ = clBtnFace;
    TCursor cursor_ = TCursor::crDefault;
    TFont font_;
    String accessible_name_;
};

// A control without a window of its own. Its parent draws it, where it
// shows, and hands it the mouse (input.h tells how). A disabled or hidden
// parent gives it no input.
class TGraphicControl : public TControl, public TWindowless, public TPointerTarget {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    QWidget* Handle() override { return nullptr; }
    void SetParent(TWinControl* parent) override;
    QRect BoundsRect() const override { return rect_; }
    bool Showing() const override;
    // Asks the parent to draw the control's rectangle again.
    void Invalidate() override;

    // Whether the parent passes mouse input to it: it is visible and enabled,
    // and so is its parent, up to its window.
    bool TakesInput() const;

    // Asks for a click of `button` on the control in the player's name, as
    // assistive technology does. It comes through the message loop as the
    // player's input comes (it waits while input is held, and a modal box
    // keeps it away), and reaches the control only if the control then
    // takes input.
    void RequestClick(TMouseButton button);

protected:
    // The control has a new parent (or none).
    virtual void ParentChanged(TWinControl* /*old_parent*/) {}

    bool IsVisible() const override { return Visible(); }
    QRect PointerRect() const override { return rect_; }
    bool TakesPointer() const override { return Visible() && Enabled(); }

    void ApplyBounds(const QRect& bounds) override;
    void ApplyVisible() override;
    void ApplyEnabled() override;
};

// A control with a window of its own. It may host graphic controls, which
// it paints after itself and to which it hands the mouse.
class TWinControl : public TControl, public TPointerSurface {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    QWidget* Handle() override { return &Widget(); }

    void SetParent(TWinControl* parent) override;
    // A window's position is that of its frame's outer corner.
    QRect BoundsRect() const override { return QRect(Widget().pos(), Widget().size()); }
    bool Showing() const override { return Widget().isVisible(); }
    void Invalidate() override { Widget().update(); }

    // The area inside the control, in its own coordinates.
    QRect ClientRect() const { return Widget().rect(); }

    // The control's place in its window's Tab cycle, among the controls on
    // the same parent; controls on a parent that comes earlier come earlier.
    // -1 (the default): Tab passes it by.
    int TabOrder() const { return tab_order_; }
    void SetTabOrder(int order);

    // The graphic controls on it, in paint order (later ones over earlier).
    std::vector<TGraphicControl*> GraphicControls() const;
    // The visible graphic control that shows at `point` (in this control's
    // coordinates), the topmost where several do; null where none does. A
    // part beyond this control's edges does not show.
    TGraphicControl* ControlAt(QPoint point) const;
    TPointerTarget* TargetAt(QPoint point) const override { return ControlAt(point); }
    // How many graphic controls the last paint pass drew.
    int LastPaintCount() const { return last_paint_count_; }
    // Changes whenever a graphic control on it comes or goes, is shown or
    // hidden, moves or is resized.
    std::uint64_t LayoutVersion() const { return host_.Version(); }

protected:
    // Offers a Qt event to the graphic controls before the widget sees it;
    // true when they took it.
    bool GraphicEvent(QEvent* event);
    // After the widget has handled an event of `type` (one that runs no
    // handler of the game): paints the graphic controls over a paint, ends
    // a press on them when the widget is disabled, and their input when it
    // is hidden.
    void AfterEvent(QEvent::Type type, QEvent* event);
    // Puts the control's own settings on a freshly made widget.
    void InitWidget();
    // Clicks a graphic control on it with `button` at once, as a key does,
    // if it and this control take input and its middle shows.
    void ClickGraphic(TGraphicControl& control, TMouseButton button);

    void ApplyBounds(const QRect& bounds) override;
    void ApplyVisible() override;
    void ApplyEnabled() override;
    void ApplyCursor() override;
    void FontChanged() override;
    // Whether the widget draws text in its own font (a push button, an edit,
    // a check box). Other controls draw their text, if any, in Font(): their
    // widgets keep the application's font, which their children then do not
    // inherit either.
    virtual bool DrawsWithWidgetFont() const { return false; }

private:
    friend class TGraphicControl;
    static void ChainTabOrder(QWidget* window);

    void AddGraphic(TGraphicControl& control);
    void RemoveGraphic(TGraphicControl& control);
    // The control takes no more input: it is hidden or disabled, or goes.
    void GraphicInputEnds(TGraphicControl& control);
    void RunRequestedClick(const QEvent& event);

    TGraphicHost host_;
    std::unique_ptr<TPointerRoute> route_;  // made with the first graphic control
    int last_paint_count_ = 0;
    int tab_order_ = -1;
};

// A windowed control drawn by the Qt widget W.
template <typename W>
class TWidgetControl : public W, public TWinControl {
public:
    explicit TWidgetControl(TComponent* owner) : W(nullptr), TWinControl(owner) { InitWidget(); }
    // The components it owns go while it is whole: their widgets tell it
    // that they leave, and it still answers as a control.
    ~TWidgetControl() override { DestroyComponents(); }

    QWidget& Widget() override { return *this; }
    const QWidget& Widget() const override { return *this; }

protected:
    bool event(QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (GraphicEvent(event))
            return true;
        const bool done = W::event(event);
        if (type == QEvent::Paint || type == QEvent::EnabledChange || type == QEvent::Hide)
            AfterEvent(type, event);
        return done;
    }
};

// The control that draws `widget`, if it is one of ours.
TControl* ControlOf(QWidget* widget);

}  // namespace vcl
