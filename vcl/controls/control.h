// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. Components and controls. A component belongs to its owner,
// which destroys it; a control also has a parent control that shows it. A
// control keeps the properties the game relies on as its own: `Visible` and
// `Enabled` are the control's own settings, whatever its parent does, and
// `Tag` is a number the control never looks at.
//
// Controls come in two kinds. A windowed control (TWinControl) is a Qt
// widget underneath. A graphic control (TGraphicControl) has no window of its
// own: its parent, always a windowed control, shows it on its surface
// (surface.h), which draws it, finds it by position and hands it the mouse.

#include "vcl/base/types.h"
#include "vcl/board/surface.h"

#include <QEvent>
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

// A control without a window of its own. Its parent's surface draws it,
// where it shows, and hands it the mouse. A disabled or hidden parent gives
// it no input.
class TGraphicControl : public TControl, public TPointerTarget {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    QWidget* Handle() override { return nullptr; }
    void SetParent(TWinControl* parent) override;
    QRect BoundsRect() const override { return rect_; }
    bool Showing() const override;
    // Asks the parent to draw the control's rectangle again.
    void Invalidate() override;

protected:
    // The control has a new parent (or none).
    virtual void ParentChanged(TWinControl* /*old_parent*/) {}
    // What the control shows has changed: its name, and with `state_too` its
    // state (its parent's surface hears of it).
    void ContentChanged(bool state_too);

    bool IsVisible() const override { return Visible(); }
    bool TakesPointer() const override { return Visible() && Enabled(); }

    void ApplyBounds(const QRect& bounds) override;
    void ApplyVisible() override;
    void ApplyEnabled() override;
};

// The graphic control that a control on a surface is: a windowed control
// puts only its graphic controls there.
inline TGraphicControl* GraphicControlOf(TWindowless* control)
{
    return static_cast<TGraphicControl*>(static_cast<TPointerTarget*>(control));
}

// A control with a window of its own. Its surface shows the graphic
// controls on it, over the widget.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    virtual QWidget& Widget() = 0;
    virtual const QWidget& Widget() const = 0;
    QWidget* Handle() override { return &Widget(); }

    void SetParent(TWinControl* parent) override;
    // A window's position is that of its frame's outer corner.
    QRect BoundsRect() const override { return QRect(Widget().pos(), Widget().size()); }
    bool Showing() const override { return Widget().isVisible(); }
    void Invalidate() override { Widget().update(); }

    // The control's place in its window's Tab cycle, among the controls on
    // the same parent; controls on a parent that comes earlier come earlier.
    // -1 (the default): Tab passes it by.
    int TabOrder() const { return tab_order_; }
    void SetTabOrder(int order);

    // The graphic controls on it, in paint order (later ones over earlier).
    std::vector<TGraphicControl*> GraphicControls() const;
    // The graphic control that shows at `point` (in this control's
    // coordinates), the topmost where several do; null where none does.
    TGraphicControl* ControlAt(QPoint point) const;

    TSurface& Surface() { return surface_; }
    const TSurface& Surface() const { return surface_; }

protected:
    // Puts the control's own settings on a freshly made widget.
    void InitWidget();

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

    TSurface surface_;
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
    // The surface sees the widget's events before and after it.
    bool event(QEvent* event) override
    {
        if (Surface().Before(*event))
            return true;
        const bool done = W::event(event);
        Surface().After(*event);
        return done;
    }
};

// The control that draws `widget`, if it is one of ours.
TControl* ControlOf(QWidget* widget);

}  // namespace vcl
