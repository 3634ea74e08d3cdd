/*
 * Keeps a picture as a 32-bit RGB32 image that its canvas draws into, with resizing that keeps the
 * overlapping part, bounds-checked row and pixel access, deep copies and loading from any image
 * format.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

// The canvas points at the member image itself, so replacing image_ later (resize, Assign, load)
// keeps it aimed at the current picture.
TBitmap::TBitmap() : canvas_(&image_) {}

TBitmap::TBitmap(int width, int height) : canvas_(&image_) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height)
{
    // A zero or negative size gives an empty image instead of failing.
    if (width <= 0 || height <= 0) {
        if (!image_.isNull())
            image_ = QImage();
        return;
    }
    if (width == image_.width() && height == image_.height())
        return;
    // Keep what fits of the old picture; the rest starts white.
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(0xFFFFFFFFu);
    // A null old image has zero width and height, so nothing is copied. Growing 2x2 to 4x3 copies
    // two pixels of each of the first two rows.
    const int rows = std::min(height, image_.height());
    const int cols = std::min(width, image_.width());
    for (int y = 0; y < rows; ++y)
        std::memcpy(next.scanLine(y), image_.constScanLine(y), std::size_t(cols) * sizeof(std::uint32_t));
    image_ = std::move(next);
}

std::uint32_t* TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= image_.height())
        return nullptr;
    return reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
}

const std::uint32_t* TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= image_.height())
        return nullptr;
    return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return clNone;
    return PixelToColor(ScanLine(y)[x]);
}

void TBitmap::SetPixel(int x, int y, TColor c)
{
    // clNone means nothing to draw, so the pixel is left as it was.
    if (c == clNone || x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    ScanLine(y)[x] = ColorToPixel(c);
}

void TBitmap::Assign(const TBitmap& other)
{
    if (&other == this)
        return;
    // copy() makes a deep copy, so later drawing on either bitmap does not show in the other.
    image_ = other.image_.copy();
}

void TBitmap::LoadFromImage(const QImage& img)
{
    image_ = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_RGB32);
}
