/*
 * Builds a tree of owned components that are destroyed with their owner. On top of it, TControl is
 * a QWidget that paints into an off-screen QImage through Paint and turns Qt mouse and key events
 * into the framework's virtual hooks and events. A single global pointer tracks the control
 * holding the mouse between press and release. TWinControl adds child alignment, a per-parent tab
 * list, and enter/exit handling around Qt focus. Positions are in the parent's client coordinates,
 * and the Qt geometry is offset by the parent's nonClientBorder_. Exceptions from handlers pass
 * through GuardedCall to an optional reporter.
 */
#include "platform/ui/Controls.h"

#include "platform/core/Property.h"
#include "platform/core/ScopeExit.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// The control that holds the pointer between press and release.
TControl* g_captureControl = nullptr;

// Every button other than right and middle, including extra buttons and NoButton, maps to mbLeft.
TMouseButton ButtonFromQt(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

bool IsDialogKeyCode(TKeyCode key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

QRegion ToMask(const TRegion& region)
{
    QRegion mask;
    for (const TRect& r : region.Rects())
        mask += QRect(r.Left, r.Top, r.Width(), r.Height());
    // An empty shape shows nothing: a mask outside the widget, since Qt reads
    // an empty mask as "no mask".
    return mask.isEmpty() ? QRegion(-1, -1, 1, 1) : mask;
}

// Direct Qt children only, in Qt's child order. raise() and lower() change that order, so it runs
// from the bottom of the stack to the top. The result is a snapshot that callers may iterate while
// children change.
std::vector<TControl*> ChildControls(const QWidget* w)
{
    std::vector<TControl*> out;
    for (QObject* o : w->children())
        if (o->isWidgetType())
            if (auto* c = dynamic_cast<TControl*>(static_cast<QWidget*>(o)))
                out.push_back(c);
    return out;
}

}  // namespace

namespace {

// While it is null, GuardedCall rethrows.
TExceptionReporter g_exceptionReporter = nullptr;

}  // namespace

void SetExceptionReporter(TExceptionReporter reporter) { g_exceptionReporter = reporter; }

// With a reporter the exception stops here and the caller carries on. Without one it propagates
// out of the Qt event handler.
void GuardedCall(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        if (!g_exceptionReporter)
            throw;
        g_exceptionReporter(std::current_exception());
    }
}

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    // A component created while its owner loads is itself loading until Loaded.
    if (owner_) {
        owner_->InsertComponent(this);
        if (owner_->Loading())
            state_ |= csLoading;
    }
}

TComponent::~TComponent()
{
    // The destroying mark is set before the owned components go, so their teardown can see it.
    state_ |= csDestroying;
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

// Each delete reaches RemoveComponent through ~TComponent, which is what shrinks the vector and
// ends the loop.
void TComponent::DestroyComponents()
{
    // Each destroyed component unlinks itself, possibly taking others (its
    // Qt children) with it, so take them one at a time from the end.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        delete c;
    }
}

void TComponent::SetName(const QString& v) { name_ = v; }

