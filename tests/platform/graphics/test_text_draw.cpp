// Text output on the canvas: TextOut, measuring, DrawText layout and flags.
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
const QString kBlock(QChar(0x2588));  // a full block: plenty of ink

// Bounding box of every pixel that is not white, or nothing.
std::optional<TRect> InkBox(const QImage& img, std::uint32_t background = kWhite)
{
    // The first ink pixel seeds a 1x1 box that the min and max updates then grow, with Right and
    // Bottom exclusive.
    std::optional<TRect> box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) == background)
                continue;
            if (!box)
                box = TRect{x, y, x + 1, y + 1};
            box->Left = std::min(box->Left, x);
            box->Top = std::min(box->Top, y);
            box->Right = std::max(box->Right, x + 1);
            box->Bottom = std::max(box->Bottom, y + 1);
        }
    return box;
}

// Counts pixels exactly equal to px, alpha included.
int CountPixels(const QImage& img, std::uint32_t px)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == px;
    return n;
}

// A white bitmap whose canvas draws black text on a transparent background
// with a 13-pixel sans font.
struct TextBitmap {
    explicit TextBitmap(int w = 160, int h = 80) : bmp(w, h)
    {
        c().Font().SetName("Arial");
        c().Font().SetHeight(-13);
        c().Font().SetColor(clBlack);
        c().SetBkMode(bkTransparent);
    }
    TCanvas& c() { return bmp.Canvas(); }
    const QImage& img() const { return bmp.Image(); }
    TBitmap bmp;
};

// Draws with DrawText on one bitmap and with TextOut at the expected place on
// another; the two must be the same picture.
void ExpectDrawTextAt(const QString& s, TRect r, unsigned flags, TPoint expected, const char* what, TPoint origin = {})
{
    TextBitmap a;
    TextBitmap b;
    // Both canvases share the origin, so the expected point is a logical coordinate, like the
    // rectangle.
    a.c().SetViewportOrg(origin);
    b.c().SetViewportOrg(origin);
    a.c().DrawText(s, r, flags);
    b.c().TextOut(expected.x, expected.y, s);
    // The reference must contain ink, or two blank images would pass trivially.
    ASSERT_TRUE(InkBox(b.img()).has_value()) << what;
    // Compares the two whole images pixel for pixel.
    EXPECT_TRUE(a.img() == b.img()) << what;
}

}  // namespace

TEST(TextOut, TransparentLeavesTheBackgroundOpaqueFillsTheCell)
{
    for (TBkMode mode : {bkTransparent, bkOpaque}) {
        TextBitmap t;
        // Both modes draw "i i" at (10,20), and w by h is its text cell.
        t.c().SetBkMode(mode);
        t.c().SetBkColor(clRed);
        t.c().TextOut(10, 20, "i i");
        const int w = t.c().TextWidth("i i");
        const int h = t.c().GetTextMetrics().tmHeight;
        const int red = CountPixels(t.img(), 0xFFFF0000u);
        const int black = CountPixels(t.img(), 0xFF000000u);
        EXPECT_GT(black, 0);
        if (mode == bkTransparent) {
            EXPECT_EQ(red, 0);
        } else {
            // The cell holds only background and ink; nothing outside it.
            EXPECT_EQ(red + black, w * h);
            // The box of every non-white pixel must equal the cell at (10,20), which shows that
            // nothing is painted outside it.
            EXPECT_EQ(InkBox(t.img()), (TRect{10, 20, 10 + w, 20 + h}));
        }
        // One colour each: glyphs are not antialiased.
        EXPECT_EQ(red + black + CountPixels(t.img(), kWhite), t.img().width() * t.img().height());
    }
}

TEST(TextOut, DrawingTwiceChangesNothing)
{
    TextBitmap once;
    TextBitmap twice;
    // A second identical TextOut must leave the image unchanged; if edge pixels were blended, the
    // second pass would darken them.
    once.c().TextOut(3, 3, "Ладотон ДО");
    twice.c().TextOut(3, 3, "Ладотон ДО");
    twice.c().TextOut(3, 3, "Ладотон ДО");
    EXPECT_TRUE(once.img() == twice.img());
}

