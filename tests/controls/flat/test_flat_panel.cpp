/*
 * Tests for the flat panel that render it into bitmaps of its own size through PaintTo and check
 * the pixels. They cover the defaults, the one-pixel highlight and shadow frame, transparency
 * copying the parent's pixels, zero size, the etched disabled caption and caption placement by
 * alignment. PatternParent gives the transparency test a source whose pixels reveal where they
 * were copied from. PanelOnParent puts a 30x20 panel at (4,4) on a 60x40 parent of colour kFace,
 * so an inherited colour can be told apart.
 */
#include "controls/flat/FlatPanel.h"

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Red grows by 5 per column and green by 7 per row, so on the 40x30 parent no channel passes 255
// (39*5 = 195, 29*7 = 203). For example, (3,2) gives RGB(15,14,200), since 3+2 is odd.
TColor PatternAt(int x, int y) { return RGB(x * 5, y * 7, (x + y) % 2 ? 200 : 50); }

// A parent whose every pixel tells where it is.
class PatternParent : public TCustomControl {
public:
    PatternParent() : TCustomControl(nullptr)
    {
        SetControlStyle(ControlStyle() | csOpaque);
        SetBounds(0, 0, 40, 30);
    }
    void Paint() override
    {
        // Every pixel of the control is set, which is what the opaque style set in the constructor
        // relies on.
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                Canvas().SetPixel(x, y, PatternAt(x, y));
    }
};

// The three colours differ from each other and from the frame default, so each probe names exactly
// one source.
constexpr TColor kFace = RGB(1, 2, 3);
constexpr TColor kLight = RGB(250, 0, 0);
constexpr TColor kDark = RGB(0, 0, 250);

// The panel's own look, as it would go to the screen.
std::unique_ptr<TBitmap> Render(TFlatPanel& panel)
{
    auto bmp = std::make_unique<TBitmap>(panel.Width(), panel.Height());
    panel.PaintTo(bmp->Canvas(), {0, 0});
    return bmp;
}

struct PanelOnParent {
    std::unique_ptr<TCustomPanel> parent = std::make_unique<TPanel>(nullptr);
    TFlatPanel* panel = new TFlatPanel(parent.get());  // owned by the parent

    PanelOnParent()
    {
        parent->SetBounds(0, 0, 60, 40);
        parent->SetColor(kFace);
        // Ownership comes from the constructor argument; placement inside the parent needs
        // SetParent as well.
        panel->SetParent(parent.get());
        panel->SetBounds(4, 4, 30, 20);
    }
};

TEST(FlatPanel, ConstructionDefaults)
{
    TFlatPanel panel(nullptr);
    EXPECT_FALSE(panel.Transparent());
    EXPECT_EQ(panel.ColorHighLight(), RGB(160, 150, 131));
    EXPECT_EQ(panel.ColorShadow(), RGB(160, 150, 131));
    EXPECT_TRUE(panel.ParentColor());
    EXPECT_TRUE(panel.ParentFont());
    EXPECT_EQ(panel.Width(), 185);
    EXPECT_EQ(panel.Height(), 41);
    EXPECT_EQ(panel.Alignment(), taCenter);
    EXPECT_TRUE(panel.ControlStyle() & csAcceptsControls);
    EXPECT_TRUE(panel.ControlStyle() & csOpaque);
}

TEST(FlatPanel, FillsWithItsColourInsideAOnePixelFrame)
{
    PanelOnParent p;
    p.panel->SetColorHighLight(kLight);
    p.panel->SetColorShadow(kDark);
    const auto bmp = Render(*p.panel);
    const struct {
        int x, y;
        TColor c;
    } probes[] = {{0, 0, kLight},  {28, 0, kLight}, {29, 0, kDark},  {0, 18, kLight}, {0, 19, kDark},
                  {29, 19, kDark}, {29, 10, kDark}, {15, 19, kDark}, {1, 1, kFace},   {28, 18, kFace}};
    for (const auto& pr : probes)
        EXPECT_EQ(bmp->Pixel(pr.x, pr.y), pr.c) << pr.x << "," << pr.y;
}

TEST(FlatPanel, TransparentShowsTheParentsPixelsUnderIt)
{
    PatternParent parent;
    auto* panel = new TFlatPanel(&parent);  // owned by the parent
    panel->SetParent(&parent);
    panel->SetBounds(5, 3, 20, 10);
    panel->SetColor(kFace);
    panel->SetTransparent(true);
    const auto bmp = Render(*panel);
    // Only the 18x8 interior is compared: pixel (x,y) must equal the parent's pattern shifted by
    // the panel's offset (5,3). The frame ring is checked separately against the default frame
    // colour, not the highlight or shadow.
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 19; ++x)
            ASSERT_EQ(bmp->Pixel(x, y), PatternAt(x + 5, y + 3)) << x << "," << y;
    EXPECT_EQ(bmp->Pixel(0, 0), TFlatPanel::DefaultFrameColor);
    EXPECT_EQ(bmp->Pixel(19, 9), TFlatPanel::DefaultFrameColor);
}

