/*
 * Checks the banded region type against a brute-force pixel model. Random rectangle sets are built
 * both as regions and as pixel sets, and union, intersection and subtraction must cover exactly
 * the predicted pixels while keeping the band layout that ExpectCanonical enforces. Other tests
 * cover point tests, bounds and saturating offsets, and the binary form written by ToData and read
 * by FromData, including a table of malformed inputs built with Header, AppendRect, WithRects and
 * Truncated. The rest cover regions taken from a bitmap's non-key pixels, conversion to a QRegion,
 * and polygon filling.
 */
#include "tests/platform/graphics/CanvasProbe.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

// Makes n rectangles with corners in 0..24 and width and height in 0..12, since each extent is a
// draw halved. Some rectangles are therefore empty, and the farthest edge reaches 36, inside the
// 40x40 area the tests scan.
std::vector<TRect> RandomRects(std::mt19937& rng, int n)
{
    std::uniform_int_distribution<int> coord(0, 24);
    std::vector<TRect> out;
    for (int i = 0; i < n; ++i) {
        const int l = coord(rng), t = coord(rng);
        out.push_back({l, t, l + coord(rng) / 2, t + coord(rng) / 2});
    }
    return out;
}

// Builds the reference pixel set for a rectangle list by inserting every rectangle's pixels into
// one PixelSet, which the tests then compare with a region's pixels.
PixelSet PixelsOfRects(const std::vector<TRect>& rects)
{
    PixelSet out;
    for (const TRect& r : rects)
        for (const auto& p : RectPixels(r.Left, r.Top, r.Right, r.Bottom))
            out.insert(p);
    return out;
}

// The rectangle list is banded: sorted by top then left, rectangles of one
// band share top and bottom, never overlap or touch, and bands never overlap.
void ExpectCanonical(const TRegion& rgn)
{
    // An ASSERT failure here returns from this helper only, so the calling test keeps running.
    const auto& rs = rgn.Rects();
    for (std::size_t i = 0; i < rs.size(); ++i) {
        // A stored rectangle must never be empty.
        ASSERT_FALSE(rs[i].IsEmpty());
        if (i == 0)
            continue;
        const TRect& a = rs[i - 1];
        const TRect& b = rs[i];
        // Equal tops mean one band, so the bottoms must match and a strict gap must separate the
        // rectangles. For example, {0,0,2,1} followed by {2,0,4,1} fails because touching
        // rectangles should already have been merged.
        if (a.Top == b.Top) {
            ASSERT_EQ(a.Bottom, b.Bottom);
            ASSERT_LT(a.Right, b.Left);
        } else {
            // A new band starts at or below the previous band's bottom, and with the sort by top
            // this keeps bands from overlapping.
            ASSERT_LE(a.Bottom, b.Top);
        }
    }
}

TEST(Region, SetOperationsMatchPixelSetsAndStayCanonical)
{
    // The fixed seed makes any failing round repeat exactly.
    std::mt19937 rng(42);
    // This area covers every pixel RandomRects can produce, whose edges reach at most 36.
    const TRect all{0, 0, 40, 40};
    for (int round = 0; round < 50; ++round) {
        const std::vector<TRect> ra = RandomRects(rng, 5);
        const std::vector<TRect> rb = RandomRects(rng, 5);
        const TRegion a = TRegion::FromRects(ra);
        const TRegion b = TRegion::FromRects(rb);
        const PixelSet pa = PixelsOfRects(ra);
        const PixelSet pb = PixelsOfRects(rb);
        // FromRects alone must already reproduce the pixels of its input.
        ASSERT_EQ(RegionPixels(a, all), pa);
        PixelSet u = pa, i, s;
        for (const auto& p : pb)
            u.insert(p);
        // Each pixel of a goes into the intersection when b also has it, and otherwise into a
        // minus b.
        for (const auto& p : pa)
            (pb.count(p) ? i : s).insert(p);
        ASSERT_EQ(RegionPixels(a.Union(b), all), u);
        ASSERT_EQ(RegionPixels(a.Intersect(b), all), i);
        ASSERT_EQ(RegionPixels(a.Subtract(b), all), s);
        ExpectCanonical(a.Union(b));
        ExpectCanonical(a.Intersect(b));
        ExpectCanonical(a.Subtract(b));
        // The same pixels built another way give the same rectangles.
        std::vector<TRect> reversed(ra.rbegin(), ra.rend());
        // Reversing the input order must give an equal region, so the banded form depends only on
        // the pixels and not on insertion order.
        ASSERT_EQ(TRegion::FromRects(reversed), a);
        // Union is commutative right down to the rectangle list.
        ASSERT_EQ(b.Union(a), a.Union(b));
    }
}