// Searches directly owned components only, case-insensitively, and returns the first match.
TComponent* TComponent::FindComponent(const QString& name) const
{
    for (TComponent* c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::Loaded() { state_ &= TComponentState(~csLoading); }

void TComponent::InsertComponent(TComponent* c) { components_.push_back(c); }

void TComponent::RemoveComponent(TComponent* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end())
        components_.erase(it);
    // The component's owner_ is cleared even when it was not in the list, so its destructor does
    // not call back.
    c->owner_ = nullptr;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner)
    : QWidget(nullptr), TComponent(owner), ownCanvas_(&surface_), activeCanvas_(&ownCanvas_)
{
    // Font edits are reported back through FontObjectChanged.
    font_.OnChange = [this] { FontObjectChanged(); };
    // Controls see every pointer move, pressed or not.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

TControl::~TControl()
{
    // A dying control drops the global capture and unlinks from its action. The font callback is
    // cleared so the font member's own teardown cannot call into this control.
    BeginDestroy();
    if (g_captureControl == this)
        g_captureControl = nullptr;
    if (action_)
        action_->RemoveClient(this);
    font_.OnChange = nullptr;
}

void TControl::SetName(const QString& v)
{
    // Computed before the rename: the caption follows only while it still equals the old name. A
    // new label "Label1" captioned "Label1", renamed "Title", gets caption "Title"; once its
    // caption is "Hello", a rename leaves the caption alone.
    const bool follow =
        (controlStyle_ & csSetCaption) && !Loading() && caption_ == Name() && !(Owner() && Owner()->Loading());
    TComponent::SetName(v);
    if (follow)
        SetCaption(v);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0. Resize and a repaint happen only when the size changed, but a move
    // alone still realigns an aligned control's parent.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyGeometry();
    if (resized) {
        dirty_ = true;
        Resize();
        update();
    }
    if (align_ != alNone && parent_)
        parent_->Realign();
}

void TControl::ApplyGeometry()
{
    // Only a form is a window of its own, with a size the user cannot change;
    // a control waiting for its parent must not carry such limits along.
    if (!parent_ && dynamic_cast<TFormDuties*>(this)) {
        move(left_, top_);
        setFixedSize(width_, height_);
    } else {
        // A control sized before it had a parent was a window with a fixed
        // size; as a child it must take any size.
        if (minimumSize() != QSize(0, 0) || maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        // Children sit in the parent's client area, inside its border.
        const int inset = parent_ ? parent_->nonClientBorder_ : 0;
        // With a parent border of 2, a child at left 10 sits at Qt x 12.
        setGeometry(left_ + inset, top_ + inset, width_, height_);
    }
}

void TControl::SetNonClientBorder(int n)
{
    n = std::max(n, 0);
    if (n == nonClientBorder_)
        return;
    nonClientBorder_ = n;
    // Each child's Qt position includes this border, so all are placed again.
    for (TControl* c : ChildControls(this))
        c->ApplyGeometry();
    Invalidate();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        self->Realign();
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    // Inverse of ScreenToClient: client (0, 0) with a border of 2 is widget pixel (2, 2) on
    // screen.
    const QPoint g = mapToGlobal(QPoint(p.x + nonClientBorder_, p.y + nonClientBorder_));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    const QPoint l = mapFromGlobal(QPoint(p.x, p.y));
    return {l.x() - nonClientBorder_, l.y() - nonClientBorder_};
}

TPoint TControl::CursorPos()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    auto* self = dynamic_cast<TWinControl*>(this);
    // Leaves the old parent's tab list and is appended to the new one.
    if (parent_ && self)
        parent_->RemoveTab(self);
    parent_ = parent;
    setParent(parent);  // Qt hides a reparented widget and stacks it on top
    ApplyGeometry();
    if (!parent_)
        return;
    if (self)
        parent_->InsertTab(self);
    // Takes on the new parent's colour and font where ParentColor or ParentFont is set.
    ParentColorChanged();
    ParentFontChanged();
    ApplyVisibility();
    if (align_ != alNone)
        parent_->Realign();
}

TFormDuties* TControl::FormDuties() const
{
    // Walks to the root of the parent chain; null when that root is not a form.
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<TFormDuties*>(const_cast<TControl*>(c));
}

TForm* TControl::ParentForm() const
{
    TFormDuties* form = FormDuties();
    return form ? form->Form() : nullptr;
}

void TControl::ApplyVisibility()
{
    // A control without a parent is not a window: it stays off screen.
    if (parent_)
        QWidget::setVisible(visible_);
}

void TControl::SetVisible(bool v)
{
    // The rest runs only when Store reports a change.
    if (!Store(visible_, v))
        return;
    ApplyVisibility();
    VisibleChanged();
    if (align_ != alNone && parent_)
        parent_->Realign();
}

bool TControl::Showing() const
{
    // True only when every control up the chain is visible and the root widget is actually shown.
    // A chain whose root has a parent_ of null but is not shown gives false.
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->visible_)
            return false;
        if (!c->parent_)
            return c->isVisible();
    }
    return false;
}

