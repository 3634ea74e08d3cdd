/*
 * Stores a region as a canonical banded list of rectangles, sorted by band, where the rectangles
 * of each band share Top and Bottom and hold sorted, disjoint, non-touching spans, and no two
 * touching bands have equal spans. Every way of building a region feeds bands top to bottom into a
 * BandBuilder, which keeps that form: polygons through polyscan::Scan, images through runs of
 * non-key pixels, arbitrary rectangles through FromRects, and set operations through Combine.
 * Combine cuts both operands at all their band edges and merges each slice's x boundaries under
 * the operation. Contains relies on the band order. ToData and FromData write and read a 32-byte
 * little-endian header followed by 16-byte rectangles.
 */
#include "platform/graphics/Region.h"

#include "platform/core/LittleEndian.h"
#include "platform/graphics/PolygonScan.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using i64 = std::int64_t;

// Appends bands from top to bottom and keeps the rectangles canonical: a band
// whose spans equal the band just above it and touches it extends that band,
// so equal pixel sets always give equal rectangle lists.
class BandBuilder {
public:
    // Appends to out, which must outlive the builder; no earlier content of out is ever extended,
    // because lastStart_ starts past its end.
    explicit BandBuilder(std::vector<TRect>& out) : out_(out) {}

    // spans: sorted, disjoint, non-touching pairs x0, x1.
    template <class T>
    void Add(i64 y0, i64 y1, const T* spans, std::size_t n)
    {
        // Scan coordinates are 64-bit, so both edges and every span go through ClampToInt; an
        // empty span list or a band that is empty after clamping adds nothing.
        const int top = ClampToInt(y0);
        const int bottom = ClampToInt(y1);
        if (n == 0 || bottom <= top)
            return;
        // Example: band [0,2) holding span 1..5, then band [2,3) with the same span, leaves the
        // single rectangle (1,0,5,3) instead of two.
        if (Extends(top, spans, n)) {
            for (std::size_t i = lastStart_; i < out_.size(); ++i)
                out_[i].Bottom = bottom;
            return;
        }
        // Records where the new band starts, so that the next Add can compare against it and
        // extend it.
        lastStart_ = out_.size();
        for (std::size_t i = 0; i + 1 < n; i += 2)
            out_.push_back({ClampToInt(spans[i]), top, ClampToInt(spans[i + 1]), bottom});
    }

private:
    template <class T>
    bool Extends(int top, const T* spans, std::size_t n) const
    {
        // Extension needs the last band to end exactly at top and to hold the same number of
        // rectangles as there are span pairs.
        if (lastStart_ >= out_.size() || out_[lastStart_].Bottom != top || out_.size() - lastStart_ != n / 2)
            return false;
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const TRect& r = out_[lastStart_ + i / 2];
            if (r.Left != ClampToInt(spans[i]) || r.Right != ClampToInt(spans[i + 1]))
                return false;
        }
        return true;
    }

    std::vector<TRect>& out_;
    // SIZE_MAX means that no band has been added yet.
    std::size_t lastStart_ = SIZE_MAX;
};

