/*
 * Holds a shape button's outline settings and turns them into a painted face and a window shape.
 * Painting gathers colours and state in FaceParams for fcPaintShapeFace. The window shape comes
 * from a face painted for the region purpose: pixels other than the key colour form the shape,
 * cached per up or down look. An invalid-operation or conversion error from the geometry switches
 * the shape to a rectangle and is passed on to the caller.
 */
#include "controls/shaped/fcShapeBtn.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Property.h"

TfcCustomShapeBtn::TfcCustomShapeBtn(TComponent* owner) : TfcCustomImageBtn(owner) {}

template <class F>
auto TfcCustomShapeBtn::FallBackToRectOnError(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const EInvalidOperation&) {
        shape_ = bsRect;  // stored directly: the window is not re-shaped here
        throw;
    } catch (const EConvertError&) {
        shape_ = bsRect;
        throw;
    }
}

void TfcCustomShapeBtn::SetShape(TfcButtonShape v)
{
    // Values past bsCustom are ignored, and so is the current shape, so neither re-shapes the
    // window.
    if (shape_ == v || v > bsCustom)
        return;
    shape_ = v;
    RecreateShape();
}

void TfcCustomShapeBtn::SetOrientation(TfcShapeOrientation v)
{
    if (orientation_ == v || v > soDown)
        return;
    orientation_ = v;
    RecreateShape();
}

void TfcCustomShapeBtn::SetRoundRectBias(int v)
{
    // Re-shapes only when Store answers true.
    if (Store(roundRectBias_, v))
        RecreateShape();
}

void TfcCustomShapeBtn::SetPointList(const QStringList& v)
{
    pointList_ = v;
    RecreateShape();
}

std::vector<TPoint> TfcCustomShapeBtn::ShapePoints()
{
    return FallBackToRectOnError([this] {
        return fcShapePoints({shape_, orientation_, Width(), Height(), pointList_});
    });
}

void TfcCustomShapeBtn::SizeToDefault()
{
    const int side = std::max(Width(), Height());
    SetBounds(Left(), Top(), side, side);
}

void TfcCustomShapeBtn::ComputeCanvasAttributes(TCanvas& canvas) { Fire(OnComputeCanvasAttributes, this, canvas); }

TfcFaceParams TfcCustomShapeBtn::FaceParams(TfcShadeStyle style, TfcFaceLook look)
{
    TfcFaceParams p;
    p.Geometry = {shape_, orientation_, Width(), Height(), pointList_};
    p.RoundRectBias = roundRectBias_;
    p.Color = Color();
    p.DitherColor = DitherColor();
    p.GroupIndex = GroupIndex();
    const TfcShadeColors& sc = ShadeColors();
    p.Colors = {sc.BtnHighlight(), sc.Btn3DLight(), sc.BtnShadow(), sc.BtnBlack(), sc.BtnFocus()};
    p.Focused = Focused();
    p.Default = Default();
    p.Focusable = Options().Contains(boFocusable);
    p.Designing = (ComponentState() & csDesigning) != 0;
    p.Enabled = Enabled();
    // Only a flat button that is up looks different when hot.
    p.Hot = style == fbsFlat && look == fcflUp && !p.Designing && Enabled() && IsHot();
    // Always the virtual: a subclass overriding it is called whether or not
    // the event is assigned (the default fires the event).
    p.ComputeCanvasAttributes = [this](TCanvas& c) { ComputeCanvasAttributes(c); };
    return p;
}

void TfcCustomShapeBtn::PaintFace(TBitmap& image, TfcFacePurpose purpose, TfcShadeStyle style, TfcFaceLook look)
{
    const TfcFaceParams p = FaceParams(style, look);
    FallBackToRectOnError([&] { fcPaintShapeFace(image, p, purpose, style, look); });
}

std::optional<TRegion> TfcCustomShapeBtn::CreateRegion(TfcRegionCompute compute, TfcFaceLook look)
{
    // A shape already cached for the look is answered first; a face is painted only with Compute.
    if (std::optional<TRegion> cached = TfcCustomImageBtn::CreateRegion(compute, look))
        return cached;
    if (compute == TfcRegionCompute::CachedOnly)
        return std::nullopt;
    TBitmap image;
    // The face uses the current shade style and the asked look; KeyColour marks the pixels outside
    // the shape.
    PaintFace(image, fcfpRegion, ShadeStyle(), look);
    std::optional<TRegion> region = fcRegionFromBitmap(image, KeyColour());
    // Only a found region is cached; without one the window stays rectangular and the next Compute
    // paints again.
    if (region)
        StoreRegionData(*region, look);
    return region;
}

void TfcCustomShapeBtn::Assign(const TPersistent* source)
{
    const auto* s = dynamic_cast<const TfcCustomShapeBtn*>(source);
    if (!s) {
        TfcCustomImageBtn::Assign(source);
        return;
    }
    // Shape, orientation and point list each re-shape the window, the point list even when it has
    // not changed. A source that is not a shape button goes to the image button's Assign.
    SetShape(s->Shape());
    SetOrientation(s->Orientation());
    SetPointList(s->PointList());
    SetRoundRectBias(s->RoundRectBias());
    SetDitherColor(s->DitherColor());
    SetOffsets(s->Offsets());
    SetColor(s->Color());
    SetLayout(s->Layout());
    SetMargin(s->Margin());
    SetNumGlyphs(s->NumGlyphs());
    SetOptions(s->Options());
    SetShadeColors(s->ShadeColors());
    SetSpacing(s->Spacing());
    SetTabStop(s->TabStop());
    SetTextOptions(s->TextOptions());
}
