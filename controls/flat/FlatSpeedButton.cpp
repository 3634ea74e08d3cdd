/*
 * Paints a flat speed button itself: background, one-pixel frame, one cell of a glyph strip and an
 * optional caption, chosen by state_ (Up, Disabled, Down, Exclusive) and by mouseInside_. Hover
 * state is unit-wide: at most one tracked button and one timer, created by the first button and
 * freed with the last. A mouse move over a button starts tracking, and each tick asks the
 * FlatDesktop service whether the pointer is still over the tracked button, unlighting it when
 * not. Buttons with the same nonzero GroupIndex under one parent behave as a radio group through
 * NotifyGroup and GroupNotice. A press runs MouseDown, MouseMove and MouseUp with dragging_ set in
 * between.
 */
#include "controls/flat/FlatSpeedButton.h"

#include "platform/graphics/TextPrefix.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

// ---------------------------------------------------------------------------
// The real desktop

namespace {

class TRealFlatTimer : public TFlatTimer {
public:
    // The timer has no owner, starts disabled, and forwards each tick to OnTimer only when one is
    // set.
    TRealFlatTimer() : timer_(nullptr)
    {
        timer_.SetEnabled(false);
        timer_.OnTimer = [this](TComponent*) {
            if (OnTimer)
                OnTimer();
        };
    }
    unsigned Interval() const override { return timer_.Interval(); }
    void SetInterval(unsigned ms) override { timer_.SetInterval(ms); }
    bool Enabled() const override { return timer_.Enabled(); }
    void SetEnabled(bool v) override { timer_.SetEnabled(v); }

private:
    TTimer timer_;
};

class TRealFlatDesktop : public IFlatDesktop {
public:
    TPoint PointerPos() override { return TControl::CursorPos(); }
    TControl* ControlAt(TPoint screenPoint) override { return FindControlAtScreen(screenPoint); }
    bool ApplicationActive() override { return Application && Application->Active(); }
    bool LeftButtonHeld() override { return QGuiApplication::mouseButtons() & Qt::LeftButton; }
    std::unique_ptr<TFlatTimer> CreateTimer() override { return std::make_unique<TRealFlatTimer>(); }
};

IFlatDesktop& RealFlatDesktop()
{
    // One desktop object serves the whole program.
    static TRealFlatDesktop desktop;
    return desktop;
}

// Unit-wide hover state: at most one button of the whole program is
// tracked as hovered, and one timer serves them all.
TFlatSpeedButton* g_hoverButton = nullptr;
// The shared timer is created by the first button and reset when LiveButtonCount falls to zero.
std::unique_ptr<TFlatTimer> g_hoverTimer;
int g_liveButtons = 0;

}  // namespace

// constinit makes the service ready before any dynamic initialisation, with the real desktop as
// its source.
constinit TService<IFlatDesktop> FlatDesktop(&RealFlatDesktop);

// ---------------------------------------------------------------------------
// Construction

TFlatSpeedButton::TFlatSpeedButton(TComponent* owner) : TGraphicControl(owner)
{
    // The button raises its clicks itself, double clicks arrive as presses,
    // and what it leaves unpainted shows the parent.
    SetControlStyle(csCaptureMouse);
    SetBounds(0, 0, 25, 25);
    SetColor(DefaultColor);
    SetParentColor(true);
    SetParentFont(true);
    // Only the first button creates the timer; later buttons reuse it.
    if (!g_hoverTimer) {
        g_hoverTimer = FlatDesktop().CreateTimer();
        g_hoverTimer->SetEnabled(false);
        g_hoverTimer->SetInterval(HoverInterval);
    }
    ++g_liveButtons;
}

TFlatSpeedButton::~TFlatSpeedButton()
{
    BeginDestroy();
    // Stopping tracking here keeps g_hoverButton from naming a destroyed button; the last button
    // also frees the timer.
    StopHoverTracking();
    if (--g_liveButtons == 0)
        g_hoverTimer.reset();
}

TFlatSpeedButton* TFlatSpeedButton::HoverButton() { return g_hoverButton; }

