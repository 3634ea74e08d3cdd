// Rectangle copies between images: plain, stretched (nearest pixel), with a
// raster operation, or leaving out a key colour.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include "platform/graphics/CanvasPainter.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using i64 = std::int64_t;

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// Any ternary raster operation on RGB: bit (P S D) of the operation's index
// byte gives the result for that combination of pattern, source and
// destination bits.
std::uint32_t ApplyRop(std::uint32_t rop, std::uint32_t d, std::uint32_t s, std::uint32_t p)
{
    // Four common operations have direct formulas, and every result has its top byte forced to
    // opaque. Other codes go through the general index loop below.
    switch (rop) {
    case SRCCOPY: return s | 0xFF000000u;
    case SRCAND: return (d & s) | 0xFF000000u;
    case SRCPAINT: return (d | s) | 0xFF000000u;
    case SRCINVERT: return ((d ^ s) & kRgbMask) | 0xFF000000u;
    case DSPDxax: return ((d ^ (s & (p ^ d))) & kRgbMask) | 0xFF000000u;
    default: break;
    }
    // The index byte is read from bits 16 to 23 of the code. For example, an index of 0xCC sets
    // bits 2, 3, 6 and 7, which are exactly the combinations where the source bit is set. So the
    // OR of those terms equals s.
    const unsigned index = (rop >> 16) & 0xFF;
    std::uint32_t out = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((index >> i) & 1))
            continue;
        // Each set bit adds one term that is evaluated on all 32 bits at once. The complements set
        // the top byte, so the result is masked to RGB afterwards.
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return (out & kRgbMask) | 0xFF000000u;
}

std::uint32_t PatternAt(const TInk& ink, i64 x, i64 y)
{
    switch (ink.kind) {
    case TInk::Solid: return ink.solid;
    // The 8 by 8 pattern tiles the device plane. Masking with 7 also folds negative coordinates
    // into 0 to 7, so -1 becomes 7.
    case TInk::Pattern: return ink.pattern[std::size_t(y & 7)][std::size_t(x & 7)];
    case TInk::None: break;
    }
    // With no ink, raster operations see a pattern of zero.
    return 0;
}

struct BlitJob {
    TDevRect dest;
    TDevRect src;
    std::uint32_t rop = SRCCOPY;
    // With a key set, a source pixel that IsKeyPixel matches leaves the destination pixel
    // untouched.
    std::optional<std::uint32_t> key;  // pixel of the colour to leave out
};

// Source coordinate for every destination coordinate of [from, to): pixel
// centres map to pixel centres, so a 1:1 copy is exact and a stretch picks
// the nearest source pixel. -1 marks coordinates outside the source.
std::vector<i64> MapAxis(i64 from, i64 to, i64 d0, i64 dn, i64 s0, i64 sn, i64 limit)
{
    std::vector<i64> map;
    map.reserve(std::size_t(std::max<i64>(to - from, 0)));
    for (i64 v = from; v < to; ++v) {
        // The 128-bit product cannot overflow. For example, with dn = 4 and sn = 2, offsets 0 to 3
        // give (1, 3, 5, 7) * 2 / 8, which is source offsets 0, 0, 1, 1.
        const i64 s = sn == dn ? s0 + (v - d0) : s0 + i64((__int128(2) * (v - d0) + 1) * sn / (__int128(2) * dn));
        // limit is the image's width or height. Parts of the source rectangle lying outside the
        // image are skipped, not clamped.
        map.push_back(s >= 0 && s < limit ? s : -1);
    }
    return map;
}

void CopyRow(const BlitJob& job, const TInk& brush, std::uint32_t* row, int a, int b, i64 y, const std::uint32_t* src,
             const std::vector<i64>& xmap, i64 x0)
{
    const bool plain = job.rop == SRCCOPY && !job.key;
    // With equal widths the map is a plain offset, so valid entries form one contiguous run.
    // Invalid entries can only sit at either end.
    if (plain && job.src.r - job.src.l == job.dest.r - job.dest.l) {
        // Source columns are contiguous here: trim to the source and copy.
        int lo = a;
        while (lo < b && xmap[std::size_t(lo - x0)] < 0)
            ++lo;
        int hi = b;
        while (hi > lo && xmap[std::size_t(hi - 1 - x0)] < 0)
            --hi;
        if (hi > lo)
            std::memmove(row + lo, src + xmap[std::size_t(lo - x0)], std::size_t(hi - lo) * sizeof(std::uint32_t));
        return;
    }
    for (int x = a; x < b; ++x) {
        const i64 sx = xmap[std::size_t(x - x0)];
        if (sx < 0)
            continue;
        const std::uint32_t s = src[sx];
        if (job.key && IsKeyPixel(s, *job.key))
            continue;
        // Here plain means a stretched SRCCOPY with no key. The source is copied with its top byte
        // set to opaque.
        row[x] = plain ? (s | 0xFF000000u) : ApplyRop(job.rop, row[x], s, PatternAt(brush, x, y));
    }
}

