/*
 * Implements the standard controls: a label, a bevelled panel, pen and brush wrappers, a shape, a
 * list box, an image, a push button and a timer. Each control paints itself through its canvas
 * with the shared helpers FillSolid and DrawCaption, and the list box and button build their edges
 * from TCustomPanel::Frame3D rings. Most setters invalidate or resize only when Store reports a
 * change. The button keeps its own pressed state from the mouse and the space bar, and its Click
 * hands its modal result to the parent form. The timer drives a QTimer and routes each timeout to
 * OnTimer.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/core/Property.h"
#include "platform/graphics/TextPrefix.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Forms.h"

#include <QTimer>

#include <algorithm>

namespace {

// Any alignment other than right or centre falls back to DT_LEFT.
unsigned AlignmentFlags(TAlignment a)
{
    switch (a) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// The brush style and colour are left set on the canvas, so later drawing in the same paint sees
// this brush.
void FillSolid(TCanvas& canvas, const TRect& r, TColor color)
{
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = color;
    canvas.FillRect(r);
}

// Draws text in r; a disabled caption is etched: a highlight copy one pixel
// right and down, the shadow copy on top.
void DrawCaption(TCanvas& canvas, const QString& text, TRect r, unsigned flags, bool enabled, TColor color)
{
    // A clear brush and transparent background keep the text from painting a box over the fill
    // that is already there.
    canvas.Brush().Style = bsClear;
    canvas.SetBkMode(bkTransparent);
    if (enabled) {
        canvas.SetTextColor(color);
        canvas.DrawText(text, r, flags);
        return;
    }
    // The highlight copy goes first, so the shadow copy covers it except along the right and
    // bottom edges of each stroke.
    TRect shifted = r.Offset(1, 1);
    canvas.SetTextColor(clBtnHighlight);
    canvas.DrawText(text, shifted, flags);
    canvas.SetTextColor(clBtnShadow);
    canvas.DrawText(text, r, flags);
}

}  // namespace

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner)
{
    // The label is opaque by default, filling its whole rectangle, and takes its parent's colour.
    SetControlStyle(ControlStyle() | csOpaque);
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment v)
{
    if (Store(alignment_, v))
        Invalidate();
}

void TLabel::SetLayout(TTextLayout v)
{
    if (Store(layout_, v))
        Invalidate();
}

void TLabel::SetTransparent(bool v)
{
    if (!Store(transparent_, v))
        return;
    // A transparent label drops csOpaque so what lies behind shows through; Paint then skips the
    // fill.
    SetControlStyle(v ? TControlStyle(ControlStyle() & ~csOpaque) : TControlStyle(ControlStyle() | csOpaque));
    Invalidate();
}

void TLabel::SetAutoSize(bool v)
{
    if (Store(autoSize_, v))
        AdjustBounds();
}

unsigned TLabel::TextFlags() const
{
    // Text is always one line with tabs expanded; tlTop adds no vertical flag.
    unsigned flags = DT_EXPANDTABS | DT_SINGLELINE | AlignmentFlags(alignment_);
    if (layout_ == tlCenter)
        flags |= DT_VCENTER;
    else if (layout_ == tlBottom)
        flags |= DT_BOTTOM;
    return flags;
}

void TLabel::Paint()
{
    TCanvas& canvas = Canvas();
    if (!transparent_)
        FillSolid(canvas, ClientRect(), Color());
    DrawCaption(canvas, Caption(), ClientRect(), TextFlags(), Enabled(), Font().Color());
}

void TLabel::AdjustBounds()
{
    // While loading nothing is measured; Loaded calls this again afterwards.
    if (!autoSize_ || Loading())
        return;
    // Measure on a scratch canvas: the label's own image may not exist yet.
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(Font());
    // An empty caption still takes one blank's height.
    const QString text = Caption().isEmpty() ? QStringLiteral(" ") : Caption();
    TRect r{0, 0, Width(), 0};
    // DT_CALCRECT measures instead of drawing, starting from the label's width; the vertical flags
    // are removed because only the size is wanted.
    scratch.Canvas().DrawText(text, r, (TextFlags() & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    int left = Left();
    // A right-justified label keeps its right edge: Left 10, Width 100 and a measured width of 40
    // give left 70, so the edge stays at 110.
    if (alignment_ == taRightJustify)
        left += Width() - r.Width();
    SetBounds(left, Top(), r.Width(), r.Height());
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    // Applies the size change that AdjustBounds skipped during loading.
    AdjustBounds();
}

void TLabel::TextChanged()
{
    // The size is adjusted before the repaint so the new text is drawn at its new bounds.
    AdjustBounds();
    Invalidate();
    // A label is read by its text: a new text is a new name (status lines
    // are announced this way).
    AnnounceAccessibleEvent(this, QAccessible::NameChanged);
}

void TLabel::FontChanged()
{
    AdjustBounds();
    Invalidate();
}

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner)
{
    // A panel can hold child controls and paints its whole area.
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut v)
{
    if (Store(bevelOuter_, v))
        Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut v)
{
    if (Store(bevelInner_, v))
        Invalidate();
}

void TCustomPanel::SetBevelWidth(int v)
{
    // The bevel is always at least one pixel wide.
    v = std::max(v, 1);
    if (Store(bevelWidth_, v))
        Invalidate();
}

void TCustomPanel::SetBorderWidth(int v)
{
    // A border width of 0 draws no border ring, since Frame3D's loop then does not run.
    v = std::max(v, 0);
    if (Store(borderWidth_, v))
        Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v)
{
    if (Store(alignment_, v))
        Invalidate();
}

// Draws width one-pixel rings, top and left edges in topColor, bottom and right in bottomColor,
// and returns the rectangle inside them. For r {0,0,10,10} and width 2 the rings lie on the outer
// two pixels and the result is {2,2,8,8}; a width of 0 or less returns r unchanged.
TRect TCustomPanel::Frame3D(TCanvas& canvas, TRect r, TColor topColor, TColor bottomColor, int width)
{
    canvas.Pen().Width = 1;
    canvas.Pen().Style = psSolid;
    // Work on the last pixel column and row inside r.
    r.Right -= 1;
    r.Bottom -= 1;
    for (; width > 0; --width) {
        canvas.Pen().Color = topColor;
        canvas.Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        canvas.Pen().Color = bottomColor;
        canvas.Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}});
        r = r.Inflate(-1, -1);
    }
    r.Right += 1;
    r.Bottom += 1;
    return r;
}

void TCustomPanel::Paint()
{
    TCanvas& canvas = Canvas();
    auto ring = [&](TRect r, TBevelCut cut) {
        const bool raised = cut == bvRaised;
        // A raised cut has its light edge at top-left; a lowered cut swaps the two colours.
        return Frame3D(canvas, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight,
                       bevelWidth_);
    };
    TRect r = ClientRect();
    if (bevelOuter_ != bvNone)
        r = ring(r, bevelOuter_);
    // The border is a ring in the panel's own colour between the outer and inner bevels; the order
    // outer, border, inner, fill matters because each step works inside the rectangle the previous
    // one returned.
    r = Frame3D(canvas, r, Color(), Color(), borderWidth_);
    if (bevelInner_ != bvNone)
        r = ring(r, bevelInner_);
    FillSolid(canvas, r, Color());
    if (Caption().isEmpty())
        return;
    // The caption takes one text line centred vertically in the inner area.
    const int lineHeight = canvas.TextHeight(QStringLiteral("W"));
    // For an inner area from 2 to 39 and a line height of 15, the text line runs from 13 to 28.
    r.Top = (r.Bottom + r.Top - lineHeight) / 2;
    r.Bottom = r.Top + lineHeight;
    DrawCaption(canvas, Caption(), r, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | AlignmentFlags(alignment_),
                Enabled(), Font().Color());
}

// ---------------------------------------------------------------------------
// Pen and brush objects

void TPenObject::SetColor(TColor v)
{
    // OnChange fires only when the pen really changes.
    if (v == pen_.Color)
        return;
    pen_.Color = v;
    Changed();
}

void TPenObject::SetWidth(int v)
{
    // Negative widths are stored as 0.
    v = std::max(v, 0);
    if (v == pen_.Width)
        return;
    pen_.Width = v;
    Changed();
}

void TPenObject::SetStyle(TPenStyle v)
{
    if (v == pen_.Style)
        return;
    pen_.Style = v;
    Changed();
}

void TPenObject::Changed() { Fire(OnChange); }

void TBrushObject::SetColor(TColor v)
{
    if (v == brush_.Color)
        return;
    brush_.Color = v;
    Changed();
}

void TBrushObject::SetStyle(TBrushStyle v)
{
    if (v == brush_.Style)
        return;
    brush_.Style = v;
    Changed();
}

void TBrushObject::Changed() { Fire(OnChange); }

// ---------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 65, 65);
    // Any change to the shape's pen or brush repaints it.
    pen_.OnChange = [this] { Invalidate(); };
    brush_.OnChange = [this] { Invalidate(); };
}

void TShape::SetShape(TShapeType v)
{
    if (Store(shape_, v))
        Invalidate();
}

TRect TShape::FigureRect() const
{
    // The pen is centred on the outline, so half of it lies inside.
    const int penWidth = pen_.Width();
    int x = penWidth / 2;
    int y = x;
    // With pen width 1 the figure fills the control: Width 65 gives w 65 and x 0; pen 3 gives x 1
    // and w 63.
    int w = Width() - penWidth + 1;
    int h = Height() - penWidth + 1;
    // A zero-width pen draws no outline, so the figure shrinks by one pixel each way.
    if (penWidth == 0) {
        --w;
        --h;
    }
    const int s = std::min(w, h);
    // Square kinds centre a square of the shorter side: Width 65, Height 45, pen 1 give
    // {10,0,55,45}.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = s;
        h = s;
    }
    return {x, y, x + w, y + h};
}

void TShape::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.Pen() = pen_.Value();
    canvas.Brush() = brush_.Value();
    const TRect r = FigureRect();
    const int s = std::min(r.Width(), r.Height());
    switch (shape_) {
    case stRectangle:
    case stSquare: canvas.Rectangle(r); break;
    case stRoundRect:
    // The rounded corners use a quarter of the shorter side.
    case stRoundSquare: canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: canvas.Ellipse(r); break;
    }
}

// ---------------------------------------------------------------------------
// TListBox

TListBox::TListBox(TComponent* owner) : TWinControl(owner)
{
    SetColor(clWindow);
    SetTabStop(true);
    SetFocusOnClick(true);
    SetBounds(0, 0, 121, 97);
}

void TListBox::SetItems(const QStringList& v)
{
    if (!Store(items_, v))
        return;
    // A selection past the end of the new list becomes -1 (none).
    if (itemIndex_ >= int(items_.size()))
        itemIndex_ = -1;
    Invalidate();
}

void TListBox::AddItem(const QString& item)
{
    items_.append(item);
    Invalidate();
}

void TListBox::ClearItems()
{
    if (items_.isEmpty())
        return;
    items_.clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    Invalidate();
}

void TListBox::SetItemIndex(int v)
{
    // Anything outside 0 to count-1 means no selection.
    if (v < -1 || v >= int(items_.size()))
        v = -1;
    if (!Store(itemIndex_, v))
        return;
    // Keep the selected row in view.
    const int rows = std::max(1, (Height() - 4) / std::max(itemHeight_, 1));
    if (itemIndex_ >= 0 && itemIndex_ < topIndex_)
        topIndex_ = itemIndex_;
    else if (itemIndex_ >= topIndex_ + rows)
        topIndex_ = itemIndex_ - rows + 1;
    Invalidate();
}

void TListBox::SetItemHeight(int v)
{
    v = std::max(v, 1);
    if (Store(itemHeight_, v))
        Invalidate();
}

void TListBox::Paint()
{
    TCanvas& canvas = Canvas();
    // Sunken client edge: two rings.
    TRect r = TCustomPanel::Frame3D(canvas, ClientRect(), clBtnShadow, clBtnHighlight, 1);
    r = TCustomPanel::Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
    FillSolid(canvas, r, Color());
    const TCanvasSaver saved(canvas);
    // Clipping to the inner area keeps a partly visible last row off the frame.
    canvas.IntersectClipRect(r);
    // Rows are drawn from the top row until the items or the inner height run out.
    for (int i = topIndex_, y = r.Top; i < int(items_.size()) && y < r.Bottom; ++i, y += itemHeight_) {
        TRect row{r.Left, y, r.Right, y + itemHeight_};
        const bool selected = i == itemIndex_;
        if (selected)
            FillSolid(canvas, row, clHighlight);
        TRect text = row;
        text.Left += 2;
        // DT_NOPREFIX shows "&" in items as itself.
        DrawCaption(canvas, items_[i], text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, Enabled(),
                    selected ? clHighlightText : Font().Color());
    }
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Clicks on the two-pixel frame at the top are ignored; y 37 with itemHeight 16 and top row 0
    // selects row 2, and clicks below the last item change nothing.
    if (button == mbLeft && y >= 2) {
        const int row = topIndex_ + (y - 2) / itemHeight_;
        if (row < int(items_.size()))
            SetItemIndex(row);
    }
    TWinControl::MouseDown(button, shift, x, y);
}

// Only Up and Down are claimed as keys the list box handles itself.
bool TListBox::WantsKey(TKeyCode key, TShiftState) const { return key == Qt::Key_Up || key == Qt::Key_Down; }

void TListBox::KeyDown(TKeyCode& key, TShiftState shift)
{
    // The base runs first and may change key through the reference; the selection then moves one
    // row and stops at either end, and Down from no selection picks row 0.
    TWinControl::KeyDown(key, shift);
    if (key == Qt::Key_Down && itemIndex_ + 1 < int(items_.size()))
        SetItemIndex(itemIndex_ + 1);
    else if (key == Qt::Key_Up && itemIndex_ > 0)
        SetItemIndex(itemIndex_ - 1);
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::SetPicture(const QImage& image)
{
    // A null image leaves an empty picture, which Paint skips.
    if (image.isNull())
        picture_.SetSize(0, 0);
    else
        picture_.LoadFromImage(image);
    Invalidate();
}

void TImage::EditPicture(const std::function<void(TBitmap&)>& edit)
{
    // The picture is edited in place, then repainted.
    edit(picture_);
    Invalidate();
}

void TImage::Paint()
{
    if (!picture_.Empty())
        Canvas().Draw(0, 0, picture_);
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* owner) : TWinControl(owner)
{
    // Clicks come from this control's own press and release logic.
    SetControlStyle(TControlStyle((ControlStyle() | csOpaque) & ~csClickEvents));
    SetTabStop(true);
    SetFocusOnClick(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool v)
{
    if (!Store(default_, v))
        return;
    TForm* form = ParentForm();
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // While a button has the focus, only that button acts as default; otherwise the Default
    // setting decides. FocusChanged applies the same rule.
    activeDefault_ = dynamic_cast<TButton*>(focused) ? focused == this : default_;
    Invalidate();
}

void TButton::Click()
{
    // The modal result is set before the click handlers run, so a handler can still change it.
    if (TForm* form = ParentForm())
        form->SetModalResult(modalResult_);
    TWinControl::Click();
}

void TButton::SetPressed(bool v)
{
    // Repaint rather than Invalidate is used for the pressed look.
    if (Store(pressed_, v))
        Repaint();
}

void TButton::Paint()
{
    TCanvas& canvas = Canvas();
    TRect r = ClientRect();
    // The default or focused button gets an extra dark outer ring.
    const bool defaultLook = activeDefault_ || Focused();
    if (defaultLook)
        r = TCustomPanel::Frame3D(canvas, r, cl3DDkShadow, cl3DDkShadow, 1);
    // Pressed shows one shadow ring; released shows two rings for a raised look.
    if (pressed_) {
        r = TCustomPanel::Frame3D(canvas, r, clBtnShadow, clBtnShadow, 1);
    } else {
        r = TCustomPanel::Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
        r = TCustomPanel::Frame3D(canvas, r, cl3DLight, clBtnShadow, 1);
    }
    FillSolid(canvas, r, Color());
    TRect text = ClientRect();
    // The caption moves one pixel right and down while pressed.
    if (pressed_)
        text = text.Offset(1, 1);
    DrawCaption(canvas, Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled(), Font().Color());
    if (Focused())
        canvas.DrawFocusRect(ClientRect().Inflate(-4, -4));
}

bool TButton::DialogKey(TKeyCode key, TShiftState shift)
{
    // Enter acts only on the active default button, Escape only on a cancel button.
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && activeDefault_;
    const bool escape = key == Qt::Key_Escape && cancel_;
    // Any held Shift, Alt or Ctrl refuses the key.
    if ((enter || escape) && (shift & (ssShift | ssAlt | ssCtrl)) == 0 && CanFocus()) {
        Click();
        return true;
    }
    return false;
}

bool TButton::DialogChar(QChar ch, TShiftState)
{
    // Clicks when ch is the caption's accelerator and the button can take the focus.
    if (!IsAcceleratorOf(Caption(), ch) || !CanFocus())
        return false;
    Click();
    return true;
}

void TButton::FocusChanged(TWinControl* focused)
{
    const bool v = dynamic_cast<TButton*>(focused) ? focused == this : default_;
    if (Store(activeDefault_, v))
        Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base runs first; only the left button starts a press.
    TWinControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    mouseHeld_ = true;
    SetPressed(true);
}

void TButton::MouseMove(TShiftState shift, int x, int y)
{
    TWinControl::MouseMove(shift, x, y);
    // While held, the pressed look follows the pointer in and out of the button.
    if (mouseHeld_)
        SetPressed(ClientRect().Contains({x, y}));
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TWinControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !mouseHeld_)
        return;
    mouseHeld_ = false;
    const bool inside = ClientRect().Contains({x, y});
    SetPressed(false);
    // Releasing outside the button cancels the click.
    if (inside)
        Click();
}

void TButton::KeyDown(TKeyCode& key, TShiftState shift)
{
    TWinControl::KeyDown(key, shift);
    if (key == Qt::Key_Space) {
        spaceHeld_ = true;
        SetPressed(true);
    }
}

void TButton::KeyUp(TKeyCode& key, TShiftState shift)
{
    TWinControl::KeyUp(key, shift);
    // The click fires only for a space press that began on this button.
    if (key == Qt::Key_Space && spaceHeld_) {
        spaceHeld_ = false;
        SetPressed(false);
        Click();
    }
}

void TButton::CancelMode()
{
    TWinControl::CancelMode();
    // Dropping both holds means a later release fires no click.
    mouseHeld_ = false;
    spaceHeld_ = false;
    SetPressed(false);
}

void TButton::EnabledChanged()
{
    // Disabling ends any press before the base handles the change.
    if (!Enabled())
        CancelMode();
    TWinControl::EnabledChanged();
}

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>())
{
    // The QTimer is the connection's context, so the connection ends with it; each timeout goes
    // through GuardedCall to Tick.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { GuardedCall([this] { Tick(); }); });
    // A new timer starts at once if its initial settings allow.
    Update();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool v)
{
    if (Store(enabled_, v))
        Update();
}

void TTimer::SetInterval(unsigned v)
{
    if (Store(interval_, v))
        Update();
}

void TTimer::Tick() { Fire(OnTimer, this); }

void TTimer::Update()
{
    // An interval of 0 stops the timer; larger values are clamped to the int range QTimer::start
    // takes, and start restarts the countdown when the timer is already running.
    if (enabled_ && interval_ > 0)
        timer_->start(int(std::min<unsigned>(interval_, 0x7FFFFFFF)));
    else
        timer_->stop();
}
