/*
 * Checks two drawing helpers pixel by pixel on tiny bitmaps: DrawFlatFrame's nested two-colour
 * rings and MakeEmbossedGlyph's shadow-and-highlight rendering of a shape. Each test fills a
 * bitmap with a known colour, draws, and compares every row through PixelArt against a whole
 * expected image. A pixel in the wrong place or in an unexpected colour therefore shows up as a
 * wrong character or a '?'.
 */
#include "controls/flat/FlatUtilities.h"
#include "tests/controls/flat/PixelArt.h"

#include <gtest/gtest.h>

namespace {

// Three distinct colours let each pixel map to exactly one legend character.
constexpr TColor kBack = RGB(10, 20, 30);
constexpr TColor kTopLeft = RGB(200, 0, 0);
constexpr TColor kBottomRight = RGB(0, 0, 200);
const std::map<TColor, char> kFrameLegend{{kBack, '.'}, {kTopLeft, 'T'}, {kBottomRight, 'B'}};

struct FrameCase {
    const char* name;
    // Rectangles use exclusive right and bottom edges: {1, 1, 5, 4} covers columns 1..4 and rows
    // 1..3, as the OneRing image shows.
    TRect rect;
    int rings;
    std::vector<std::string> expected;  // the whole 6 x 6 image
};

// gtest prints this name for a failing case instead of a byte dump.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FlatFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FlatFrame, DrawsRingsInsideTheRectangleOnly)
{
    const FrameCase& c = GetParam();
    TBitmap bmp(6, 6);
    FillBitmap(bmp, kBack);
    // In each ring, the top row and left column take the top-left colour, and the right column and
    // bottom row, including the top-right and bottom-left corners, take the bottom-right colour;
    // that is why a single-pixel rectangle shows only 'B'.
    DrawFlatFrame(bmp.Canvas(), c.rect, kTopLeft, kBottomRight, c.rings);
    EXPECT_EQ(PixelArt(bmp, kFrameLegend), c.expected);
}

// This is expected whenever nothing may be drawn: rings at zero or below, a zero-width rectangle,
// or an inverted one.
const std::vector<std::string> kBlank{"......", "......", "......", "......", "......", "......"};

// The inner ring of two on 4 x 4 is a 2 x 2 square with only its top-left
// pixel in the top-left colour; a third ring has no room and draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Rings, FlatFrame,
    ::testing::Values(
        FrameCase{"OneRing", {1, 1, 5, 4}, 1, {"......", ".TTTB.", ".T..B.", ".BBBB.", "......", "......"}},
        FrameCase{"TwoRingsOn4x4", {1, 1, 5, 5}, 2, {"......", ".TTTB.", ".TTBB.", ".TBBB.", ".BBBB.", "......"}},
        FrameCase{"ThreeRingsOn4x4", {1, 1, 5, 5}, 3, {"......", ".TTTB.", ".TTBB.", ".TBBB.", ".BBBB.", "......"}},
        FrameCase{"SinglePixel", {2, 2, 3, 3}, 1, {"......", "......", "..B...", "......", "......", "......"}},
        FrameCase{"OneColumn", {2, 1, 3, 4}, 2, {"......", "..B...", "..B...", "..B...", "......", "......"}},
        FrameCase{"ZeroRings", {1, 1, 5, 5}, 0, kBlank}, FrameCase{"NegativeRings", {1, 1, 5, 5}, -3, kBlank},
        FrameCase{"ZeroWidth", {2, 1, 2, 5}, 1, kBlank}, FrameCase{"Inverted", {5, 5, 1, 1}, 1, kBlank}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlatFrame, LeavesTheCallersRectangleAndUsesAOnePixelPen)
{
    TBitmap bmp(6, 6);
    FillBitmap(bmp, kBack);
    // The caller's wide, clear pen is set on purpose; the ring around the full 6 x 6 bitmap still
    // comes out one pixel wide in both colours.
    bmp.Canvas().Pen().Width = 3;
    bmp.Canvas().Pen().Style = psClear;
    const TRect r{0, 0, 6, 6};
    DrawFlatFrame(bmp.Canvas(), r, kTopLeft, kBottomRight, 1);
    EXPECT_EQ(r, (TRect{0, 0, 6, 6}));
    EXPECT_EQ(PixelArt(bmp, kFrameLegend),
              (std::vector<std::string>{"TTTTTB", "T....B", "T....B", "T....B", "T....B", "BBBBBB"}));
}

// Embossing: black shape pixels become shadow, with a highlight copy one pixel
// down and right underneath; what moves past the edge is cut off, not wrapped.
constexpr TColor kHighlight = RGB(255, 255, 255);
constexpr TColor kShadow = RGB(128, 128, 128);
constexpr TColor kFace = RGB(212, 208, 200);
const std::map<TColor, char> kEmbossLegend{{kFace, '.'}, {kHighlight, 'H'}, {kShadow, 'S'}};

std::unique_ptr<TBitmap> ShapeBitmap(const std::vector<std::string>& art)
{
    // The width comes from the first row, so the art must be non-empty with rows of equal length;
    // '#' becomes black and everything else green.
    auto bmp = std::make_unique<TBitmap>(int(art[0].size()), int(art.size()));
    for (int y = 0; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x)
            bmp->ScanLine(y)[x] = ColorToPixel(art[std::size_t(y)][std::size_t(x)] == '#' ? clBlack : RGB(0, 128, 0));
    return bmp;
}

TEST(EmbossedGlyph, ShadowOnTheShapeHighlightOnePixelDownRight)
{
    // Worked case: the 2 x 2 block at (1..2, 1..2) shifts to (2..3, 2..3), and only (3,2), (2,3)
    // and (3,3) are left uncovered, giving H there; the shift of the bottom pair falls below row 4
    // and is dropped.
    const auto source = ShapeBitmap({".....", ".##..", ".##..", ".....", "...##"});
    const auto glyph = MakeEmbossedGlyph(*source, clBlack, kFace, kHighlight, kShadow, TEmbossHighlight::Draw);
    ASSERT_EQ(glyph->Width(), 5);
    ASSERT_EQ(glyph->Height(), 5);
    EXPECT_EQ(PixelArt(*glyph, kEmbossLegend), (std::vector<std::string>{".....", ".SS..", ".SSH.", "..HH.", "...SS"}));
}

TEST(EmbossedGlyph, WithoutHighlightOnlyTheShadowIsDrawn)
{
    const auto source = ShapeBitmap({"#..#", "....", "...#"});
    // With Draw, the shape pixel at (0,0) would have left an H at (1,1); with Omit, only the S
    // pixels appear.
    const auto glyph = MakeEmbossedGlyph(*source, clBlack, kFace, kHighlight, kShadow, TEmbossHighlight::Omit);
    EXPECT_EQ(PixelArt(*glyph, kEmbossLegend), (std::vector<std::string>{"S..S", "....", "...S"}));
}

TEST(EmbossedGlyph, KeyMayBeAnyColourAndSourceIsUntouched)
{
    const auto source = ShapeBitmap({"#.", ".."});
    // The second argument chooses which source colour counts as the shape: here the green pixels
    // become S, their shifted copies fall outside the 2 x 2 bitmap or onto S pixels, and the black
    // pixel becomes face.
    const auto glyph = MakeEmbossedGlyph(*source, RGB(0, 128, 0), kFace, kHighlight, kShadow, TEmbossHighlight::Draw);
    EXPECT_EQ(PixelArt(*glyph, kEmbossLegend), (std::vector<std::string>{".S", "SS"}));
    EXPECT_EQ(PixelToColor(source->ScanLine(0)[0]), clBlack);
}

TEST(EmbossedGlyph, EmptySourceGivesAnEmptyBitmap)
{
    const TBitmap empty;
    // A default-constructed bitmap has no pixels; the result is still a real bitmap object, just
    // an empty one.
    const auto glyph = MakeEmbossedGlyph(empty, clBlack, kFace, kHighlight, kShadow, TEmbossHighlight::Draw);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->Empty());
}

}  // namespace