void TControl::SetEnabled(bool v)
{
    if (!Store(enabled_, v))
        return;
    // Qt also disables the Qt children.
    QWidget::setEnabled(v);
    EnabledChanged();
}

void TControl::SetColor(TColor v)
{
    if (v == color_)
        return;
    // An explicit colour stops following the parent.
    parentColor_ = false;
    StoreColor(v);
}

void TControl::StoreColor(TColor v)
{
    color_ = v;
    ColorChanged();
    // Children with ParentColor take the new colour and pass it on through their own StoreColor.
    for (TControl* c : ChildControls(this))
        c->ParentColorChanged();
}

void TControl::SetParentColor(bool v)
{
    if (Store(parentColor_, v))
        ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    // Only a different colour is stored, which stops the cascade early.
    if (parentColor_ && parent_ && parent_->color_ != color_)
        StoreColor(parent_->color_);
}

void TControl::SetParentFont(bool v)
{
    if (Store(parentFont_, v))
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!parentFont_ || !parent_)
        return;
    // The flag tells FontObjectChanged that this change comes from the parent, so ParentFont stays
    // set. The catch lowers the flag if the assignment throws.
    syncingFont_ = true;
    try {
        font_.Assign(parent_->font_);
    } catch (...) {
        syncingFont_ = false;
        throw;
    }
    syncingFont_ = false;
}

void TControl::FontObjectChanged()
{
    if (Destroying())
        return;
    // A direct change to this control's font ends ParentFont.
    if (!syncingFont_)
        parentFont_ = false;
    FontChanged();
    for (TControl* c : ChildControls(this))
        c->ParentFontChanged();
}

void TControl::SetCaption(const QString& v)
{
    if (Store(caption_, v))
        TextChanged();
}

void TControl::SetAlign(TAlign v)
{
    if (!Store(align_, v))
        return;
    if (parent_)
        parent_->Realign();
}

// raise() and lower() also reorder ChildControls, which sets the order windowless children paint
// in and the order of hit-testing.
void TControl::BringToFront() { raise(); }

void TControl::SendToBack() { lower(); }

// --- Painting

void TControl::Invalidate()
{
    // The surface is redrawn at the next paintEvent; update() only schedules it.
    dirty_ = true;
    update();
}

void TControl::Repaint()
{
    // Redraws the surface now, then asks Qt for an immediate repaint when visible.
    PaintSurface();
    if (isVisible())
        QWidget::repaint();
}

void TControl::PaintSurface()
{
    // A zero-size control keeps no surface, and paintEvent then draws nothing.
    if (width_ <= 0 || height_ <= 0) {
        surface_ = QImage();
        dirty_ = false;
        return;
    }
    // Windowless controls without csOpaque get an alpha surface cleared to transparent for every
    // pass. Opaque surfaces are filled white only when created, so Paint must cover them fully.
    const bool transparent = !(controlStyle_ & csOpaque) && !dynamic_cast<TWinControl*>(this);
    const QImage::Format format = transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (surface_.width() != width_ || surface_.height() != height_ || surface_.format() != format) {
        surface_ = QImage(width_, height_, format);
        surface_.fill(transparent ? 0u : 0xFFFFFFFFu);
    } else if (transparent) {
        surface_.fill(0u);
    }
    ownCanvas_.SetTarget(&surface_);
    ownCanvas_.ResetClip();
    ownCanvas_.SetViewportOrg({0, 0});
    ownCanvas_.Font().Assign(font_);
    // Cleared before Paint, so an Invalidate during Paint schedules another pass.
    dirty_ = false;
    EraseBackground(ownCanvas_);
    Paint();
}

void TControl::EraseBackground(TCanvas&) {}