TEST(FlatPanel, TransparentWithoutParentDrawsItsFrame)
{
    // With no parent there is nothing to copy, yet the frame must still appear at both corners of
    // the 10x6 area.
    TFlatPanel panel(nullptr);
    panel.SetBounds(0, 0, 10, 6);
    panel.SetTransparent(true);
    panel.SetCaption("x");
    const auto bmp = Render(panel);
    EXPECT_EQ(bmp->Pixel(0, 0), TFlatPanel::DefaultFrameColor);
    EXPECT_EQ(bmp->Pixel(9, 5), TFlatPanel::DefaultFrameColor);
}

TEST(FlatPanel, ZeroSizedPanelPaintsNothing)
{
    TFlatPanel panel(nullptr);
    panel.SetBounds(0, 0, 0, 0);
    panel.SetCaption("x");
    TBitmap bmp(4, 4);
    panel.PaintTo(bmp.Canvas(), {0, 0});
    // This holds only if a fresh 4x4 bitmap reads white at (0,0), so any paint at all would show.
    EXPECT_EQ(bmp.Pixel(0, 0), clWhite);
}

// Neither the frame nor the highlight nor the shadow colour.
constexpr TColor kPaper = RGB(200, 220, 240);

// The caption pixels of an enabled panel with a black font.
std::vector<std::vector<bool>> CaptionMask(TFlatPanel& panel)
{
    // The mask is always taken from the enabled look, whatever state the caller left. The outer
    // frame ring stays false, so a y-1 or x-1 lookup at index 1 reads a valid false entry.
    panel.SetEnabled(true);
    const auto bmp = Render(panel);
    std::vector<std::vector<bool>> mask(std::size_t(bmp->Height()), std::vector<bool>(std::size_t(bmp->Width())));
    for (int y = 1; y < bmp->Height() - 1; ++y)
        for (int x = 1; x < bmp->Width() - 1; ++x)
            mask[std::size_t(y)][std::size_t(x)] = bmp->Pixel(x, y) == clBlack;
    return mask;
}

TEST(FlatPanel, DisabledCaptionIsEtched)
{
    PanelOnParent p;
    p.panel->SetParentColor(false);
    p.panel->SetColor(kPaper);
    p.panel->SetFont(TFont());
    p.panel->Font().SetColor(clBlack);
    p.panel->SetCaption("Hi");
    const auto mask = CaptionMask(*p.panel);
    int inked = 0;
    p.panel->SetEnabled(false);
    const auto bmp = Render(*p.panel);
    // System colours are sent through the pixel format so they compare equal to what the bitmap
    // reads back.
    const TColor shadow = PixelToColor(ColorToPixel(clBtnShadow));
    const TColor highlight = PixelToColor(ColorToPixel(clBtnHighlight));
    for (int y = 1; y < bmp->Height() - 1; ++y)
        for (int x = 1; x < bmp->Width() - 1; ++x) {
            const bool ink = mask[std::size_t(y)][std::size_t(x)];
            const bool under = mask[std::size_t(y - 1)][std::size_t(x - 1)];
            // A caption pixel must be shadow. A pixel whose up-left neighbour is caption (the ink
            // moved one right and one down) must be highlight. Everything else stays paper, and
            // shadow takes precedence where both apply.
            const TColor want = ink ? shadow : under ? highlight : kPaper;
            inked += ink;
            ASSERT_EQ(bmp->Pixel(x, y), want) << x << "," << y;
        }
    // This keeps the loop from passing with an empty mask, where every pixel would simply be
    // paper.
    EXPECT_GT(inked, 10);
}

TEST(FlatPanel, AlignmentMovesTheCaption)
{
    PanelOnParent p;
    p.panel->SetCaption("ab");
    p.panel->Font().SetColor(clBlack);
    auto firstInkColumn = [&](TAlignment a) {
        p.panel->SetAlignment(a);
        const auto bmp = Render(*p.panel);
        // The scan goes column by column, so the first black pixel found is the leftmost ink of
        // the caption.
        for (int x = 1; x < bmp->Width() - 1; ++x)
            for (int y = 1; y < bmp->Height() - 1; ++y)
                if (bmp->Pixel(x, y) == clBlack)
                    return x;
        return -1;
    };
    const int left = firstInkColumn(taLeftJustify);
    const int centre = firstInkColumn(taCenter);
    const int right = firstInkColumn(taRightJustify);
    EXPECT_GE(left, 0);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

}  // namespace