TEST(TextOut, TextColourFollowsTheFontUntilSetDirectly)
{
    TextBitmap t;
    t.c().Font().SetColor(clBlue);
    // Setting the font colour also updates the canvas text colour.
    EXPECT_EQ(t.c().TextColor(), clBlue);
    t.c().TextOut(0, 0, kBlock);
    EXPECT_EQ(t.img().pixel(2, 8), 0xFF0000FFu);
    // An explicit text colour overrides the font's colour until the next font colour change.
    t.c().SetTextColor(clRed);
    t.c().TextOut(0, 0, kBlock);
    EXPECT_EQ(t.img().pixel(2, 8), 0xFFFF0000u);
    // Changing the font colour takes over from the explicit colour again.
    t.c().Font().SetColor(clLime);
    t.c().TextOut(0, 0, kBlock);
    EXPECT_EQ(t.img().pixel(2, 8), 0xFF00FF00u);
    EXPECT_EQ(t.c().TextColor(), clLime);
    // Other font changes keep an explicit text colour.
    t.c().SetTextColor(clRed);
    t.c().Font().SetHeight(-14);
    EXPECT_EQ(t.c().TextColor(), clRed);
    // A font taken over wholesale, then an explicit colour: the explicit one
    // draws (the order painting code uses).
    TFont other;
    other.SetColor(clGray);
    // Assign carries the new font's colour into the text colour, and the explicit SetTextColor
    // made after it wins.
    t.c().Font().Assign(other);
    EXPECT_EQ(t.c().TextColor(), clGray);
    t.c().SetTextColor(clBlue);
    t.c().TextOut(0, 0, kBlock);
    EXPECT_EQ(t.img().pixel(2, 8), 0xFF0000FFu);
}

TEST(TextOut, ViewportOriginMovesTheText)
{
    TextBitmap plain;
    TextBitmap moved;
    plain.c().TextOut(10, 5, "Ab");
    moved.c().SetViewportOrg({7, 3});
    // The point (3,2) plus the origin (7,3) is device (10,5), the same place as the plain draw.
    moved.c().TextOut(3, 2, "Ab");
    EXPECT_TRUE(plain.img() == moved.img());
}

TEST(TextOut, EmptyAndHugeTextsAreMeasuredAndDrawn)
{
    TextBitmap t;
    EXPECT_EQ(t.c().TextWidth(""), 0);
    t.c().TextOut(0, 0, "");
    EXPECT_FALSE(InkBox(t.img()).has_value());

    // This is 16666 repeats of a 6-character string, or 99996 characters.
    const QString huge = QString("ab cd ").repeated(100000 / 6);
    const int w = t.c().TextWidth(huge);
    // The width scales exactly with the repeat count, so long strings are neither capped nor
    // rounded.
    EXPECT_EQ(w, t.c().TextWidth("ab cd ") * (100000 / 6));
    // The line starts far to the left of the bitmap, yet part of it must still land on the bitmap.
    t.c().TextOut(-5000, 10, huge);
    EXPECT_TRUE(InkBox(t.img()).has_value());
    TRect r{0, 0, 150, 0};
    // Wrapped at 150 pixels, the text must take more than 1000 lines and must never widen the
    // rectangle.
    const int h = t.c().DrawText(huge, r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, 1000 * t.c().GetTextMetrics().tmHeight);
    EXPECT_LE(r.Right, 150);
    TRect d{0, 0, 150, 80};
    // These two calls only have to complete; nothing about their output is checked.
    t.c().DrawText(huge, d, DT_WORDBREAK);
    t.c().DrawText(huge, d, DT_WORDBREAK | DT_NOCLIP | DT_CENTER);
}