TEST(Region, PointTestBoundsAndOffset)
{
    // The first two rectangles form band y 0..2 with a gap at x 4..5, and the third forms band
    // 2..6. Right and bottom edges are exclusive.
    const TRegion r = TRegion::FromRects({{0, 0, 4, 2}, {6, 0, 8, 2}, {2, 2, 5, 6}});
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(7, 1));
    // x 5 lies in the gap between the first two rectangles.
    EXPECT_FALSE(r.Contains(5, 1));
    // x 8 is the exclusive right edge of {6,0,8,2}.
    EXPECT_FALSE(r.Contains(8, 1));
    EXPECT_TRUE(r.Contains(4, 5));
    // y 6 is the exclusive bottom of {2,2,5,6}.
    EXPECT_FALSE(r.Contains(4, 6));
    EXPECT_EQ(r.BoundingBox(), (TRect{0, 0, 8, 6}));
    // Every edge moves, so the box {0,0,8,6} becomes {-3,10,5,16} and the old pixel (0,0) becomes
    // (-3,10).
    const TRegion moved = r.Offset(-3, 10);
    EXPECT_TRUE(moved.Contains(-3, 10));
    EXPECT_FALSE(moved.Contains(0, 0));
    EXPECT_EQ(moved.BoundingBox(), (TRect{-3, 10, 5, 16}));
    // An empty region reports a default TRect as its bounds.
    EXPECT_EQ(TRegion().BoundingBox(), TRect{});
    // A rectangle with zero width gives an empty region.
    EXPECT_TRUE(TRegion({3, 3, 3, 9}).IsEmpty());
    // Saturates rather than wrapping at the edge of the coordinate range.
    const TRegion far = TRegion({0, 0, 10, 10}).Offset(INT_MAX - 5, 0);
    // Left moves to INT_MAX - 5, and Right, which would be 10 + INT_MAX - 5, is clamped to
    // INT_MAX.
    EXPECT_EQ(far.BoundingBox(), (TRect{INT_MAX - 5, 0, INT_MAX, 10}));
}

TEST(Region, DataRoundTripKeepsTheHeaderLayout)
{
    // Sorted by top, {1,2,5,4} comes first and {-3,4,9,7} second, which is the order the rectangle
    // fields are checked in below.
    const TRegion r = TRegion::FromRects({{1, 2, 5, 4}, {-3, 4, 9, 7}});
    const std::vector<std::uint8_t> data = r.ToData();
    // The data is 32 header bytes followed by 16 bytes per rectangle, that is four 4-byte values.
    ASSERT_EQ(data.size(), 32u + 16u * r.Rects().size());
    // Reads a signed 32-bit little-endian value at byte offset at. The bytes are combined as
    // unsigned first, so the sign comes only from the final cast.
    auto le = [&data](std::size_t at) {
        return std::int32_t(std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
                            std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24);
    };
    EXPECT_EQ(le(0), 32);
    EXPECT_EQ(le(4), 1);
    EXPECT_EQ(le(8), int(r.Rects().size()));
    // This field equals 16 times the rectangle count, which is 32 for two rectangles.
    EXPECT_EQ(le(12), int(16 * r.Rects().size()));
    // Bytes 16..31 hold the bounding box: left min(1,-3) = -3, top 2, right max(5,9) = 9 and
    // bottom 7.
    EXPECT_EQ((TRect{le(16), le(20), le(24), le(28)}), (TRect{-3, 2, 9, 7}));
    // Rectangles start at byte 32, in the region's own order.
    EXPECT_EQ((TRect{le(32), le(36), le(40), le(44)}), (TRect{1, 2, 5, 4}));

    TRegion back;
    // Parsing the bytes must give back an equal region.
    ASSERT_TRUE(TRegion::FromData(data.data(), data.size(), back));
    EXPECT_EQ(back, r);
}