TFlatTimer* TFlatSpeedButton::HoverTimer() { return g_hoverTimer.get(); }

int TFlatSpeedButton::LiveButtonCount() { return g_liveButtons; }

void TFlatSpeedButton::Loaded()
{
    TGraphicControl::Loaded();
    // Repaints once all loaded properties are in place.
    Invalidate();
}

// ---------------------------------------------------------------------------
// Setters

void TFlatSpeedButton::SetColorField(TColor& field, TColor v)
{
    if (field == v)
        return;
    field = v;
    Invalidate();
}

void TFlatSpeedButton::SetTransparentMode(TTransparentMode v)
{
    if (transparentMode_ == v)
        return;
    transparentMode_ = v;
    Invalidate();
}

void TFlatSpeedButton::SetColorFocused(TColor v) { SetColorField(colorFocused_, v); }
void TFlatSpeedButton::SetColorDown(TColor v) { SetColorField(colorDown_, v); }
void TFlatSpeedButton::SetColorBorder(TColor v) { SetColorField(colorBorder_, v); }
void TFlatSpeedButton::SetColorHighLight(TColor v) { SetColorField(colorHighLight_, v); }
void TFlatSpeedButton::SetColorShadow(TColor v) { SetColorField(colorShadow_, v); }

void TFlatSpeedButton::SetAdvField(TAdvColors& field, TAdvColors v)
{
    // Clamping comes before the comparison: setting 150 stores 100, and a later 150 is then no
    // change.
    v = std::clamp(v, 0, 100);
    if (field == v)
        return;
    field = v;
    ApplyAdvancedColors();
    Invalidate();
}

void TFlatSpeedButton::SetAdvColorFocused(TAdvColors v) { SetAdvField(advColorFocused_, v); }
void TFlatSpeedButton::SetAdvColorDown(TAdvColors v) { SetAdvField(advColorDown_, v); }
void TFlatSpeedButton::SetAdvColorBorder(TAdvColors v) { SetAdvField(advColorBorder_, v); }

void TFlatSpeedButton::SetUseAdvColors(bool v)
{
    if (useAdvColors_ == v)
        return;
    useAdvColors_ = v;
    SetParentColor(v);
    ApplyAdvancedColors();
    Invalidate();
}

void TFlatSpeedButton::ApplyAdvancedColors()
{
    if (!useAdvColors_)
        return;
    // Every shade is derived from Color(), which follows the parent once UseAdvColors has turned
    // ParentColor on.
    colorFocused_ = DeriveShade(Color(), colorFocused_, advColorFocused_, TShadeDirection::Lighten);
    colorDown_ = DeriveShade(Color(), colorDown_, advColorDown_, TShadeDirection::Darken);
    colorBorder_ = DeriveShade(Color(), colorBorder_, advColorBorder_, TShadeDirection::Darken);
}

void TFlatSpeedButton::ColorChanged()
{
    // The derived colours follow Color, whether it came from the parent or
    // was set here.
    ApplyAdvancedColors();
    // The derived colours are updated before the base handler runs.
    TGraphicControl::ColorChanged();
}

void TFlatSpeedButton::SetGlyph(const TBitmap& v)
{
    // Assigning the glyph to itself would change nothing.
    if (&v == &glyph_)
        return;
    glyph_.Assign(v);
    // A strip of square cells names its own cell count.
    if (!glyph_.Empty() && glyph_.Width() % glyph_.Height() == 0) {
        const int cells = glyph_.Width() / glyph_.Height();
        SetNumGlyphs(cells > 4 ? 1 : cells);
    }
    Invalidate();
}

void TFlatSpeedButton::SetNumGlyphs(TNumGlyphs v)
{
    // Values outside 1..4 are clamped, for example 0 becomes 1.
    v = std::clamp(v, 1, 4);
    if (numGlyphs_ == v)
        return;
    numGlyphs_ = v;
    Invalidate();
}

void TFlatSpeedButton::SetLayout(TButtonLayout v)
{
    if (layout_ == v)
        return;
    layout_ = v;
    Invalidate();
}