TEST(TextOut, ExtremeCoordinatesNeverOverflow)
{
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    // Rectangles at and across the int limits, including an inverted one, are paired with every
    // origin and flag set. Apart from the one width check, the test passes if every call returns.
    const TRect rects[] = {{lo, lo, hi, hi}, {hi - 5, hi - 5, hi, hi}, {lo, lo, lo + 5, lo + 5},
                           {hi, hi, lo, lo}, {lo, 0, hi, 20},          {-10, lo, 40, hi}};
    const TPoint origins[] = {{0, 0}, {hi, hi}, {lo, lo}};
    const unsigned flagSets[] = {DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                 DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                                 DT_WORDBREAK | DT_END_ELLIPSIS,
                                 DT_CENTER | DT_NOCLIP,
                                 DT_CALCRECT | DT_WORDBREAK,
                                 DT_CALCRECT | DT_SINGLELINE};
    for (const TPoint& org : origins) {
        TextBitmap t(20, 20);
        t.c().SetViewportOrg(org);
        t.c().TextOut(lo, hi, "x y");
        t.c().TextOut(hi, lo, "x y");
        // With INT_MAX extra pixels over one break, the justified width must still not fall below
        // the width of the same text without blanks.
        t.c().SetTextJustification(hi, 1);
        t.c().TextOut(0, 0, "x y z");
        EXPECT_GE(t.c().TextWidth("x y z"), t.c().TextWidth("xyz"));
        // The reset makes the DrawText calls below lay out without justification.
        t.c().SetTextJustification(0, 0);
        for (const TRect& rect : rects)
            for (unsigned flags : flagSets) {
                TRect r = rect;
                t.c().DrawText("a b\nc", r, flags);
                TRect e = rect;
                // Draws an empty string with the same extreme rectangle and flags.
                t.c().DrawText("", e, flags);
            }
    }
}

TEST(TextOut, NoImageDrawsNothingButStillMeasures)
{
    // A canvas without an image draws nothing on drawing calls but still measures.
    TCanvas c(nullptr);
    c.TextOut(0, 0, "x");
    TRect r{0, 0, 100, 100};
    c.DrawText("x y", r, DT_WORDBREAK);
    EXPECT_GT(c.TextWidth("x"), 0);
}

TEST(TextJustification, ExtraPixelsWidenTheLineExactly)
{
    TextBitmap t;
    const int plain = t.c().TextWidth("a b c d");
    const int c0 = t.c().TextWidth("a b c ");
    const int ab = t.c().TextWidth("a b");
    // The 10 extra pixels are spread over 3 break characters: the first blank gets 4 and the next
    // two get 3 each.
    t.c().SetTextJustification(10, 3);
    // The full line has all 3 blanks, so it gains all 10 pixels.
    EXPECT_EQ(t.c().TextWidth("a b c d"), plain + 10);
    // 10 over 3 blanks: 4, 3, 3, so the last word moves by all 10.
    EXPECT_EQ(t.c().TextWidth("a b c "), c0 + 10);
    // "a b" has only the first blank, which gets 4.
    EXPECT_EQ(t.c().TextWidth("a b"), ab + 4);
    t.c().TextOut(0, 0, "a b c " + kBlock);
    const auto justified = InkBox(t.img());
    // The reset restores the plain widths.
    t.c().SetTextJustification(0, 0);
    EXPECT_EQ(t.c().TextWidth("a b c d"), plain);

    TextBitmap u;
    u.c().TextOut(0, 0, "a b c " + kBlock);
    ASSERT_TRUE(justified && InkBox(u.img()));
    // The block after the last blank shifts right by exactly the 10 extra pixels.
    EXPECT_EQ(justified->Right, InkBox(u.img())->Right + 10);
}