// Builds a 32-byte header with dwSize in bytes 0..3 and count in bytes 8..11, both little-endian,
// byte 4 set to 1 and every other byte zero. It is used to craft both valid and malformed inputs.
std::vector<std::uint8_t> Header(std::uint32_t dwSize, std::uint32_t count)
{
    std::vector<std::uint8_t> d(32, 0);
    for (int i = 0; i < 4; ++i) {
        d[std::size_t(i)] = std::uint8_t(dwSize >> (8 * i));
        d[std::size_t(8 + i)] = std::uint8_t(count >> (8 * i));
    }
    d[4] = 1;
    return d;
}

// Appends Left, Top, Right and Bottom as 4-byte little-endian values. Negative values pass through
// uint32_t, so -1 is written as four 0xFF bytes.
void AppendRect(std::vector<std::uint8_t>& d, TRect r)
{
    for (int v : {r.Left, r.Top, r.Right, r.Bottom})
        for (int i = 0; i < 4; ++i)
            d.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Holds one table row: the test name, the input bytes, whether FromData must succeed, and the
// region it must leave in its output either way.
struct DataCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool ok;
    TRegion expected;
};

class RegionDataTable : public ::testing::TestWithParam<DataCase> {};

TEST_P(RegionDataTable, ParsesOrRejectsSafely)
{
    const DataCase& c = GetParam();
    // The output starts non-empty, so the failing cases show that FromData clears it rather than
    // keeping the old contents.
    TRegion out({0, 0, 1, 1});
    EXPECT_EQ(TRegion::FromData(c.bytes.data(), c.bytes.size(), out), c.ok);
    EXPECT_EQ(out, c.expected);
}

std::vector<std::uint8_t> WithRects(std::vector<std::uint8_t> d, std::initializer_list<TRect> rects)
{
    for (const TRect& r : rects)
        AppendRect(d, r);
    return d;
}

// Drops the last byte so that the final rectangle is one byte short. The vector passed in must not
// be empty.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> d)
{
    d.pop_back();
    return d;
}