void TControl::PaintTo(TCanvas& canvas, TPoint origin)
{
    // The saver restores the target canvas. The scope exit restores activeCanvas_ even when Paint
    // throws.
    const TCanvasSaver saved(canvas, TCanvasSave::StateAndFont);
    const TScopeExit ownCanvasBack([this] { activeCanvas_ = &ownCanvas_; });

    canvas.SetViewportOrg(canvas.ViewportOrg() + origin);
    canvas.IntersectClipRect({0, 0, width_, height_});
    canvas.Font().Assign(font_);
    activeCanvas_ = &canvas;
    EraseBackground(canvas);
    Paint();
    activeCanvas_ = &ownCanvas_;
    // Windowless children paint over their parent, in stacking order.
    for (TControl* c : ChildControls(this))
        if (c->visible_ && !dynamic_cast<TWinControl*>(c))
            c->PaintTo(canvas, {c->left_ + nonClientBorder_, c->top_ + nonClientBorder_});
}

void TControl::paintEvent(QPaintEvent*)
{
    // Also repaints after a size change without Invalidate, as when a window manager resizes the
    // window.
    if (dirty_ || surface_.width() != width_ || surface_.height() != height_) {
        try {
            PaintSurface();
        } catch (...) {
            // A box cannot open inside a paint event: show it afterwards.
            dirty_ = false;
            std::exception_ptr e = std::current_exception();
            QMetaObject::invokeMethod(
                qApp,
                [e] {
                    if (g_exceptionReporter)
                        g_exceptionReporter(e);
                },
                Qt::QueuedConnection);
        }
    }
    if (surface_.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

// --- Window shape

void TControl::SetWindowRegion(const TRegion& region)
{
    // An identical region already applied is not set again.
    if (hasRegion_ && region == region_)
        return;
    region_ = region;
    hasRegion_ = true;
    setMask(ToMask(region_));
}

void TControl::ClearWindowRegion()
{
    if (!hasRegion_)
        return;
    region_ = TRegion();
    hasRegion_ = false;
    clearMask();
}

bool TControl::ContainsPoint(TPoint p) const
{
    // p is in client coordinates. With a region set, p must lie in ClientRect and in one of the
    // region's rectangles.
    if (!ClientRect().Contains(p))
        return false;
    if (!hasRegion_)
        return true;
    for (const TRect& r : region_.Rects())
        if (r.Contains(p))
            return true;
    return false;
}

// --- Mouse capture

bool TControl::MouseCapture() const { return g_captureControl == this; }

void TControl::SetMouseCapture(bool v)
{
    // Explicit capture, set through this method, differs from the implicit capture a press takes
    // with csCaptureMouse. Only an explicit capture grabs the Qt mouse, and only while visible.
    if (v == MouseCapture() && v == explicitCapture_)
        return;
    if (v) {
        // Only one control holds the capture; the previous holder releases its own.
        if (g_captureControl && g_captureControl != this)
            g_captureControl->SetMouseCapture(false);
        g_captureControl = this;
        explicitCapture_ = true;
        if (isVisible())
            grabMouse();
    } else {
        if (g_captureControl == this)
            g_captureControl = nullptr;
        // Only a grab this control made and still holds is released.
        if (explicitCapture_ && QWidget::mouseGrabber() == this)
            releaseMouse();
        explicitCapture_ = false;
    }
}

TControl* TControl::CaptureControl() { return g_captureControl; }

void TControl::CancelMode()
{
    // Also drops a pending click, so the coming release raises no OnClick.
    clickPending_ = false;
    SetMouseCapture(false);
}

// --- Events and handlers

void TControl::Click()
{
    // An action with an OnExecute handler takes the click, and OnClick is then not raised.
    if (action_ && action_->Execute())
        return;
    Fire(OnClick, this);
}

void TControl::SetAction(TActionDuties* v)
{
    // The old action is unlinked and the new one linked. The new action's caption and enabled
    // state are then copied in.
    if (v == action_)
        return;
    if (action_)
        action_->RemoveClient(this);
    action_ = v;
    if (action_) {
        action_->AddClient(this);
        ActionChange();
    }
}

void TControl::ActionChange()
{
    if (!action_)
        return;
    SetCaption(action_->Caption());
    SetEnabled(action_->Enabled());
}

void TControl::DblClick() { Fire(OnDblClick, this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { Fire(OnMouseMove, this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    Fire(OnMouseUp, this, button, shift, x, y);
}

void TControl::KeyDown(TKeyCode& key, TShiftState shift) { Fire(OnKeyDown, this, key, shift); }

void TControl::KeyUp(TKeyCode& key, TShiftState shift) { Fire(OnKeyUp, this, key, shift); }

void TControl::KeyPress(QChar& key) { Fire(OnKeyPress, this, key); }

bool TControl::DialogKey(TKeyCode, TShiftState) { return false; }

bool TControl::DialogChar(QChar, TShiftState) { return false; }

void TControl::EnabledChanged() { Invalidate(); }

void TControl::FontChanged() { Invalidate(); }

void TControl::ColorChanged() { Invalidate(); }

void TControl::TextChanged() { Invalidate(); }

void TControl::MouseEnter() { Fire(OnMouseEnter, this); }

void TControl::MouseLeave() { Fire(OnMouseLeave, this); }

void TControl::FocusChanged(TWinControl*) {}

// Mouse buttons come from the event's held buttons; key events pass Qt::NoButton.
TShiftState TControl::ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

void TControl::mousePressEvent(QMouseEvent* e)
{
    // An ignored event goes on to the parent widget.
    if (PassesMouseToForm()) {
        e->ignore();
        return;
    }
    e->accept();
    const TMouseButton button = ButtonFromQt(e->button());
    const TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    // This is the implicit capture; Qt already routes the pointer to the pressed widget until
    // release.
    if (controlStyle_ & csCaptureMouse)
        g_captureControl = this;
    if (button == mbLeft && (controlStyle_ & csClickEvents))
        clickPending_ = true;
    GuardedCall([&] { MouseDown(button, shift, p.x(), p.y()); });
}

void TControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A second press in quick succession is an ordinary press first.
    mousePressEvent(e);
    // OnDblClick is skipped when the press went on to the form.
    if (!e->isAccepted())
        return;
    QPointer<QWidget> alive(this);
    GuardedCall([&] { DblClick(); });
}

void TControl::mouseMoveEvent(QMouseEvent* e)
{
    if (PassesMouseToForm()) {
        e->ignore();
        return;
    }
    e->accept();
    const TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    GuardedCall([&] { MouseMove(shift, p.x(), p.y()); });
}

void TControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (PassesMouseToForm()) {
        e->ignore();
        return;
    }
    e->accept();
    const TMouseButton button = ButtonFromQt(e->button());
    const TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    QPointer<QWidget> alive(this);
    GuardedCall([&] {
        MouseUp(button, shift, p.x(), p.y());
        if (!alive)
            return;
        // The click needs a left press that started here and a release inside ClientRect, so
        // dragging out before releasing cancels it.
        if (button == mbLeft && clickPending_) {
            clickPending_ = false;
            if (ClientRect().Contains({p.x(), p.y()}))
                Click();
        }
    });
    // The implicit capture ends with the last button up. An explicit capture stays.
    if (alive && e->buttons() == Qt::NoButton && g_captureControl == this && !explicitCapture_)
        g_captureControl = nullptr;
}

void TControl::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    QPointer<QWidget> alive(this);
    // Order of steps: Enter or Escape go to the form's default or cancel handling unless the
    // control wants them, and when the form uses the key nothing else follows, characters
    // included. Next come the form's key preview, then KeyDown unless the key was consumed. Then,
    // for each character, the form's dialog-char handling unless the control wants characters,
    // then the preview, which may null the character, then KeyPress.
    GuardedCall([&] {
        TKeyCode key = e->key();
        const TShiftState shift = ShiftFromQt(e->modifiers(), Qt::NoButton);
        TFormDuties* form = FormDuties();
        auto* win = dynamic_cast<TWinControl*>(this);
        // Enter and Escape go to the default and cancel buttons unless the
        // focused control handles them itself.
        if (form && IsDialogKeyCode(key) && !(win && win->WantsKey(key, shift)) && form->FormDialogKey(key, shift))
            return;
        // A form is the top of its own chain: only its controls are previewed.
        const bool preview = form && parent_ && form->KeyPreview();
        if (preview)
            form->PreviewKeyDown(key, shift);
        if (!alive)
            return;
        if (key != 0)
            KeyDown(key, shift);
        // Characters come even when the key itself was used up.
        const QString text = e->text();
        for (QChar ch : text) {
            if (!alive)
                return;
            if (!(win && win->WantsChars()) && form && form->FormDialogChar(ch, shift))
                continue;
            if (preview) {
                form->PreviewKeyPress(ch);
                if (ch.isNull() || !alive)
                    continue;
            }
            KeyPress(ch);
        }
    });
}

void TControl::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    QPointer<QWidget> alive(this);
    GuardedCall([&] {
        TKeyCode key = e->key();
        const TShiftState shift = ShiftFromQt(e->modifiers(), Qt::NoButton);
        TFormDuties* form = FormDuties();
        // The form's preview sees the release first and may set the key to 0.
        if (form && parent_ && form->KeyPreview())
            form->PreviewKeyUp(key, shift);
        if (alive && key != 0)
            KeyUp(key, shift);
    });
}

void TControl::enterEvent(QEnterEvent*)
{
    // Tracks whether the pointer is inside before the handler runs.
    mouseInside_ = true;
    GuardedCall([&] { MouseEnter(); });
}

void TControl::leaveEvent(QEvent*)
{
    mouseInside_ = false;
    GuardedCall([&] { MouseLeave(); });
}

void TControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A window manager may size a window; keep the properties in step.
    if (isWindow() && (width() != width_ || height() != height_)) {
        width_ = width();
        height_ = height();
        dirty_ = true;
        GuardedCall([&] { Resize(); });
    }
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner)
{
    color_ = clBtnFace;
    // Windowed controls can hold child controls.
    controlStyle_ |= csAcceptsControls;
    // The surface covers the whole control: Qt need not paint beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateFocusPolicy();
}