TEST(TextRotation, NinetyDegreesRunsUpFromTheStartPoint)
{
    TextBitmap t(80, 160);
    // Starts from the current font and rotates it. lfEscapement and lfOrientation are in tenths of
    // a degree, so 900 is 90 degrees.
    TLogFont lf = t.c().Font().ToLogFont();
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    auto font = CreateFontIndirect(lf);
    t.c().SelectFont(font.get());
    const int w = t.c().TextWidth(kBlock + kBlock + kBlock + kBlock);
    const int h = t.c().GetTextMetrics().tmHeight;
    // Drawn from (20,140), the text runs upward: its advance w goes up the y axis and its cell
    // height h spreads to the right.
    t.c().TextOut(20, 140, kBlock + kBlock + kBlock + kBlock);
    const auto box = InkBox(t.img());
    ASSERT_TRUE(box);
    // Each bound allows one pixel of slack: bottom at most 141, top at least 140 - w - 1, and x
    // within 19..20 + h + 1.
    EXPECT_LE(box->Bottom, 141);
    EXPECT_GE(box->Top, 140 - w - 1);
    EXPECT_GE(box->Left, 19);
    EXPECT_LE(box->Right, 20 + h + 1);
    // A box much taller than it is wide confirms that the run is vertical.
    EXPECT_GT(box->Height(), 2 * box->Width());
    // The canvas lets go of the rotated font before font goes out of scope.
    t.c().SelectFont(nullptr);
}

TEST(DrawTextLayout, CalcRectCountsLinesAndTheWidestOne)
{
    TextBitmap t;
    const int lh = t.c().GetTextMetrics().tmHeight;
    // Each case gives the number of lines and the widest line. For example, "ab\r\ncdef\rg\n\rh"
    // splits into ab, cdef, g and h, because CR LF and LF CR each count as one line end and a lone
    // CR as another.
    const struct {
        const char* text;
        int lines;
        const char* widest;
    } cases[] = {
        {"ab", 1, "ab"},    {"ab\ncd", 2, "ab"}, {"ab\r\ncdef\rg\n\rh", 4, "cdef"},
        {"a\r\rb", 3, "a"},                       // CR CR ends two lines
        {"a\n\nb", 3, "a"}, {"ab\r\n", 1, "ab"},  // a final line end adds no empty line
        {"\n", 1, ""},
    };
    for (const auto& c : cases) {
        // Starting from a 1x1 rectangle, DT_CALCRECT keeps Left and Top, sets Right and Bottom
        // from the text, and returns the height.
        TRect r{5, 7, 6, 8};
        const int h = t.c().DrawText(c.text, r, DT_CALCRECT);
        EXPECT_EQ(h, c.lines * lh) << c.text;
        EXPECT_EQ(r, (TRect{5, 7, 5 + t.c().TextWidth(c.widest), 7 + c.lines * lh})) << c.text;
    }
    TRect single{5, 7, 6, 8};
    // DT_SINGLELINE does not break at the line feed, giving one line.
    t.c().DrawText("ab\ncd", single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.Bottom, 7 + lh);
}

TEST(DrawTextLayout, EmptyStringCalcRect)
{
    TextBitmap t;
    const int lh = t.c().GetTextMetrics().tmHeight;
    TRect r{3, 4, 50, 60};
    // Without DT_SINGLELINE an empty string has no lines, so the height is 0 and the rectangle
    // collapses to its top-left corner.
    EXPECT_EQ(t.c().DrawText("", r, DT_CALCRECT), 0);
    EXPECT_EQ(r, (TRect{3, 4, 3, 4}));
    TRect s{3, 4, 50, 60};
    // With DT_SINGLELINE an empty string still takes one line height, at zero width.
    EXPECT_EQ(t.c().DrawText("", s, DT_CALCRECT | DT_SINGLELINE), lh);
    EXPECT_EQ(s, (TRect{3, 4, 3, 4 + lh}));
}