void TFlatSpeedButton::SetMargin(int v)
{
    // -1 is accepted, and anything below it is ignored without change.
    if (v < -1 || margin_ == v)
        return;
    margin_ = v;
    Invalidate();
}

void TFlatSpeedButton::SetSpacing(int v)
{
    if (spacing_ == v)
        return;
    spacing_ = v;
    Invalidate();
}

// ---------------------------------------------------------------------------
// Groups

void TFlatSpeedButton::SetDown(bool v)
{
    // A button outside a group cannot stay down.
    if (groupIndex_ == 0)
        v = false;
    // While a group forbids all-up, a down button cannot be raised through SetDown; only
    // GroupNotice raises it, when a sibling goes down.
    if (v == down_ || (down_ && !allowAllUp_))
        return;
    down_ = v;
    if (v) {
        if (state_ == FlatButtonState::Up)
            Invalidate();
        state_ = FlatButtonState::Exclusive;
        // The siblings then raise themselves and adopt this button's AllowAllUp.
        NotifyGroup();
    } else {
        state_ = FlatButtonState::Up;
        Invalidate();
    }
}

void TFlatSpeedButton::SetGroupIndex(int v)
{
    if (groupIndex_ == v)
        return;
    groupIndex_ = v;
    // Notifying the group on index or AllowAllUp changes keeps the whole group on one AllowAllUp
    // and at most one button down.
    NotifyGroup();
}

void TFlatSpeedButton::SetAllowAllUp(bool v)
{
    if (allowAllUp_ == v)
        return;
    allowAllUp_ = v;
    NotifyGroup();
}

void TFlatSpeedButton::NotifyGroup()
{
    TWinControl* parent = Parent();
    if (groupIndex_ == 0 || !parent)
        return;
    // Only controls with the same parent are told; GroupNotice skips the sender and other indexes.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TFlatSpeedButton*>(parent->Controls(i)))
            b->GroupNotice(groupIndex_, this);
}

void TFlatSpeedButton::GroupNotice(int groupIndex, TFlatSpeedButton* sender)
{
    if (sender == this || groupIndex != groupIndex_ || !sender)
        return;
    // This bypasses SetDown, so AllowAllUp cannot keep this button down.
    if (sender->Down() && down_) {
        down_ = false;
        state_ = FlatButtonState::Up;
        Invalidate();
    }
    // One AllowAllUp for the whole group.
    allowAllUp_ = sender->AllowAllUp();
}

// ---------------------------------------------------------------------------
// Hover tracking

void TFlatSpeedButton::EnterHover()
{
    if (!Enabled() || mouseInside_)
        return;
    mouseInside_ = true;
    Invalidate();
}

void TFlatSpeedButton::LeaveHover()
{
    // A button being pressed stays lit when the pointer leaves; a disabled one keeps its flags.
    if (!Enabled() || !mouseInside_ || dragging_)
        return;
    mouseInside_ = false;
    StopHoverTracking();
    Invalidate();
}

void TFlatSpeedButton::StopHoverTracking()
{
    // Only the tracked button clears the shared state and stops the timer.
    if (g_hoverButton != this)
        return;
    if (g_hoverTimer)
        g_hoverTimer->SetEnabled(false);
    g_hoverButton = nullptr;
}

void TFlatSpeedButton::BeginHoverTracking()
{
    if (g_hoverButton && g_hoverButton != this)
        g_hoverButton->LeaveHover();
    // An inactive application does not light its buttons.
    if (!FlatDesktop().ApplicationActive() || !g_hoverTimer)
        return;
    g_hoverTimer->SetEnabled(false);
    g_hoverButton = this;
    // The tick asks for whoever is tracked at that moment, so a button that
    // goes away leaves nothing behind in the timer.
    g_hoverTimer->OnTimer = &TFlatSpeedButton::HoverCheck;
    g_hoverTimer->SetEnabled(true);
    EnterHover();
}