// A view of one band of a canonical rectangle list.
struct BandRef {
    int top = 0;
    int bottom = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Groups consecutive rectangles with equal Top; in a canonical list these are exactly one band, so
// the first rectangle's Bottom is the band's.
std::vector<BandRef> Bands(const std::vector<TRect>& rects)
{
    std::vector<BandRef> bands;
    for (std::size_t i = 0; i < rects.size();) {
        std::size_t j = i;
        while (j < rects.size() && rects[j].Top == rects[i].Top)
            ++j;
        bands.push_back({rects[i].Top, rects[i].Bottom, i, j});
        i = j;
    }
    return bands;
}

enum class TSetOp { Union, Intersect, Subtract };

bool Apply(TSetOp op, bool a, bool b)
{
    switch (op) {
    case TSetOp::Union: return a || b;
    case TSetOp::Intersect: return a && b;
    case TSetOp::Subtract: return a && !b;
    }
    // Reached only for a value outside the three operations.
    return false;
}

// The x boundaries of a band, as a sorted toggle list.
void BandXs(const std::vector<TRect>& rects, const BandRef* band, std::vector<int>& xs)
{
    xs.clear();
    if (!band)
        return;
    // A band's spans are sorted and non-touching, so its Left and Right values in order already
    // form a strictly increasing toggle list; a null band, which is a gap, gives an empty list.
    for (std::size_t i = band->begin; i < band->end; ++i) {
        xs.push_back(rects[i].Left);
        xs.push_back(rects[i].Right);
    }
}

// Combines two toggle lists; touching results merge because nothing changes
// at a shared boundary.
void CombineXs(TSetOp op, const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& out)
{
    out.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    bool inA = false;
    bool inB = false;
    while (i < a.size() || j < b.size()) {
        // INT_MAX stands in for an exhausted list; the loop ends once both lists are used up.
        const int x = std::min(i < a.size() ? a[i] : INT_MAX, j < b.size() ? b[j] : INT_MAX);
        const bool before = Apply(op, inA, inB);
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        // A boundary is kept only where the result flips. Example: Subtract of a=[0,10] and
        // b=[3,5] gives [0,3,5,10]. Union of [0,5] and [5,8] gives [0,8], because at 5 A ends as B
        // begins and the result stays true.
        if (Apply(op, inA, inB) != before)
            out.push_back(x);
    }
}

// idx only moves forward, so callers must ask for y values that never decrease; returns the band
// covering y, or null when y falls in a gap.
const BandRef* BandAt(const std::vector<BandRef>& bands, std::size_t& idx, int y)
{
    while (idx < bands.size() && bands[idx].bottom <= y)
        ++idx;
    if (idx < bands.size() && bands[idx].top <= y)
        return &bands[idx];
    return nullptr;
}

// No band edge of either operand lies strictly inside a slice [ys[k], ys[k+1]), so looking each
// operand up at ys[k] describes the whole slice. Slices in gaps of both give empty lists, which
// Add drops.
std::vector<TRect> Combine(TSetOp op, const std::vector<TRect>& a, const std::vector<TRect>& b)
{
    const std::vector<BandRef> bandsA = Bands(a);
    const std::vector<BandRef> bandsB = Bands(b);
    std::vector<int> ys;
    for (const BandRef& band : bandsA) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const BandRef& band : bandsB) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<TRect> out;
    BandBuilder builder(out);
    std::vector<int> xa;
    std::vector<int> xb;
    std::vector<int> xs;
    std::size_t ia = 0;
    std::size_t ib = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        BandXs(a, BandAt(bandsA, ia, ys[k]), xa);
        BandXs(b, BandAt(bandsB, ib, ys[k]), xb);
        CombineXs(op, xa, xb, xs);
        builder.Add(ys[k], ys[k + 1], xs.data(), xs.size());
    }
    return out;
}

// Header layout, as ToData writes it: header size, region type, rectangle count, rectangle bytes,
// then the bounding box.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kRectSize = 16;
constexpr std::uint32_t kRectanglesType = 1;

}  // namespace

TRegion::TRegion(const TRect& r)
{
    // An empty rectangle gives an empty region, so the list never holds empty rectangles.
    if (!r.IsEmpty())
        rects_.push_back(r);
}

TRegion TRegion::FromPolygon(const TPoint* pts, int count, TFillMode mode)
{
    TRegion rgn;
    BandBuilder builder(rgn.rects_);
    polyscan::Scratch scratch;
    // Scans every row the polygon covers; bands that lie outside the int range are clamped by the
    // builder.
    polyscan::Scan(
        pts, count, mode, 0, 0, INT64_MIN, INT64_MAX, scratch,
        [&builder](i64 y0, i64 y1, const std::vector<i64>& spans) { builder.Add(y0, y1, spans.data(), spans.size()); });
    return rgn;
}