TEST(DrawTextLayout, WordBreakKeepsOrDropsTheBreakingBlank)
{
    TextBitmap t;
    const int lh = t.c().GetTextMetrics().tmHeight;
    // W measures a string in the current font, and every width in the table below is built from
    // it.
    auto W = [&t](const char* s) { return t.c().TextWidth(s); };
    const struct {
        int rectWidth;
        unsigned align;
        int lines;
        int widest;
    } cases[] = {
        // Room for "aaa bbb" but not its blank: the blank is consumed.
        {W("aaa bbb") + 1, DT_LEFT, 2, W("aaa bbb")},
        // Room for "aaa bbb ": a left-aligned line keeps the blank ...
        {W("aaa bbb "), DT_LEFT, 2, W("aaa bbb ")},
        // ... a centred or right-aligned one drops it.
        {W("aaa bbb "), DT_CENTER, 2, W("aaa bbb")},
        {W("aaa bbb "), DT_RIGHT, 2, W("aaa bbb")},
        {W("aaa bbb c"), DT_LEFT, 2, W("aaa bbb ")},
        // A word wider than the rectangle overflows whole.
        {W("a"), DT_LEFT, 3, W("ccc")},
        {0, DT_LEFT, 3, W("ccc")},
        {W("aaa bbb ccc"), DT_LEFT, 1, W("aaa bbb ccc")},
    };
    for (const auto& c : cases) {
        // Only the width matters for DT_CALCRECT, and afterwards Right is the width of the widest
        // line.
        TRect r{0, 0, c.rectWidth, 0};
        EXPECT_EQ(t.c().DrawText("aaa bbb ccc", r, DT_CALCRECT | DT_WORDBREAK | c.align), c.lines * lh)
            << c.rectWidth << " " << c.align;
        EXPECT_EQ(r.Right, c.widest) << c.rectWidth << " " << c.align;
    }
    // Hard line ends still count, and a single line never wraps.
    TRect r{0, 0, W("aaa"), 0};
    // At a width of W("aaa") each word gets its own line: aaa, bbb, then ccc after the hard break.
    EXPECT_EQ(t.c().DrawText("aaa bbb\nccc", r, DT_CALCRECT | DT_WORDBREAK), 3 * lh);
    TRect s{0, 0, W("aaa"), 0};
    // DT_SINGLELINE overrides DT_WORDBREAK, so the rectangle widens to fit the whole text.
    EXPECT_EQ(t.c().DrawText("aaa bbb", s, DT_CALCRECT | DT_WORDBREAK | DT_SINGLELINE), lh);
    EXPECT_EQ(s.Right, W("aaa bbb"));
}

TEST(DrawTextLayout, WrappedLinesStackOneLineHeightApart)
{
    TextBitmap a;
    TextBitmap b;
    const int lh = a.c().GetTextMetrics().tmHeight;
    // The rectangle is exactly wide enough for "Ab Cd", so "Ef" wraps onto the second line at y 2
    // + lh.
    TRect r{4, 2, 4 + a.c().TextWidth("Ab Cd"), 80};
    a.c().DrawText("Ab Cd Ef", r, DT_WORDBREAK);
    b.c().TextOut(4, 2, "Ab Cd");
    b.c().TextOut(4, 2 + lh, "Ef");
    EXPECT_TRUE(a.img() == b.img());
}

TEST(DrawTextPlacement, AlignmentFlagsUseIntegerArithmetic)
{
    TextBitmap t;
    const int w = t.c().TextWidth(kBlock);
    const int h = t.c().GetTextMetrics().tmHeight;
    // The slack is 21 horizontally and 17 vertically, both odd so that halving truncates; centre x
    // is (10 + 10 + w + 21 - w) / 2 = 20.
    const TRect r{10, 5, 10 + w + 21, 5 + h + 17};  // odd slack both ways
    const unsigned nc = DT_NOCLIP;                  // clipping has its own test
    ExpectDrawTextAt(kBlock, r, nc | DT_LEFT, {10, 5}, "left");
    ExpectDrawTextAt(kBlock, r, nc | DT_CENTER, {(r.Left + r.Right - w) / 2, 5}, "center");
    ExpectDrawTextAt(kBlock, r, nc | DT_RIGHT, {r.Right - w, 5}, "right");
    // Both terms are halved separately; if h were 16, this gives 5 + 33 / 2 - 16 / 2 = 5 + 16 - 8
    // = 13.
    ExpectDrawTextAt(kBlock, r, nc | DT_VCENTER | DT_SINGLELINE, {10, 5 + (h + 17) / 2 - h / 2}, "vcenter");
    ExpectDrawTextAt(kBlock, r, nc | DT_BOTTOM | DT_SINGLELINE, {10, r.Bottom - h}, "bottom");
    // Without DT_SINGLELINE the vertical flags do nothing.
    ExpectDrawTextAt(kBlock, r, nc | DT_VCENTER, {10, 5}, "vcenter alone");
    ExpectDrawTextAt(kBlock, r, nc | DT_BOTTOM, {10, 5}, "bottom alone");
    // Centring truncates toward zero, also left of the origin: -7 / 2 is -3.
    const TRect neg{-8 - w, 5, 1, 40};
    // Left + Right - w is -7 - 2w, which is always odd and negative, so truncation and flooring
    // differ by one.
    ASSERT_EQ((neg.Left + neg.Right - w) % 2, -1);
    // The origin of 60 moves the negative positions onto the bitmap. Truncation gives x = -3 - w,
    // where flooring would give -4 - w.
    ExpectDrawTextAt(kBlock, neg, nc | DT_CENTER, {(neg.Left + neg.Right - w) / 2, 5}, "negative", {60, 0});
}