TWinControl::~TWinControl()
{
    BeginDestroy();
    // The form is told first, then the control leaves its parent's tab list. Owned components are
    // destroyed while the child links still hold.
    if (TFormDuties* f = FormDuties(); f && parent_)
        f->ControlGoing(this);
    if (parent_)
        parent_->RemoveTab(this);
    DestroyComponents();
    // Children that live on (owned elsewhere) die with the widget below;
    // they must not reach back into this half-destroyed parent.
    for (TControl* c : ChildControls(this))
        c->parent_ = nullptr;
    tabList_.clear();
}

// Both count and index follow Qt's stacking order; an index out of range gives null.
int TWinControl::ControlCount() const { return int(ChildControls(this).size()); }

TControl* TWinControl::Controls(int i) const
{
    const auto all = ChildControls(this);
    return i >= 0 && i < int(all.size()) ? all[std::size_t(i)] : nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint p, TControlAtPos which) const
{
    const auto all = ChildControls(this);
    // Searched topmost first. p is in this control's client coordinates and is shifted into each
    // child's.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        TControl* c = *it;
        if (!c->visible_ || (which == TControlAtPos::EnabledOnly && !c->enabled_))
            continue;
        if (c->ContainsPoint({p.x - c->left_, p.y - c->top_}))
            return c;
    }
    return nullptr;
}