void TFlatSpeedButton::HoverCheck()
{
    TFlatSpeedButton* tracked = g_hoverButton;
    // With nothing tracked, the tick stops the timer.
    if (!tracked) {
        if (g_hoverTimer)
            g_hoverTimer->SetEnabled(false);
        return;
    }
    IFlatDesktop& desktop = FlatDesktop();
    // While the pointer stays on the tracked button, the timer keeps running and nothing changes.
    if (desktop.ControlAt(desktop.PointerPos()) != tracked)
        tracked->LeaveHover();
}

void TFlatSpeedButton::RefreshHover()
{
    if (!Enabled())
        return;
    IFlatDesktop& desktop = FlatDesktop();
    if (desktop.ControlAt(desktop.PointerPos()) == this) {
        // Lit again under a resting pointer, and tracked, so that the light
        // goes out when the pointer leaves without moving over it first.
        if (g_hoverButton != this && desktop.ApplicationActive())
            BeginHoverTracking();
        mouseInside_ = true;
        Invalidate();
    } else {
        // Setting mouseInside_ first makes LeaveHover pass its check, so tracking stops and the
        // button repaints even if it was not lit.
        mouseInside_ = true;
        LeaveHover();
    }
}

// ---------------------------------------------------------------------------
// Mouse

void TFlatSpeedButton::SetState(FlatButtonState s)
{
    if (state_ == s)
        return;
    state_ = s;
    Invalidate();
}

void TFlatSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base handler may run user code that destroys the button; the QPointer then turns null.
    QPointer<QWidget> guard(this);
    TGraphicControl::MouseDown(button, shift, x, y);
    if (!guard || button != mbLeft || !Enabled())
        return;
    // A button already down keeps Exclusive while pressed.
    if (!down_)
        SetState(FlatButtonState::Down);
    dragging_ = true;
}

void TFlatSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
    QPointer<QWidget> guard(this);
    TGraphicControl::MouseMove(shift, x, y);
    if (!guard)
        return;
    // Tracking starts when the pointer moves over a button that is not yet tracked.
    if (g_hoverButton != this && FlatDesktop().ControlAt(ClientToScreen({x, y})) == this)
        BeginHoverTracking();
    if (!dragging_)
        return;
    const bool inside = InClient(x, y);
    const FlatButtonState pressed = down_ ? FlatButtonState::Exclusive : FlatButtonState::Down;
    const FlatButtonState released = down_ ? FlatButtonState::Exclusive : FlatButtonState::Up;
    // For example, a raised button dragged off shows Up and shows Down again on return, while a
    // down button stays Exclusive throughout.
    SetState(inside ? pressed : released);
}

void TFlatSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    QPointer<QWidget> guard(this);
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!guard || !dragging_)
        return;
    dragging_ = false;
    // The bottom row and right column past the client area count as outside.
    const bool inside = InClient(x, y);
    // Ungrouped buttons go back up unlit; RefreshHover below relights them if the pointer still
    // rests on them.
    if (groupIndex_ == 0) {
        mouseInside_ = false;
        state_ = FlatButtonState::Up;
        Invalidate();
    } else if (inside) {
        // SetDown may refuse, for example when raising the only down button of a group without
        // AllowAllUp.
        SetDown(!down_);
        if (down_)
            Invalidate();
    } else {
        // A release outside without a move first still shows the button up.
        SetState(down_ ? FlatButtonState::Exclusive : FlatButtonState::Up);
    }
    // The click fires only on a release inside; a release outside unlights the button.
    if (inside)
        Click();
    else
        LeaveHover();
    // Click can run user code that destroys the button, so the guard is checked again.
    if (guard)
        RefreshHover();
}

void TFlatSpeedButton::DblClick()
{
    // The second press has already been handled as an ordinary press.
    if (down_)
        TGraphicControl::DblClick();
}

void TFlatSpeedButton::Click()
{
    // A click gives the parent form this button's modal result before the click handlers run.
    if (Parent())
        if (TForm* form = ParentForm())
            form->SetModalResult(modalResult_);
    TGraphicControl::Click();
}

// ---------------------------------------------------------------------------
// Other notifications