bool TRegion::PolygonContains(const std::vector<TPoint>& pts, TFillMode mode, int x, int y)
{
    bool inside = false;
    // thread_local keeps the buffers for reuse across calls on one thread without sharing them
    // between threads.
    thread_local polyscan::Scratch scratch;
    // Only row y is scanned; the point is inside when x lies in any span [x0, x1) of that row.
    polyscan::Scan(pts.data(), int(pts.size()), mode, 0, 0, y, i64(y) + 1, scratch,
                   [&inside, x](i64, i64, const std::vector<i64>& spans) {
                       for (std::size_t i = 0; i + 1 < spans.size(); i += 2)
                           inside = inside || (x >= spans[i] && x < spans[i + 1]);
                   });
    return inside;
}

bool TRegion::FromData(const std::uint8_t* data, std::size_t size, TRegion& out)
{
    // Resetting first means that a failed read leaves out empty.
    out = TRegion();
    if (!data || size < kHeaderSize)
        return false;
    const std::uint32_t headerSize = GetLE32(data);
    // The count is held in 64 bits, so count * kRectSize in the check below cannot overflow.
    const std::uint64_t count = GetLE32(data + 8);
    // The rectangles follow the fixed 32-byte header whatever dwSize says;
    // a count the buffer cannot hold is rejected instead of read past.
    if (headerSize < kHeaderSize || count > (size - kHeaderSize) / kRectSize)
        return false;
    std::vector<TRect> rects;
    rects.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + kHeaderSize + i * kRectSize;
        // Each field is read as an unsigned 32-bit value and converted to int, which reverses
        // ToData's conversion.
        const TRect r{int(GetLE32(p)), int(GetLE32(p + 4)), int(GetLE32(p + 8)), int(GetLE32(p + 12))};
        if (!r.IsEmpty())
            rects.push_back(r);
    }
    // The stored rectangles may overlap or come in any order; FromRects rebuilds the canonical
    // form.
    out = FromRects(rects);
    return true;
}

bool TRegion::Contains(int x, int y) const
{
    // Bottoms never decrease along a banded list: find the band holding y.
    auto it = std::upper_bound(rects_.begin(), rects_.end(), y, [](int v, const TRect& r) { return v < r.Bottom; });
    // upper_bound lands on the first rectangle of the band holding y or of a later band; a later
    // band's Top exceeds y and stops the loop. Example: with bands [0,2) and [4,6), y=3 reaches
    // the [4,6) band and returns false.
    for (; it != rects_.end() && it->Top <= y; ++it)
        if (x >= it->Left && x < it->Right)
            return true;
    return false;
}

TRect TRegion::BoundingBox() const
{
    if (rects_.empty())
        return {};
    // Band order gives the top from the first rectangle and the bottom from the last; only the x
    // extents need the loop.
    TRect box{INT_MAX, rects_.front().Top, INT_MIN, rects_.back().Bottom};
    for (const TRect& r : rects_) {
        box.Left = std::min(box.Left, r.Left);
        box.Right = std::max(box.Right, r.Right);
    }
    return box;
}

TRegion TRegion::Union(const TRegion& other) const
{
    // With an empty operand the other one is returned as it stands, with no combining.
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    TRegion r;
    r.rects_ = Combine(TSetOp::Union, rects_, other.rects_);
    return r;
}

TRegion TRegion::Intersect(const TRegion& other) const
{
    TRegion r;
    if (!IsEmpty() && !other.IsEmpty())
        r.rects_ = Combine(TSetOp::Intersect, rects_, other.rects_);
    return r;
}

TRegion TRegion::Subtract(const TRegion& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return *this;
    TRegion r;
    r.rects_ = Combine(TSetOp::Subtract, rects_, other.rects_);
    return r;
}

TRegion TRegion::Offset(int dx, int dy) const
{
    TRegion r;
    r.rects_.reserve(rects_.size());
    for (const TRect& s : rects_) {
        // Saturate instead of wrapping; a rectangle squeezed empty at the
        // edge of the coordinate range is dropped.
        const TRect t = s.Offset(dx, dy);
        if (!t.IsEmpty())
            r.rects_.push_back(t);
    }
    // A dropped rectangle can leave the list out of canonical form, so it is rebuilt.
    if (r.rects_.size() != rects_.size())
        return FromRects(r.rects_);
    return r;
}