int TWinControl::TabOrder() const
{
    if (!parent_)
        return -1;
    const auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int v)
{
    if (!parent_)
        return;
    auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    const int current = int(it - list.begin());
    // Clamped into the list: with three controls, SetTabOrder(10) moves this one to the end.
    v = std::clamp(v, 0, int(list.size()) - 1);
    if (v == current)
        return;
    list.erase(it);
    list.insert(list.begin() + v, this);
}

void TWinControl::SetTabStop(bool v)
{
    if (Store(tabStop_, v))
        UpdateFocusPolicy();
}

void TWinControl::SetFocusOnClick(bool v)
{
    if (Store(focusOnClick_, v))
        UpdateFocusPolicy();
}

void TWinControl::UpdateFocusPolicy()
{
    // TabStop adds Qt::TabFocus and FocusOnClick adds Qt::ClickFocus; with neither the control
    // cannot take focus.
    int p = Qt::NoFocus;
    if (tabStop_)
        p |= Qt::TabFocus;
    if (focusOnClick_)
        p |= Qt::ClickFocus;
    setFocusPolicy(Qt::FocusPolicy(p));
}

bool TWinControl::CanFocus() const
{
    // Every ancestor must be visible and enabled, and the root must give a form.
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_)
            return false;
    return ParentForm() != nullptr;
}