TEST(DrawTextPlacement, ClipsToTheRectangleUnlessNoClip)
{
    TextBitmap clipped;
    TextBitmap free;
    const QString s = kBlock + kBlock + kBlock + kBlock;
    // The rectangle has room for one block and 4 rows, far less than the four-block text needs.
    TRect r{10, 10, 10 + clipped.c().TextWidth(kBlock), 10 + 4};
    clipped.c().DrawText(s, r, DT_LEFT);
    free.c().DrawText(s, r, DT_NOCLIP);
    const auto inClip = InkBox(clipped.img());
    const auto outside = InkBox(free.img());
    ASSERT_TRUE(inClip && outside);
    EXPECT_GE(inClip->Left, r.Left);
    EXPECT_LE(inClip->Right, r.Right);
    EXPECT_GE(inClip->Top, r.Top);
    EXPECT_LE(inClip->Bottom, r.Bottom);
    // Unclipped, the text spreads more than 10 pixels past the right edge and also below the
    // bottom.
    EXPECT_GT(outside->Right, r.Right + 10);
    EXPECT_GT(outside->Bottom, r.Bottom);
}

TEST(DrawTextPlacement, ClippedOutputStopsAfterTheLineCrossingTheBottom)
{
    TextBitmap t;
    const int lh = t.c().GetTextMetrics().tmHeight;
    TRect r{0, 0, 100, lh + lh / 2};
    // The rectangle holds one and a half lines, so clipped output draws the second line that
    // crosses the bottom and then stops, returning the height of 2 lines.
    EXPECT_EQ(t.c().DrawText("a\nb\nc\nd", r, DT_LEFT), 2 * lh);
    TRect n{0, 0, 100, lh + lh / 2};
    // With DT_NOCLIP all 4 lines are laid out and counted.
    EXPECT_EQ(t.c().DrawText("a\nb\nc\nd", n, DT_NOCLIP), 4 * lh);
}

TEST(DrawTextPrefix, AmpersandsAreMeasuredAsShown)
{
    TextBitmap t;
    // Measures s with DT_CALCRECT from an empty rectangle, after which Right is the width of the
    // shown text.
    auto calcWidth = [&t](const QString& s, unsigned flags) {
        TRect r{0, 0, 0, 0};
        t.c().DrawText(s, r, DT_CALCRECT | flags);
        return r.Right;
    };
    const struct {
        const char* text;
        unsigned flags;
        const char* shown;
    } cases[] = {
        {"&&a", 0, "&a"},          {"&a", 0, "a"},    {"a&", 0, "a&"}, {"a&&&b", 0, "a&b"}, {"&&a", DT_NOPREFIX, "&&a"},
        {"&a", DT_NOPREFIX, "&a"}, {"x&\ny", 0, "x"},
    };
    // A single ampersand hides itself, a doubled one shows one ampersand, a trailing one shows as
    // is, and DT_NOPREFIX shows them all. The case with a line break expects the width of "x".
    for (const auto& c : cases)
        EXPECT_EQ(calcWidth(c.text, c.flags), t.c().TextWidth(c.shown)) << c.text;
}