std::vector<std::uint8_t> TRegion::ToData() const
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + rects_.size() * kRectSize);
    const TRect box = BoundingBox();
    // Ints are written as their 32-bit patterns, which FromData's int conversion turns back into
    // the same values.
    PutLE32(out, kHeaderSize);
    PutLE32(out, kRectanglesType);
    PutLE32(out, std::uint32_t(rects_.size()));
    PutLE32(out, std::uint32_t(rects_.size() * kRectSize));
    for (int v : {box.Left, box.Top, box.Right, box.Bottom})
        PutLE32(out, std::uint32_t(v));
    for (const TRect& r : rects_)
        for (int v : {r.Left, r.Top, r.Right, r.Bottom})
            PutLE32(out, std::uint32_t(v));
    return out;
}

QRegion TRegion::ToQRegion() const
{
    // A QRect keeps its width and its last pixel in an int, so a region
    // reaching towards the ends of the int range (read from region data) is
    // cut to a range it can hold, far beyond any window.
    constexpr TRect qtRange{-kQtCoordinateLimit, -kQtCoordinateLimit, kQtCoordinateLimit, kQtCoordinateLimit};
    const TRect box = BoundingBox();
    if (!IsEmpty() && box.Intersect(qtRange) != box)
        return Intersect(TRegion(qtRange)).ToQRegion();
    std::vector<QRect> qrects;
    qrects.reserve(rects_.size());
    for (const TRect& r : rects_)
        qrects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
    QRegion q;
    q.setRects(qrects.data(), int(qrects.size()));
    return q;
}

TRegion TRegion::FromImageExcept(const QImage& img, TColor key)
{
    TRegion rgn;
    if (img.isNull())
        return rgn;
    // Images that are not 32-bit are converted so that each row can be read as 32-bit pixels.
    const QImage rgb = img.depth() == 32 ? img : img.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t keyPx = ColorToPixel(key);
    BandBuilder builder(rgn.rects_);
    std::vector<int> runs;
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        runs.clear();
        int x = 0;
        // Runs of non-key pixels become spans; consecutive runs are separated by key pixels, so
        // they never touch.
        while (x < w) {
            while (x < w && IsKeyPixel(row[x], keyPx))
                ++x;
            if (x == w)
                break;
            const int x0 = x;
            while (x < w && !IsKeyPixel(row[x], keyPx))
                ++x;
            runs.push_back(x0);
            runs.push_back(x);
        }
        // Each row is one pixel high; BandBuilder merges consecutive rows with equal runs into one
        // band.
        builder.Add(y, y + 1, runs.data(), runs.size());
    }
    return rgn;
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects)
{
    std::vector<int> ys;
    for (const TRect& r : rects) {
        if (r.IsEmpty())
            continue;
        ys.push_back(r.Top);
        ys.push_back(r.Bottom);
    }
    // Distinct edges cut the plane into slices; no rectangle edge lies strictly inside a slice.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    TRegion rgn;
    BandBuilder builder(rgn.rects_);
    std::vector<std::pair<int, int>> row;
    std::vector<int> spans;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        row.clear();
        // A rectangle covering the slice's top row covers the whole slice.
        for (const TRect& r : rects)
            if (!r.IsEmpty() && r.Top <= ys[k] && ys[k] < r.Bottom)
                row.emplace_back(r.Left, r.Right);
        std::sort(row.begin(), row.end());
        spans.clear();
        for (const auto& [l, r] : row) {
            // Overlapping or touching spans are merged; for example (0,3), (3,5) and (7,9) give
            // 0,5,7,9.
            if (!spans.empty() && spans.back() >= l) {
                spans.back() = std::max(spans.back(), r);
                continue;
            }
            spans.push_back(l);
            spans.push_back(r);
        }
        builder.Add(ys[k], ys[k + 1], spans.data(), spans.size());
    }
    return rgn;
}