void TWinControl::SetFocus()
{
    // The form records the active control before Qt moves the focus. In an inactive window the
    // focus arrives only when the window activates.
    if (TFormDuties* f = FormDuties(); f && parent_)
        f->NoteActiveControl(this);
    setFocus(Qt::OtherFocusReason);
}

std::vector<TWinControl*> TWinControl::TabChain() const
{
    std::vector<TWinControl*> out;
    CollectTabChain(out);
    return out;
}

void TWinControl::CollectTabChain(std::vector<TWinControl*>& out) const
{
    // Depth-first: each control comes before its own tab children. Parent tab list {A, B} with A
    // holding {A1} gives A, A1, B.
    for (TWinControl* c : tabList_) {
        out.push_back(c);
        c->CollectTabChain(out);
    }
}

void TWinControl::InsertTab(TWinControl* c)
{
    // A control already listed keeps its place; new ones go at the end.
    if (std::find(tabList_.begin(), tabList_.end(), c) == tabList_.end())
        tabList_.push_back(c);
}

void TWinControl::RemoveTab(TWinControl* c)
{
    auto it = std::find(tabList_.begin(), tabList_.end(), c);
    if (it != tabList_.end())
        tabList_.erase(it);
}

// By default Enter and Escape go to the form's dialog-key handling.
bool TWinControl::WantsKey(TKeyCode, TShiftState) const { return false; }

bool TWinControl::DialogKey(TKeyCode key, TShiftState shift)
{
    // Children are asked bottom to top, and the first that handles the key ends the search.
    for (TControl* c : ChildControls(this))
        if (c->DialogKey(key, shift))
            return true;
    return false;
}

bool TWinControl::DialogChar(QChar ch, TShiftState shift)
{
    for (TControl* c : ChildControls(this))
        if (c->DialogChar(ch, shift))
            return true;
    return false;
}