// In CountBeyondData, 32 + 16 = 48 bytes are present but a count of 2 needs 64. CountHuge claims
// 0xFFFFFFFF rectangles against the same 48 bytes. BiggerHeaderSize still finds its rectangle at
// byte 32, zero-width and inverted rectangles are dropped, and ExtraBytesIgnored reads only the
// one counted rectangle. Each name becomes a test suffix, which gtest requires to be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Region, RegionDataTable,
    ::testing::Values(DataCase{"Empty", {}, false, {}},
                      DataCase{"ShortHeader", std::vector<std::uint8_t>(31, 0), false, {}},
                      DataCase{"HeaderSizeTooSmall", WithRects(Header(31, 1), {{0, 0, 2, 2}}), false, {}},
                      DataCase{"CountBeyondData", WithRects(Header(32, 2), {{0, 0, 2, 2}}), false, {}},
                      DataCase{"CountHuge", WithRects(Header(32, 0xFFFFFFFFu), {{0, 0, 2, 2}}), false, {}},
                      DataCase{"TruncatedRect", Truncated(WithRects(Header(32, 1), {{0, 0, 2, 2}})), false, {}},
                      DataCase{"NoRects", Header(32, 0), true, {}},
                      DataCase{"BiggerHeaderSizeStillReadsAt32", WithRects(Header(48, 1), {{0, 0, 2, 2}}), true,
                               TRegion({0, 0, 2, 2})},
                      DataCase{"EmptyAndInvertedRectsSkipped",
                               WithRects(Header(32, 3), {{0, 0, 2, 2}, {5, 5, 5, 9}, {9, 9, 4, 4}}), true,
                               TRegion({0, 0, 2, 2})},
                      DataCase{"OverlapsAreUnited", WithRects(Header(32, 2), {{0, 0, 4, 4}, {2, 2, 6, 6}}), true,
                               TRegion({0, 0, 4, 4}).Union(TRegion({2, 2, 6, 6}))},
                      DataCase{"ExtraBytesIgnored", WithRects(Header(32, 1), {{1, 1, 3, 3}, {7, 7, 9, 9}}), true,
                               TRegion({1, 1, 3, 3})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Region, NullDataIsRejected)
{
    TRegion out({0, 0, 1, 1});
    // Null data with a nonzero size must fail and still leave the output empty.
    EXPECT_FALSE(TRegion::FromData(nullptr, 100, out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST(Region, FromImageExceptTakesEveryNonKeyPixelAndMergesRows)
{
    TBitmap bmp;
    bmp.SetSize(12, 10);
    // Fuchsia is the key colour, so both the blue fill and the red outline of the diamond belong
    // to the region.
    bmp.Canvas().Brush().Color = clFuchsia;
    bmp.Canvas().FillRect({0, 0, 12, 10});
    bmp.Canvas().Brush().Color = clBlue;
    bmp.Canvas().Pen().Color = clRed;
    bmp.Canvas().Polygon({{6, 0}, {11, 5}, {6, 9}, {0, 5}});
    const TRegion rgn = TRegion::FromImageExcept(bmp.Image(), clFuchsia);
    // The region must match the non-key pixels one for one over the whole bitmap.
    EXPECT_EQ(RegionPixels(rgn, {0, 0, 12, 10}), PixelsNot(bmp, clFuchsia));
    ExpectCanonical(rgn);

    // A solid block is one rectangle.
    bmp.Canvas().Brush().Color = clFuchsia;
    bmp.Canvas().FillRect({0, 0, 12, 10});
    bmp.Canvas().Brush().Color = clBlue;
    bmp.Canvas().FillRect({2, 3, 7, 9});
    // Rows with identical spans merge vertically, so a filled block yields exactly one rectangle.
    EXPECT_EQ(TRegion::FromImageExcept(bmp.Image(), clFuchsia).Rects(), (std::vector<TRect>{{2, 3, 7, 9}}));
    // A null image gives an empty region.
    EXPECT_TRUE(TRegion::FromImageExcept(QImage(), clFuchsia).IsEmpty());
    // A system colour key resolves to its RGB.
    bmp.Canvas().Brush().Color = clBtnFace;
    bmp.Canvas().FillRect({0, 0, 12, 10});
    // The whole bitmap is painted with clBtnFace, so nothing may remain. The key must therefore
    // resolve to the same RGB the canvas painted.
    EXPECT_TRUE(TRegion::FromImageExcept(bmp.Image(), clBtnFace).IsEmpty());
}

TEST(Region, QRegionHoldsTheSamePixels)
{
    const TRegion r = TRegion::FromPolygon({{2, 0}, {14, 6}, {3, 12}}, fmAlternate);
    const QRegion q = r.ToQRegion();
    // The scan runs one pixel beyond the triangle's extent of x 2..14 and y 0..12 on every side,
    // so the boundary pixels are checked too.
    for (int y = -1; y < 14; ++y)
        for (int x = -1; x < 16; ++x)
            ASSERT_EQ(q.contains(QPoint(x, y)), r.Contains(x, y)) << x << "," << y;
    // The Qt region must also keep the same number of rectangles.
    EXPECT_EQ(q.rectCount(), int(r.Rects().size()));
}

// Region data may reach the ends of the int range, where a QRect's width and
// last pixel overflow: the Qt region is cut to the range Qt can hold.
TEST(Region, QRegionOfAHugeRegionIsCutToQtsRange)
{
    const int limit = TRegion::kQtCoordinateLimit;
    // This is a band spanning the whole int range in x, plus a small rectangle whose rows lie at
    // the top of the int range.
    const TRegion r = TRegion({INT_MIN, -5, INT_MAX, 5}).Union(TRegion({0, INT_MAX - 3, 3, INT_MAX}));
    const QRegion q = r.ToQRegion();
    // QRect corners are inclusive, so the band appears cut to x -limit..limit-1 and rows -5..4.
    // The rectangle near INT_MAX adds nothing because it lies wholly beyond the limit.
    EXPECT_EQ(q.boundingRect(), QRect(QPoint(-limit, -5), QPoint(limit - 1, 4)));
    for (const QPoint p : {QPoint(-limit, 0), QPoint(0, -5), QPoint(limit - 1, 4)})
        EXPECT_TRUE(q.contains(p)) << p.x() << "," << p.y();
    // With exclusive right and bottom edges at -limit, every pixel of this region is beyond Qt's
    // range, so the QRegion is empty.
    EXPECT_TRUE(TRegion({INT_MIN, INT_MIN, -limit, -limit}).ToQRegion().isEmpty());
}

// The one-row point test agrees with the full region, in both fill modes,
// for a plain shape, a self-crossing star and a shape reaching far outside.
TEST(Region, PolygonPointTestAgreesWithThePolygonRegion)
{
    // The figures are a plain triangle, a self-crossing star where the two fill modes can differ,
    // and a triangle with vertices thousands of pixels away.
    const std::vector<std::vector<TPoint>> figures = {
        {{2, 0}, {14, 6}, {3, 12}},
        {{10, 0}, {13, 20}, {0, 7}, {20, 7}, {7, 20}},
        {{-3000, 5}, {25, -4000}, {12, 25}},
    };
    for (const auto& pts : figures)
        for (const TFillMode mode : {fmAlternate, fmWinding}) {
            const TRegion r = TRegion::FromPolygon(pts, mode);
            // PolygonContains answers for a single point without building a region, and it is
            // compared at every pixel of the grid -2..23.
            for (int y = -2; y < 24; ++y)
                for (int x = -2; x < 24; ++x)
                    ASSERT_EQ(TRegion::PolygonContains(pts, mode, x, y), r.Contains(x, y)) << x << "," << y;
        }
    // A polygon with no points, or with only two points and so no area, contains nothing.
    EXPECT_FALSE(TRegion::PolygonContains({}, fmWinding, 0, 0));
    EXPECT_FALSE(TRegion::PolygonContains({{0, 0}, {5, 5}}, fmWinding, 1, 1));
}

TEST(Region, HugeAxisAlignedPolygonStaysSmall)
{
    const int big = 1000000000;
    // A square 2e9 pixels on a side must come out as a single rectangle, so the region's size does
    // not grow with the polygon's height.
    const TRegion r = TRegion::FromPolygon({{-big, -big}, {big, -big}, {big, big}, {-big, big}}, fmWinding);
    EXPECT_EQ(r.Rects(), (std::vector<TRect>{{-big, -big, big, big}}));
}

}  // namespace

namespace {

// A key's shape: the outlined diamond drawn on the key colour, read back.
TEST(Region, OutlinedDiamondReachesItsFourPointsButNotTheCorners)
{
    TBitmap key(75, 150);
    TCanvas& c = key.Canvas();
    c.Brush().Color = clFuchsia;
    c.FillRect({0, 0, 75, 150});
    c.Brush().Color = clBtnFace;
    // The first vertex is repeated to close the outline.
    c.Polygon({{37, 0}, {74, 74}, {37, 149}, {0, 74}, {37, 0}});
    const TRegion rgn = TRegion::FromImageExcept(key.Image(), clFuchsia);
    // Every vertex pixel, including x 74 and y 149 at the far edges, lies in the region.
    for (TPoint p : {TPoint{37, 0}, TPoint{74, 74}, TPoint{37, 149}, TPoint{0, 74}})
        EXPECT_TRUE(rgn.Contains(p.x, p.y)) << p.x << "," << p.y;
    // The bitmap's corners stay key-coloured outside the diamond.
    EXPECT_FALSE(rgn.Contains(0, 0));
    EXPECT_FALSE(rgn.Contains(74, 149));
    // The bounds cover the whole 75x150 bitmap, so the outline reaches columns 0 and 74 and rows 0
    // and 149.
    EXPECT_EQ(rgn.BoundingBox(), (TRect{0, 0, 75, 150}));
}

}  // namespace
