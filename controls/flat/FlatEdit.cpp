/*
 * Draws the flat frame of the edit and the memo in the non-client area and recolours the text area
 * with it. Every state change that can alter the look (pointer entering or leaving, focus,
 * enabling, the parent's colour, any colour property) ends in PaintFrame. PaintFrame sets the text
 * area to the idle or hot colour and asks for the frame to be redrawn, and PaintNonClient then
 * draws the rings. ParentColor copies ColorFlat from the parent, and UseAdvColors also derives
 * ColorFocused and ColorBorder from ColorFlat. TCustomFlatEdit adds a height that follows the
 * font.
 */
#include "controls/flat/FlatEdit.h"

#include "platform/ui/Forms.h"

#include <type_traits>

template <class Base>
TFlatEditSkin<Base>::TFlatEditSkin(TComponent* owner) : Base(owner)
{
    this->SetParentFont(true);
    this->SetAutoSize(false);
    this->SetBorder(FrameWidth);
    // Unqualified, this calls the skin's own SetParentColor, not the framework's. Without a
    // parent, ParentsColor keeps colorFlat_ and PaintFrame returns without drawing.
    SetParentColor(true);
}

template <class Base>
void TFlatEditSkin<Base>::SetColorFocused(TColor v)
{
    if (v == colorFocused_)
        return;
    colorFocused_ = v;
    PaintFrame();
}

template <class Base>
void TFlatEditSkin<Base>::SetColorBorder(TColor v)
{
    if (v == colorBorder_)
        return;
    colorBorder_ = v;
    PaintFrame();
}

template <class Base>
void TFlatEditSkin<Base>::SetColorFlat(TColor v)
{
    if (v == colorFlat_)
        return;
    colorFlat_ = v;
    // An explicit flat colour ends following the parent, so a later parent colour change keeps it.
    parentColor_ = false;
    PaintFrame();
}

template <class Base>
TColor TFlatEditSkin<Base>::ParentsColor() const
{
    // With no parent, the current ColorFlat is kept, so turning ParentColor on before parenting
    // changes nothing.
    return this->Parent() ? this->Parent()->Color() : colorFlat_;
}

template <class Base>
void TFlatEditSkin<Base>::SetParentColor(bool v)
{
    if (v == parentColor_)
        return;
    parentColor_ = v;
    // Turning it off keeps the last colour taken from the parent, so there is nothing to redraw.
    if (v) {
        colorFlat_ = ParentsColor();
        PaintFrame();
    }
}

template <class Base>
void TFlatEditSkin<Base>::SetAdvColorFocused(TAdvColors v)
{
    if (v == advColorFocused_)
        return;
    advColorFocused_ = v;
    // The percentage is always stored, but it only changes the colours while UseAdvColors is on.
    if (useAdvColors_) {
        ApplyAdvancedColors();
        PaintFrame();
    }
}

template <class Base>
void TFlatEditSkin<Base>::SetAdvColorBorder(TAdvColors v)
{
    if (v == advColorBorder_)
        return;
    advColorBorder_ = v;
    if (useAdvColors_) {
        ApplyAdvancedColors();
        PaintFrame();
    }
}

template <class Base>
void TFlatEditSkin<Base>::SetUseAdvColors(bool v)
{
    if (v == useAdvColors_)
        return;
    useAdvColors_ = v;
    // UseAdvColors switches ParentColor with it. Because this runs first, colorFlat_ is already
    // the parent's colour when the shades are derived from it.
    SetParentColor(v);
    ApplyAdvancedColors();
    PaintFrame();
}

template <class Base>
void TFlatEditSkin<Base>::ApplyAdvancedColors()
{
    if (!useAdvColors_)
        return;
    colorFocused_ = DeriveShade(colorFlat_, colorFocused_, advColorFocused_, TShadeDirection::Lighten);
    colorBorder_ = DeriveShade(colorFlat_, colorBorder_, advColorBorder_, TShadeDirection::Darken);
}

template <class Base>
bool TFlatEditSkin<Base>::Hot() const
{
    // In the designer the control never shows the hot look.
    if (this->ComponentState() & csDesigning)
        return false;
    // Focus alone makes it hot. The pointer counts only if it entered while the application was
    // active and the subclass allows it.
    return this->Focused() || (mouseInside_ && PointerMakesHot());
}