void TWinControl::Realign()
{
    // Sizing an aligned child calls this parent's Realign again through SetBounds; the flag turns
    // that nested call into a no-op.
    if (aligning_)
        return;
    aligning_ = true;
    const TScopeExit reset([this] { aligning_ = false; });

    std::vector<TControl*> aligned;
    for (TControl* c : ChildControls(this))
        if (c->align_ != alNone && c->visible_)
            aligned.push_back(c);
    TRect r = ClientRect();
    auto take = [&](TAlign a, auto less) {
        std::vector<TControl*> list;
        for (TControl* c : aligned)
            if (c->align_ == a)
                list.push_back(c);
        std::stable_sort(list.begin(), list.end(), less);
        return list;
    };
    // Each group takes a strip off the remaining rectangle: top, bottom, left, right, then client.
    // Top and left order by position, and bottom and right by their far edge, so the outermost is
    // placed first. With a 200x100 client area, a 20-high top, a 10-high bottom and a 30-wide
    // left, the left strip is (0, 20, 30, 70) and a client control gets (30, 20, 170, 70).
    for (TControl* c : take(alTop, [](TControl*a, TControl*b) { return a->top_ < b->top_; })) {
        c->SetBounds(r.Left, r.Top, r.Width(), c->height_);
        r.Top += c->height_;
    }
    for (TControl* c :
         take(alBottom, [](TControl*a, TControl*b) { return a->top_ + a->height_ > b->top_ + b->height_; })) {
        c->SetBounds(r.Left, r.Bottom - c->height_, r.Width(), c->height_);
        r.Bottom -= c->height_;
    }
    for (TControl* c : take(alLeft, [](TControl*a, TControl*b) { return a->left_ < b->left_; })) {
        c->SetBounds(r.Left, r.Top, c->width_, std::max(r.Height(), 0));
        r.Left += c->width_;
    }
    for (TControl* c :
         take(alRight, [](TControl*a, TControl*b) { return a->left_ + a->width_ > b->left_ + b->width_; })) {
        c->SetBounds(r.Right - c->width_, r.Top, c->width_, std::max(r.Height(), 0));
        r.Right -= c->width_;
    }
    // Every client-aligned control gets the same remaining rectangle.
    for (TControl* c : take(alClient, [](TControl*, TControl*) { return false; }))
        c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

void TWinControl::Resize() { Realign(); }

void TWinControl::DoEnter() { Fire(OnEnter, this); }

void TWinControl::DoExit() { Fire(OnExit, this); }

void TWinControl::EraseBackground(TCanvas& canvas)
{
    // csOpaque controls paint their whole area themselves.
    if (controlStyle_ & csOpaque)
        return;
    const TCanvasSaver saved(canvas);
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = color_;
    canvas.FillRect({0, 0, width_, height_});
}

namespace {

// A popup opening or closing and the window losing or regaining its
// activation move the keyboard focus for a while without moving it between
// the form's controls.
bool FocusOnlyLent(const QFocusEvent* e)
{
    return e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason;
}

}  // namespace

void TWinControl::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The focus look is refreshed on every focus change, lent or not.
    GuardedCall([&] { FocusLookChanged(); });
    // Any focus that arrives at a control not entered enters it, whatever
    // its reason: a control focused while the window was inactive gets it
    // only as the window is activated.
    if (!entered_)
        Enter();
}

void TWinControl::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    GuardedCall([&] { FocusLookChanged(); });
    // Lent focus keeps the control entered, so no OnExit fires.
    if (!FocusOnlyLent(e))
        Leave();
}

void TWinControl::Enter()
{
    QPointer<QWidget> alive(this);
    if (TFormDuties* f = FormDuties())
        GuardedCall([&] { f->ControlFocused(this); });
    if (!alive || !hasFocus())
        return;
    entered_ = true;
    GuardedCall([&] { DoEnter(); });
}

void TWinControl::Leave()
{
    if (!entered_)
        return;
    // Cleared before OnExit, so a nested focus-out during the handler does not raise OnExit twice.
    entered_ = false;
    GuardedCall([&] { DoExit(); });
}

// ---------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// Windowless controls never take the keyboard focus.
TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) { setFocusPolicy(Qt::NoFocus); }

bool TGraphicControl::PassesMouseToForm() const
{
    // On a form dragged by its surface a windowless control is part of that
    // surface: the press moves the window.
    auto* form = dynamic_cast<TFormDuties*>(Parent());
    return form && form->DragBySurface();
}

// Includes the widget itself. It maps an inner Qt widget, such as a combo's edit, to the control
// around it.
TControl* ControlOfWidget(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w))
            return c;
    return nullptr;
}

TControl* FindControlAtScreen(TPoint screenPoint)
{
    const QPoint sp(screenPoint.x, screenPoint.y);
    TControl* top = nullptr;
    // The active window wins when it lies under the point; otherwise the first visible top-level
    // window containing it that is a control.
    if (QWidget* active = QApplication::activeWindow())
        if (active->geometry().contains(sp))
            top = dynamic_cast<TControl*>(active);
    if (!top)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->geometry().contains(sp))
                if ((top = dynamic_cast<TControl*>(w)))
                    break;
    if (!top)
        return nullptr;
    TControl* found = top;
    TPoint p = top->ScreenToClient(screenPoint);
    // Descends through windowed controls, converting p into each child's client coordinates,
    // including that child's own border.
    while (auto* win = dynamic_cast<TWinControl*>(found)) {
        TControl* child = win->ControlAtPos(p);
        if (!child)
            break;
        p = {p.x - child->Left() - child->NonClientBorder(), p.y - child->Top() - child->NonClientBorder()};
        found = child;
    }
    return found;
}
