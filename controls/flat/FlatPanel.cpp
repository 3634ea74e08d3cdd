/*
 * Paints the panel into an off-screen bitmap (the parent's image or a Color fill, a one-pixel
 * frame and the caption) and copies it to the control in one step. The setters repaint only when
 * Store reports a change.
 */
#include "controls/flat/FlatPanel.h"

#include "controls/flat/FlatUtilities.h"

#include "platform/core/Property.h"
#include "platform/graphics/Bitmap.h"

TFlatPanel::TFlatPanel(TComponent* owner) : TCustomPanel(owner)
{
    // It accepts child controls and is opaque, since Paint covers the whole client area.
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
    SetParentFont(true);
    SetParentColor(true);
    SetBounds(Left(), Top(), 185, 41);
}

void TFlatPanel::SetTransparent(bool v)
{
    // Invalidation happens only when Store reports that the value changed.
    if (Store(transparent_, v))
        Invalidate();
}

void TFlatPanel::SetColorHighLight(TColor v)
{
    if (Store(colorHighLight_, v))
        Invalidate();
}

void TFlatPanel::SetColorShadow(TColor v)
{
    if (Store(colorShadow_, v))
        Invalidate();
}

void TFlatPanel::Paint()
{
    const TRect client = ClientRect();
    TBitmap image(client.Width(), client.Height());
    // A panel with zero width or height gives an empty bitmap and paints nothing.
    if (image.Empty())
        return;
    TCanvas& canvas = image.Canvas();
    if (transparent_) {
        PaintParentBackground(*this, canvas);
    } else {
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = Color();
        canvas.FillRect(client);
    }
    // Top-left edges in ColorHighLight, bottom-right in ColorShadow, one pixel wide.
    DrawFlatFrame(canvas, client, colorHighLight_, colorShadow_, 1);
    PaintCaption(canvas);
    Canvas().Draw(0, 0, image);
}

void TFlatPanel::PaintCaption(TCanvas& canvas) const
{
    if (Caption().isEmpty())
        return;
    // The caption is one line, vertically centred; its horizontal place follows Alignment.
    unsigned format = DT_SINGLELINE | DT_VCENTER;
    switch (Alignment()) {
    case taLeftJustify: format |= DT_LEFT; break;
    case taRightJustify: format |= DT_RIGHT; break;
    case taCenter: format |= DT_CENTER; break;
    }
    canvas.Font().Assign(Font());
    canvas.Brush().Style = bsClear;
    canvas.SetBkMode(bkTransparent);
    TRect r = ClientRect();
    // Disabled captions are drawn twice, and the grey copy lands on top.
    if (!Enabled()) {
        // An etched look: a light copy one pixel down-right under the grey one.
        TRect lower = r.Offset(1, 1);
        canvas.Font().SetColor(clBtnHighlight);
        canvas.DrawText(Caption(), lower, format);
        canvas.Font().SetColor(clBtnShadow);
    }
    canvas.DrawText(Caption(), r, format);
}