bool TFlatSpeedButton::IsAccelerator(QChar ch) const { return IsAcceleratorOf(Caption(), ch); }

// Only an enabled, showing button whose caption has the accelerator takes it; otherwise the base
// decides.
bool TFlatSpeedButton::DialogChar(QChar ch, TShiftState shift)
{
    // A button nobody can see takes no accelerator.
    if (IsAccelerator(ch) && Enabled() && Showing()) {
        Click();
        return true;
    }
    return TGraphicControl::DialogChar(ch, shift);
}

void TFlatSpeedButton::EnabledChanged()
{
    TGraphicControl::EnabledChanged();
    // Disabling drops hover, drag and tracking. RefreshHover then returns at once, while
    // re-enabling relights the button if the pointer is over it.
    if (!Enabled()) {
        mouseInside_ = false;
        dragging_ = false;
        state_ = FlatButtonState::Disabled;
        StopHoverTracking();
    }
    RefreshHover();
    Invalidate();
}

void TFlatSpeedButton::CancelMode()
{
    QPointer<QWidget> guard(this);
    TGraphicControl::CancelMode();
    // The drag ends without a click, restoring the resting look.
    if (!guard || !dragging_)
        return;
    dragging_ = false;
    SetState(down_ ? FlatButtonState::Exclusive : FlatButtonState::Up);
    RefreshHover();
}

void TFlatSpeedButton::ActionChange()
{
    TGraphicControl::ActionChange();
    const TAction* action = Action();
    // An action fills in the glyph only while the button has none of its own.
    if (!action || !glyph_.Empty())
        return;
    TBitmap glyph;
    if (action->ImageAsGlyph(glyph))
        SetGlyph(glyph);
}

// ---------------------------------------------------------------------------
// Painting

void TFlatSpeedButton::NormaliseState()
{
    // The state follows Enabled at paint time. A re-enabled button returns to Exclusive when it is
    // down in a group, and to Up otherwise.
    if (!Enabled()) {
        state_ = FlatButtonState::Disabled;
        dragging_ = false;
    } else if (state_ == FlatButtonState::Disabled) {
        state_ = down_ && groupIndex_ != 0 ? FlatButtonState::Exclusive : FlatButtonState::Up;
    }
}

void TFlatSpeedButton::Paint()
{
    // Nothing is drawn for a zero-sized button.
    if (Width() <= 0 || Height() <= 0)
        return;
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    const bool pressed = state_ == FlatButtonState::Down || state_ == FlatButtonState::Exclusive;
    // Pressed states shift glyph and caption one pixel down-right.
    const TPoint offset = pressed ? TPoint{1, 1} : TPoint{0, 0};
    const TGlyphCaptionLayout layout =
        LayoutGlyphAndCaption(canvas, ClientRect(), offset, layout_, spacing_, margin_, &glyph_, numGlyphs_, Caption());
    // The layout is kept for PaintGlyph and PaintCaption.
    captionArea_ = layout.CaptionArea;
    glyphOrigin_ = layout.GlyphOrigin;
    NormaliseState();
    PaintBackground(canvas);
    PaintFrame(canvas);
    PaintGlyph(canvas);
    PaintCaption(canvas);
}

void TFlatSpeedButton::PaintBackground(TCanvas& canvas)
{
    // tmAlways never fills, so the parent shows through. tmNotFocused fills only while hovered.
    if (transparentMode_ == tmAlways || (transparentMode_ == tmNotFocused && !mouseInside_))
        return;
    // tmNotFocused paints only while hovered, so it always takes the hovered
    // colour where tmNone would.
    const bool hovered = mouseInside_;
    TColor fill = Color();
    switch (state_) {
    // For example, a hovered Up button fills ColorFocused, and an idle one fills Color.
    case FlatButtonState::Up: fill = hovered ? colorFocused_ : Color(); break;
    case FlatButtonState::Disabled: fill = Color(); break;
    case FlatButtonState::Down: fill = colorDown_; break;
    case FlatButtonState::Exclusive: fill = hovered ? colorFocused_ : colorDown_; break;
    }
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = fill;
    canvas.FillRect(ClientRect());
}