void Blit(const TCanvas& dst, const QImage& srcImage, const BlitJob& job)
{
    const i64 dw = job.dest.r - job.dest.l;
    const i64 dh = job.dest.b - job.dest.t;
    const i64 sw = job.src.r - job.src.l;
    const i64 sh = job.src.b - job.src.t;
    // Empty or inverted rectangles, a null image or a canvas without a target draw nothing.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || srcImage.isNull() || !dst.Target())
        return;
    // Reading from the image being written needs a snapshot of the source;
    // so does a source that is not 32-bit.
    QImage snapshot;
    const QImage* src = &srcImage;
    // A non-32-bit source is converted so that scanlines can be read as 32-bit pixels. A source
    // sharing the destination's bits is copied, so that rows are not read after they have been
    // overwritten.
    if (srcImage.depth() != 32)
        snapshot = srcImage.convertToFormat(QImage::Format_RGB32);
    else if (srcImage.constBits() == dst.Target()->constBits())
        snapshot = srcImage.copy();
    if (!snapshot.isNull())
        src = &snapshot;

    const TCanvasPainter p(dst);
    if (!p.Active())
        return;
    const TRect& box = p.Box();
    // The destination is clipped to the painter's box before mapping, so the maps cover only the
    // pixels that can be written.
    const i64 x0 = std::max<i64>(job.dest.l, box.Left);
    const i64 x1 = std::min<i64>(job.dest.r, box.Right);
    const i64 y0 = std::max<i64>(job.dest.t, box.Top);
    const i64 y1 = std::min<i64>(job.dest.b, box.Bottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::vector<i64> xmap = MapAxis(x0, x1, job.dest.l, dw, job.src.l, sw, src->width());
    const std::vector<i64> ymap = MapAxis(y0, y1, job.dest.t, dh, job.src.t, sh, src->height());
    const TInk brush = TInk::FromBrush(dst.Brush());
    for (i64 y = y0; y < y1; ++y) {
        const i64 sy = ymap[std::size_t(y - y0)];
        if (sy < 0)
            continue;
        const auto* srow = reinterpret_cast<const std::uint32_t*>(src->constScanLine(int(sy)));
        // ForVisible hands over the row and the visible span [a, b). CopyRow writes only within
        // that span.
        p.ForVisible(y, x0, x1,
                     [&](std::uint32_t* row, int a, int b) { CopyRow(job, brush, row, a, b, y, srow, xmap, x0); });
    }
}

TDevRect Dev(const TRect& r, TPoint org)
{
    // The offset is added in 64 bits, so a rectangle near the edge of the int range plus an origin
    // cannot overflow.
    return {i64(r.Left) + org.x, i64(r.Top) + org.y, i64(r.Right) + org.x, i64(r.Bottom) + org.y};
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect, std::uint32_t rop)
{
    if (!src.Target())
        return;
    // The source rectangle is shifted by the source canvas's own viewport origin, not by this
    // canvas's origin.
    Blit(*this, *src.Target(), {Dev(dest, ViewportOrg()), Dev(srcRect, src.ViewportOrg()), rop, std::nullopt});
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect, std::uint32_t rop)
{
    // A bitmap has no origin, so its rectangle is used as given.
    Blit(*this, src.Image(), {Dev(dest, ViewportOrg()), Dev(srcRect, {}), rop, std::nullopt});
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp)
{
    // Only the left and top of d are used; the copy rectangle is built from the bitmap's size.
    const TDevRect d{i64(x) + ViewportOrg().x, i64(y) + ViewportOrg().y, 0, 0};
    Blit(*this, bmp.Image(),
         {{d.l, d.t, d.l + bmp.Width(), d.t + bmp.Height()}, {0, 0, bmp.Width(), bmp.Height()}, SRCCOPY, std::nullopt});
}

void TCanvas::DrawTransparent(int x, int y, const TBitmap& bmp, TColor key)
{
    const TDevRect d{i64(x) + ViewportOrg().x, i64(y) + ViewportOrg().y, 0, 0};
    Blit(*this, bmp.Image(),
         {{d.l, d.t, d.l + bmp.Width(), d.t + bmp.Height()},
          {0, 0, bmp.Width(), bmp.Height()},
          SRCCOPY,
          key == clNone ? std::nullopt : std::optional(ColorToPixel(key))});
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp)
{
    // The whole bitmap is stretched to dest by nearest pixel, through MapAxis.
    Blit(*this, bmp.Image(), {Dev(dest, ViewportOrg()), {0, 0, bmp.Width(), bmp.Height()}, SRCCOPY, std::nullopt});
}