template <class Base>
void TFlatEditSkin<Base>::PaintFrame()
{
    if (!this->Parent() || this->Destroying())
        return;
    this->SetColor(Hot() ? colorFocused_ : colorFlat_);
    this->RedrawNonClient();
}

template <class Base>
void TFlatEditSkin<Base>::PaintNonClient(TCanvas& canvas)
{
    const TColor inner = Hot() ? colorFocused_ : colorFlat_;
    // With FrameWidth 3, the outer ring covers the full bounds in ColorBorder, and the loop adds
    // rings inset by 1 and 2 pixels in the look's colour.
    TRect r{0, 0, this->Width(), this->Height()};
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = colorBorder_;
    canvas.FrameRect(r);
    canvas.Brush().Color = inner;
    for (int ring = 1; ring < FrameWidth; ++ring) {
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        canvas.FrameRect(r);
    }
    if constexpr (std::is_base_of_v<TCustomMemo, Base>) {
        // The square between two scroll bars belongs to the frame.
        if (this->ScrollBars() == ssBoth) {
            const int w = this->Width();
            const int h = this->Height();
            // For example, with a 100x80 memo this fills x 97-3-ScrollBarExtent .. 97 and y
            // 77-3-ScrollBarExtent .. 77 with the inner colour still in the brush.
            const int edge = FrameWidth + ScrollBarExtent;
            canvas.FillRect({w - edge, h - edge, w - FrameWidth, h - FrameWidth});
        }
    }
}

template <class Base>
void TFlatEditSkin<Base>::MouseEnter()
{
    Base::MouseEnter();
    // Entering while another application is active does not mark the pointer inside, so the frame
    // stays idle.
    if (Application && Application->Active()) {
        mouseInside_ = true;
        PaintFrame();
    }
}

template <class Base>
void TFlatEditSkin<Base>::MouseLeave()
{
    Base::MouseLeave();
    // Leaving clears the flag whatever the application state, so no hot look is left behind.
    mouseInside_ = false;
    PaintFrame();
}

template <class Base>
void TFlatEditSkin<Base>::FocusLookChanged()
{
    // The hot look follows the keyboard focus itself: while another window
    // is active the frame idles, although the control stays entered.
    Base::FocusLookChanged();
    PaintFrame();
}

template <class Base>
void TFlatEditSkin<Base>::EnabledChanged()
{
    Base::EnabledChanged();
    PaintFrame();
}

template <class Base>
void TFlatEditSkin<Base>::ParentColorChanged()
{
    Base::ParentColorChanged();
    if (useAdvColors_) {
        // With UseAdvColors the parent's colour is taken even if ParentColor was turned off later
        // by SetColorFlat, and the shades are derived again.
        colorFlat_ = ParentsColor();
        ApplyAdvancedColors();
    } else if (parentColor_) {
        colorFlat_ = ParentsColor();
    }
    PaintFrame();
}

// These explicit instantiations match the extern declarations, so the template bodies are compiled
// only here.
template class TFlatEditSkin<TCustomEdit>;
template class TFlatEditSkin<TCustomMemo>;

// ---------------------------------------------------------------------------

int FontTextHeight(const TFont& font)
{
    TCanvas measure(nullptr);
    // A scratch canvas is given the font only to read its metrics.
    measure.Font().Assign(font);
    return measure.GetTextMetrics().tmHeight;
}

TCustomFlatEdit::TCustomFlatEdit(TComponent* owner) : TFlatEditSkin<TCustomEdit>(owner)
{
    SetBounds(Left(), Top(), 121, 19);
}

// For a font whose text height is 13, the height becomes 13 + 2*3 = 19, the default height.
void TCustomFlatEdit::FitHeightToFont() { SetHeight(FontTextHeight(Font()) + 2 * FrameWidth); }

void TCustomFlatEdit::Loaded()
{
    TFlatEditSkin<TCustomEdit>::Loaded();
    FitHeightToFont();
}

void TCustomFlatEdit::FontChanged()
{
    TFlatEditSkin<TCustomEdit>::FontChanged();
    // While the designer reads the form, fitting is left to Loaded, which fits once after all
    // properties are set.
    if (!((ComponentState() & csDesigning) && Loading()))
        FitHeightToFont();
}
