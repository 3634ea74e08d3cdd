/*
 * Checks the shaped-button face painter and its helpers by painting into fresh bitmaps and reading
 * single pixels back. Each test starts from the diamond key built by Key, changes a few fields,
 * calls fcPaintShapeFace in display or region mode, and compares pixels with the bevel colours.
 * Pixels outside the shape stay clRed. fcRegionFromBitmap turns a region-mode image back into the
 * set of non-key pixels. The colour helpers fcFaceColor and fcShadeColor are checked on their own
 * with fixed RGB inputs.
 */
#include "tests/controls/shaped/ShapedTestUtil.h"

#include "controls/shaped/fcCommon.h"
#include "controls/shaped/fcShapePaint.h"

#include <gtest/gtest.h>

namespace {

// Differs from every bevel colour and from clRed, so any probed pixel tells which role painted it.
const TColor kFace = RGB(240, 202, 166);
// Five distinct colours, so each bevel role (Highlight, Light, Shadow, Black, Focus) can be told
// apart by one pixel.
const TfcBevelColors kBevel{RGB(250, 250, 250), RGB(200, 200, 200), RGB(100, 100, 100), RGB(10, 10, 10),
                            RGB(0, 0, 200)};

// The default subject is a 75 x 150 diamond pointing up, in the given face colour with a white
// dither. Tests override single fields such as Focused, Hot or Geometry afterwards.
TfcFaceParams Key(TColor color = kFace)
{
    TfcFaceParams p;
    p.Geometry = {bsDiamond, soUp, 75, 150, {}};
    p.Color = color;
    p.DitherColor = clWhite;
    p.Colors = kBevel;
    return p;
}

struct Probe {
    int x, y;
    TColor expected;
    const char* what;
};

// Each probe is checked with EXPECT, not ASSERT, so one wrong pixel does not hide the others; the
// context string names the variant being checked.
void ExpectPixels(const TBitmap& bmp, const std::vector<Probe>& probes, const char* context)
{
    for (const Probe& pr : probes)
        EXPECT_EQ(bmp.Pixel(pr.x, pr.y), pr.expected)
            << context << ": " << pr.what << " at (" << pr.x << "," << pr.y << ")";
}

// Probes across the four edges of the 75 x 150 diamond, on rows where each
// edge's pixel is unambiguous. on = the outline pixel, in = one pixel inside.
struct EdgeColours {
    TColor upRightOn, upRightIn, downRightOn, downRightIn, downLeftOn, downLeftIn, upLeftOn, upLeftIn;
};

// Rows 40 and 111 lie in the upper and lower halves. For example, at row 40 the half-width is 40 *
// 37 / 74 = 20, so the edges are x = 37 + 20 = 57 and x = 37 - 20 = 17. At row 111 it is (149 -
// 111) * 37 / 74 = 19, giving 56 and 18. The inset k moves every edge probe k pixels toward the
// centre.
std::vector<Probe> DiamondProbes(const EdgeColours& c, int inset)
{
    const int k = inset;
    return {
        {57 - k, 40, c.upRightOn, "upper right edge"},
        {56 - k, 40, c.upRightIn, "inside upper right"},
        {56 - k, 111, c.downRightOn, "lower right edge"},
        {55 - k, 111, c.downRightIn, "inside lower right"},
        {18 + k, 111, c.downLeftOn, "lower left edge"},
        {19 + k, 111, c.downLeftIn, "inside lower left"},
        {17 + k, 40, c.upLeftOn, "upper left edge"},
        {18 + k, 40, c.upLeftIn, "inside upper left"},
        {37, 75, kFace, "centre"},
        {58, 40, clRed, "outside upper right"},
        {16, 40, clRed, "outside upper left"},
        {0, 0, clRed, "corner"},
    };
}

// An up key has dark outer and inner pixels on the two right-hand edges and light ones on the two
// left-hand edges.
TEST(PolygonBevel, UpKeyIsLightUpLeftAndDarkDownRight)
{
    TBitmap bmp;
    fcPaintShapeFace(bmp, Key(), fcfpDisplay, fbsNormal, fcflUp);
    const TfcBevelColors& b = kBevel;
    ExpectPixels(bmp,
                 DiamondProbes({b.Black, b.Shadow, b.Black, b.Shadow, b.Highlight, b.Light, b.Highlight, b.Light}, 0),
                 "up");
    EXPECT_EQ(bmp.Pixel(37, 0), b.Black);      // top vertex starts the first (dark) edge
    EXPECT_EQ(bmp.Pixel(0, 74), b.Highlight);  // left vertex starts the closing (light) edge
}

TEST(PolygonBevel, DownKeySwapsTheColours)
{
    TBitmap bmp;
    fcPaintShapeFace(bmp, Key(), fcfpDisplay, fbsNormal, fcflDown);
    const TfcBevelColors& b = kBevel;
    ExpectPixels(bmp,
                 DiamondProbes({b.Highlight, b.Light, b.Highlight, b.Light, b.Black, b.Shadow, b.Black, b.Shadow}, 0),
                 "down");
}

// Focus and Default give the same picture: the bevel moves one pixel in, and the outermost pixel
// takes the Focus colour.
TEST(PolygonBevel, FocusedOrDefaultMovesTheBevelInAndOutlinesInFocusColour)
{
    // Exactly one of Focused and Default is set on each pass, so each flag is shown to have the
    // effect on its own.
    for (const bool focused : {true, false}) {
        TfcFaceParams p = Key();
        p.Focused = focused;
        p.Default = !focused;
        TBitmap bmp;
        fcPaintShapeFace(bmp, p, fcfpDisplay, fbsNormal, fcflUp);
        const TfcBevelColors& b = kBevel;
        ExpectPixels(
            bmp, DiamondProbes({b.Black, b.Shadow, b.Black, b.Shadow, b.Highlight, b.Light, b.Highlight, b.Light}, 1),
            focused ? "focused" : "default");
        ExpectPixels(bmp, {{57, 40, b.Focus, "outline right"}, {17, 40, b.Focus, "outline left"}},
                     focused ? "focused" : "default");
    }
}

// A left-pointing 137 x 33 arrow on clBtnFace comes out pixel-identical under the Normal,
// Highlight and Raised styles.
TEST(PolygonBevel, ArrowsBevelLikeKeysWhateverTheNonFlatStyle)
{
    TfcFaceParams p = Key(clBtnFace);
    p.Geometry = {bsArrow, soLeft, 137, 33, {}};
    TBitmap normal, highlight, raised;
    fcPaintShapeFace(normal, p, fcfpDisplay, fbsNormal, fcflUp);
    fcPaintShapeFace(highlight, p, fcfpDisplay, fbsHighlight, fcflUp);
    fcPaintShapeFace(raised, p, fcfpDisplay, fbsRaised, fcflUp);
    EXPECT_EQ(normal.Image(), highlight.Image());
    EXPECT_EQ(normal.Image(), raised.Image());
    // The head's upper slanted edge faces up-left; the shaft's bottom faces down.
    EXPECT_EQ(normal.Pixel(43, 8), kBevel.Highlight);
    EXPECT_EQ(normal.Pixel(90, 24), kBevel.Black);
}

// In the flat style the bevel appears only for a hot, enabled key or a key drawn down. A disabled
// hot key stays flat.
TEST(FlatStyle, BevelOnlyWhenHotAndEnabledOrDown)
{
    struct Case {
        bool hot, enabled;
        TfcFaceLook look;
        bool bevel;
    };
    for (const Case c : {Case{false, true, fcflUp, false}, Case{true, true, fcflUp, true},
                         Case{true, false, fcflUp, false}, Case{false, false, fcflDown, true}}) {
        TfcFaceParams p = Key();
        p.Hot = c.hot;
        p.Enabled = c.enabled;
        TBitmap bmp;
        fcPaintShapeFace(bmp, p, fcfpDisplay, fbsFlat, c.look);
        // An up bevel puts Black on the right edge and a down bevel puts it on the left, so the
        // probe column follows the look.
        const TColor edge = bmp.Pixel(c.look == fcflUp ? 57 : 17, 40);
        EXPECT_EQ(edge, c.bevel ? kBevel.Black : kFace) << c.hot << c.enabled << int(c.look);
    }
}

// Dithering needs all three of a non-zero group index, the down look and a dither colour other
// than clNone. It then paints only pixels whose x + y is even.
TEST(Dither, OnlyAPressedGroupButtonDithersWithEvenPixelsInDitherColour)
{
    struct Case {
        int group;
        TfcFaceLook look;
        TColor dither;
        bool dithers;
    };
    for (const Case c : {Case{1, fcflDown, clWhite, true}, Case{0, fcflDown, clWhite, false},
                         Case{1, fcflUp, clWhite, false}, Case{1, fcflDown, clNone, false}}) {
        TfcFaceParams p = Key();
        p.GroupIndex = c.group;
        p.DitherColor = c.dither;
        TBitmap bmp;
        fcPaintShapeFace(bmp, p, fcfpDisplay, fbsNormal, c.look);
        // The 4 x 4 block at x 30..33, y 60..63 lies well inside the diamond (row 60 spans x 7 to
        // 67), away from any bevel pixel.
        for (int y = 60; y < 64; ++y)
            for (int x = 30; x < 34; ++x) {
                const TColor want = c.dithers && (x + y) % 2 == 0 ? clWhite : kFace;
                EXPECT_EQ(bmp.Pixel(x, y), want) << c.group << " (" << x << "," << y << ")";
            }
    }
}

// The region holds the four vertices and the centre but none of the bounding corners, and its
// bounding box is the whole 75 x 150 control.
TEST(Region, KeyRegionHoldsItsVerticesButNotItsCorners)
{
    for (const TColor color : {kFace, clRed}) {
        TBitmap bmp;
        fcPaintShapeFace(bmp, Key(color), fcfpRegion, fbsNormal, fcflUp);
        // The key comes from fcKeyColour of the face colour, so a face that is itself red is still
        // told apart from its background.
        const auto rgn = fcRegionFromBitmap(bmp, fcKeyColour(color));
        ASSERT_TRUE(rgn.has_value());
        for (TPoint v : {TPoint{37, 0}, TPoint{74, 74}, TPoint{37, 149}, TPoint{0, 74}, TPoint{37, 75}})
            EXPECT_TRUE(rgn->Contains(v.x, v.y)) << color << " " << v.x << "," << v.y;
        for (TPoint c : {TPoint{0, 0}, TPoint{74, 0}, TPoint{0, 149}, TPoint{74, 149}})
            EXPECT_FALSE(rgn->Contains(c.x, c.y)) << color << " " << c.x << "," << c.y;
        EXPECT_EQ(rgn->BoundingBox(), (TRect{0, 0, 75, 150}));
        EXPECT_EQ(bmp.Pixel(37, 75), color);  // a red face is drawn red, on blue
    }
}

// A bsRect region covers the whole control. RoundRectBias changes nothing for a diamond: both
// images match exactly.
TEST(Region, RectFillsTheWholeControlAndRoundRectBiasLeavesADiamondAlone)
{
    TfcFaceParams p = Key();
    p.Geometry.Shape = bsRect;
    TBitmap bmp;
    fcPaintShapeFace(bmp, p, fcfpRegion, fbsNormal, fcflUp);
    EXPECT_EQ(fcRegionFromBitmap(bmp, clRed), std::optional<TRegion>(TRegion(TRect{0, 0, 75, 150})));

    TBitmap a, b;
    p = Key();
    fcPaintShapeFace(a, p, fcfpRegion, fbsNormal, fcflUp);
    p.RoundRectBias = 3;
    fcPaintShapeFace(b, p, fcfpRegion, fbsNormal, fcflUp);
    EXPECT_EQ(a.Image(), b.Image());
}

// An empty bitmap and one filled entirely with the key both give no region. A single other pixel
// at (3,2) gives the one-pixel rectangle {3,2,4,3}.
TEST(Region, NoneForAnEmptyOrAllKeyImage)
{
    TBitmap empty;
    EXPECT_FALSE(fcRegionFromBitmap(empty, clRed).has_value());
    TBitmap red(4, 4);
    red.Canvas().Brush().Color = clRed;
    red.Canvas().FillRect({0, 0, 4, 4});
    EXPECT_FALSE(fcRegionFromBitmap(red, clRed).has_value());
    red.SetPixel(3, 2, clBlack);
    EXPECT_EQ(fcRegionFromBitmap(red, clRed), std::optional<TRegion>(TRegion(TRect{3, 2, 4, 3})));
}

// Finds where the main diagonal enters and leaves the 31 x 31 ellipse in the region image, then
// checks the bevel colours at those same pixels in the display image.
TEST(CurvedBevel, EllipseEndsOfEveryDiagonalRunAreLitAndShaded)
{
    TfcFaceParams p = Key();
    p.Geometry = {bsEllipse, soUp, 31, 31, {}};
    TBitmap shape, face;
    fcPaintShapeFace(shape, p, fcfpRegion, fbsNormal, fcflUp);
    fcPaintShapeFace(face, p, fcfpDisplay, fbsNormal, fcflUp);
    // The main diagonal's run: its ends as found in the plain shape.
    int a = 0;
    // a becomes the first diagonal pixel that is not background.
    while (shape.Pixel(a, a) == clRed)
        ++a;
    int b = a;
    // b moves on while the next diagonal pixel is still inside the shape, stopping at 29 at most.
    while (shape.Pixel(b + 1, b + 1) != clRed && b + 1 < 30)
        ++b;
    // At least two pixels are needed, so that a + 1 and b - 1 still lie inside the run.
    ASSERT_LT(a, b);
    EXPECT_EQ(face.Pixel(a, a), kBevel.Highlight);
    EXPECT_EQ(face.Pixel(a + 1, a + 1), kBevel.Light);
    EXPECT_EQ(face.Pixel(b, b), kBevel.Black);
    EXPECT_EQ(face.Pixel(b - 1, b - 1), kBevel.Shadow);
    EXPECT_EQ(face.Pixel(15, 15), kFace);

    TBitmap down;
    fcPaintShapeFace(down, p, fcfpDisplay, fbsNormal, fcflDown);
    EXPECT_EQ(down.Pixel(a, a), kBevel.Black);
    EXPECT_EQ(down.Pixel(b, b), kBevel.Highlight);
}

// Every shape and orientation is painted at degenerate and extreme sizes (zero, one pixel, 10000
// long) with focus on. The points of the bsCustom geometry are written in terms of WIDTH and
// HEIGHT.
TEST(FacePainting, OddSizesDrawWithoutFault)
{
    for (const TfcButtonShape shape :
         {bsRoundRect, bsEllipse, bsTriangle, bsArrow, bsDiamond, bsRect, bsStar, bsTrapezoid, bsCustom})
        for (const TfcShapeOrientation o : {soLeft, soRight, soUp, soDown})
            for (const auto& [w, h] : {std::pair{0, 0}, {1, 1}, {1, 40}, {40, 1}, {2, 2}, {10000, 3}, {3, 10000}}) {
                TfcFaceParams p = Key();
                p.Geometry = {shape, o, w, h, {"0, 0", "WIDTH, HEIGHT/2", "0, HEIGHT"}};
                p.Focused = true;
                p.Focusable = true;
                TBitmap bmp;
                fcPaintShapeFace(bmp, p, fcfpDisplay, fbsNormal, fcflDown);
                // The bitmap width equals the requested width, and is never negative.
                EXPECT_EQ(bmp.Width(), std::max(w, 0));
                // A one-pixel-wide outline cannot turn: it covers its whole column.
                if (w == 1 && h > 1 && !IsCurvedShape(shape) && shape != bsStar) {
                    EXPECT_EQ(fcRegionFromBitmap(bmp, clRed), std::optional<TRegion>(TRegion(TRect{0, 0, 1, h})));
                }
            }
}

// The hook runs with the brush already set to the face colour, and its change is used for the
// fill, so the centre comes out green.
TEST(FacePainting, CanvasAttributesHookSeesTheFaceBrushAndMayChangeIt)
{
    TfcFaceParams p = Key();
    TColor seen = clNone;
    p.ComputeCanvasAttributes = [&seen](TCanvas& c) {
        seen = c.Brush().Color;
        c.Brush().Color = clGreen;
    };
    TBitmap bmp;
    fcPaintShapeFace(bmp, p, fcfpDisplay, fbsNormal, fcflUp);
    EXPECT_EQ(seen, kFace);
    EXPECT_EQ(bmp.Pixel(37, 75), clGreen);
}

// Under AvoidSnappedGrey, 192 and 64 move down by one while 193, 65 and 7 stay as they are;
// DisplayKeepsGrey leaves colours unchanged.
TEST(Colours, FaceColourAvoidsChannelsADisplayWouldSnap)
{
    EXPECT_EQ(fcFaceColor(RGB(192, 64, 0), TfcGreyHandling::AvoidSnappedGrey), RGB(191, 63, 0));
    EXPECT_EQ(fcFaceColor(RGB(193, 65, 7), TfcGreyHandling::AvoidSnappedGrey), RGB(193, 65, 7));
    EXPECT_EQ(fcFaceColor(RGB(192, 64, 0), TfcGreyHandling::DisplayKeepsGrey), RGB(192, 64, 0));
    EXPECT_TRUE(DisplayKeepsGrey());  // our images hold 24-bit colour
    // Shading moves each channel by 50 and clamps it. Lightening gives 10 + 50 = 60 and 128 + 50 =
    // 178, while 250 + 50 = 300 is clamped to 255. Darkening takes 10 - 50 up to 0.
    EXPECT_EQ(fcShadeColor(RGB(10, 128, 250), 50, TfcShadeDirection::Lighten), RGB(60, 178, 255));
    EXPECT_EQ(fcShadeColor(RGB(10, 128, 250), 50, TfcShadeDirection::Darken), RGB(0, 78, 200));
}

}  // namespace