void TFlatSpeedButton::PaintFrame(TCanvas& canvas)
{
    // Idle Up and Disabled use ColorBorder on all edges. Hovered Up looks raised, and Down or
    // Exclusive look sunken with the colours swapped.
    TColor topLeft = colorBorder_;
    TColor bottomRight = colorBorder_;
    switch (state_) {
    case FlatButtonState::Up:
        if (mouseInside_) {
            topLeft = colorHighLight_;
            bottomRight = colorShadow_;
        }
        break;
    case FlatButtonState::Disabled: break;
    case FlatButtonState::Down:
    case FlatButtonState::Exclusive:
        topLeft = colorShadow_;
        bottomRight = colorHighLight_;
        break;
    }
    DrawFlatFrame(canvas, ClientRect(), topLeft, bottomRight, 1);
}

namespace {

// Which cell of a strip of `count` cells shows in a state, and whether it
// reaches to the strip's end (so that a strip whose width is not a multiple
// of the count still shows all of its last cell, squeezed).
struct TGlyphCell {
    int index;
    bool toEnd;
};

TGlyphCell ChooseCell(TNumGlyphs count, FlatButtonState state)
{
    const int s = int(state);  // Up, Disabled, Down, Exclusive
    static constexpr TGlyphCell kCells[4][4] = {
        {{0, true}, {0, true}, {0, true}, {0, true}},
        {{0, false}, {1, true}, {0, false}, {0, false}},
        {{0, false}, {1, false}, {2, true}, {2, true}},
        {{0, false}, {1, false}, {2, false}, {3, true}},
    };
    // Out-of-range counts are clamped. For example, count 3 with Exclusive gives cell 2 to the
    // end, reusing the down image, and count 1 always shows the whole strip.
    return kCells[std::clamp(count, 1, 4) - 1][s];
}

}  // namespace

void TFlatSpeedButton::PaintGlyph(TCanvas& canvas)
{
    if (glyph_.Empty())
        return;
    const int height = glyph_.Height();
    // For example, a 50-wide strip of 3 gives 16-pixel cells, and the last cell copies 32..50
    // squeezed into 16.
    const int cellWidth = glyph_.Width() / numGlyphs_;
    if (cellWidth <= 0)
        return;
    const TGlyphCell cell = ChooseCell(numGlyphs_, state_);
    const int left = cell.index * cellWidth;
    const int right = cell.toEnd ? glyph_.Width() : left + cellWidth;
    // The bottom-left pixel of the strip is the transparent colour.
    TColor key = glyph_.Pixel(0, height - 1);

    auto image = std::make_unique<TBitmap>(cellWidth, height);
    image->Canvas().CopyRect({0, 0, cellWidth, height}, glyph_, {left, 0, right, height});
    // A single-cell glyph has no disabled image, so an embossed one is made and its own
    // bottom-left pixel becomes the key.
    if (numGlyphs_ == 1 && state_ == FlatButtonState::Disabled) {
        image = MakeEmbossedGlyph(*image, clBlack, clBtnFace, clBtnHighlight, clBtnShadow, TEmbossHighlight::Draw);
        key = image->Pixel(0, height - 1);
    }
    canvas.DrawTransparent(glyphOrigin_.x, glyphOrigin_.y, *image, key);
}

void TFlatSpeedButton::PaintCaption(TCanvas& canvas)
{
    if (Caption().isEmpty())
        return;
    // The caption is centred on one line within the area the layout gave it.
    constexpr unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    canvas.Brush().Style = bsClear;
    canvas.SetBkMode(bkTransparent);
    TRect area = captionArea_;
    if (state_ == FlatButtonState::Disabled) {
        // Etched: a light copy one pixel down-right under the grey one.
        TRect lower = area.Offset(1, 1);
        canvas.Font().SetColor(clBtnHighlight);
        canvas.DrawText(Caption(), lower, format);
        canvas.Font().SetColor(clBtnShadow);
    }
    canvas.DrawText(Caption(), area, format);
}