TEST(DrawTextPrefix, PrefixedCharacterIsUnderlined)
{
    TextBitmap prefixed;
    TextBitmap plain;
    TRect r{10, 10, 100, 40};
    prefixed.c().DrawText("a&xa", r, DT_LEFT);
    plain.c().TextOut(10, 10, "axa");
    // The underline lies one row below the baseline, which is the cell top of 10 plus the ascent.
    const int row = 10 + plain.c().GetTextMetrics().tmAscent + 1;
    // The underline runs from the left edge of the x to one pixel short of its advance.
    const int from = 10 + plain.c().TextWidth("a");
    const int to = 10 + plain.c().TextWidth("ax") - 1;
    // The only difference is a one-pixel line under the x, one pixel short of
    // its advance.
    for (int y = 0; y < plain.img().height(); ++y)
        for (int x = 0; x < plain.img().width(); ++x) {
            const bool underline = y == row && x >= from && x < to;
            EXPECT_EQ(prefixed.img().pixel(x, y), underline ? 0xFF000000u : plain.img().pixel(x, y)) << x << "," << y;
        }
    // "&&" underlines nothing; DT_NOPREFIX shows both ampersands.
    TextBitmap doubled;
    TextBitmap literal;
    doubled.c().DrawText("a&&x", r, DT_LEFT);
    literal.c().TextOut(10, 10, "a&x");
    // A doubled ampersand draws exactly like one literal ampersand, with no underline.
    EXPECT_TRUE(doubled.img() == literal.img());
    TextBitmap noprefix;
    TextBitmap both;
    noprefix.c().DrawText("a&&x", r, DT_NOPREFIX);
    both.c().TextOut(10, 10, "a&&x");
    // DT_NOPREFIX draws the text unchanged.
    EXPECT_TRUE(noprefix.img() == both.img());
}

TEST(DrawTextEllipsis, OverWideLineEndsInDotsThatFit)
{
    TextBitmap t;
    const QString s = "Instructions of the exercise";
    // The room is the width of "Instructions of" plus 2 pixels, so the whole text cannot fit.
    const int room = t.c().TextWidth("Instructions of") + 2;
    TRect calc{0, 0, room, 0};
    t.c().DrawText(s, calc, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(calc.Right, room);
    int keep = int(s.size());
    // The reference cut is the longest prefix, trimmed character by character, that still fits
    // with "..." appended.
    while (keep > 0 && t.c().TextWidth(s.left(keep) + "...") > room)
        --keep;
    EXPECT_EQ(calc.Right, t.c().TextWidth(s.left(keep) + "..."));
    // Checks that the reference string itself draws ink, so the comparison below means something.
    ExpectDrawTextAt(s.left(keep) + "...", TRect{0, 0, 160, 20}, DT_LEFT, {0, 0}, "reference");
    TextBitmap a;
    TextBitmap b;
    TRect r{0, 0, room, 20};
    // Drawn in the narrow rectangle, the ellipsised line must match TextOut of the reference
    // string.
    a.c().DrawText(s, r, DT_SINGLELINE | DT_END_ELLIPSIS);
    b.c().TextOut(0, 0, s.left(keep) + "...");
    EXPECT_TRUE(a.img() == b.img());
    // A line that fits is left alone.
    TRect wide{0, 0, 500, 0};
    t.c().DrawText(s, wide, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(wide.Right, t.c().TextWidth(s));
}

TEST(DrawTextEllipsis, LastVisibleLineAnnouncesMoreText)
{
    TextBitmap a;
    TextBitmap b;
    const int lh = a.c().GetTextMetrics().tmHeight;
    // The second line crosses the bottom, so it is the last one shown.
    TRect r{0, 0, 150, lh + lh / 2};
    // The hidden third line makes the shown second line end in "...", even though "second" itself
    // fits.
    a.c().DrawText("first\nsecond\nthird", r, DT_END_ELLIPSIS);
    b.c().DrawText("first\nsecond...", r, DT_LEFT);
    EXPECT_TRUE(a.img() == b.img());
    // Guards against both images being blank.
    EXPECT_TRUE(InkBox(a.img()).has_value());
}
