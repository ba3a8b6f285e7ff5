/*
 * Decodes picture files through WIC into premultiplied 32-bit top-down DIB sections, draws them
 * with AlphaBlend, and caches them by path. A per-thread count of PictureDecoding objects keeps
 * the imaging component loaded while any decoding lasts and drops it at zero. PictureCache::Find
 * checks each entry against the file's write time and size, and a Drawing holds shared pointers so
 * the pictures it returned outlive the cache clearing or reloading them.
 */
#include "base/picture.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/dib.h"
#include "base/late_library.h"

namespace vt {

namespace {
// At this side a picture takes at most 4096 × 4096 × 4 bytes, 64 MiB.
constexpr UINT kMaxPictureSide = 4096;   // a hostile file must not make the program allocate gigabytes

// This thread's decodings under way, and the imaging component while any is (loaded by the first decode).
thread_local int decodings = 0;
// Per thread, so a decode ending on one thread never frees another thread's component.
thread_local std::unique_ptr<BorrowedComClass> imaging;

}  // namespace

PictureDecoding::PictureDecoding() { ++decodings; }

PictureDecoding::~PictureDecoding() {
    // Dropping the component at zero requires every object made from it to be gone; LoadPicture
    // declares its decoding before its ComPtrs so they are destroyed first.
    if (--decodings == 0) imaging.reset();
}

AlphaBitmap CreateAlphaBitmap(int width, int height) {
    AlphaBitmap result;
    if (width <= 0 || height <= 0) return result;
    BITMAPINFO bi = TopDownDib32(width, height);
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return result;
    result.bitmap = std::move(dib);
    result.width = width;
    result.height = height;
    return result;
}

PixelView PixelsOf(HBITMAP bitmap) {
    DIBSECTION dib{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, so any other bitmap fails this
    // size check.
    if (!bitmap || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib) return {};
    if (dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits) return {};
    return {static_cast<Bgra*>(dib.dsBm.bmBits), dib.dsBm.bmWidth, dib.dsBm.bmHeight};
}

AlphaBitmap LoadPicture(const std::wstring& path) {
    AlphaBitmap result;
    // A missing path returns before COM or the component is touched.
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return result;
    // The calling thread may already have COM in either model; a refused second initialisation still leaves
    // COM usable here.
    ComApartment apartment;
    // Declared after the apartment and before every ComPtr, so the ComPtrs are released, then the
    // count drops, then the apartment ends.
    PictureDecoding decoding;   // outlives every object of the component below
    // With nothrow, a failed allocation leaves imaging null and the load returns empty.
    if (!imaging) imaging.reset(new (std::nothrow) BorrowedComClass(L"windowscodecs.dll", CLSID_WICImagingFactory));
    ComPtr<IWICImagingFactory> factory;
    if (!imaging || FAILED(imaging->Create(IID_IWICImagingFactory, factory.put_void()))) return result;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.put())))
        return result;
    ComPtr<IWICBitmapFrameDecode> frame;
    // Only the first frame is read from a multi-frame file.
    if (FAILED(decoder->GetFrame(0, frame.put()))) return result;
    // Straight alpha first, so that the colours are scaled by their alpha exactly once, below. Pictures
    // without an alpha channel come out with alpha 255.
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return result;
    UINT width = 0, height = 0;
    // The size is checked before anything is allocated.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide)
        return result;
    AlphaBitmap picture = CreateAlphaBitmap(static_cast<int>(width), static_cast<int>(height));
    if (!picture) return result;
    const PixelView pixels = PixelsOf(picture);
    // Four bytes per pixel leave a 32-bit DIB row without padding, so rows match the DIB exactly;
    // at 4096 a side the total fits in a UINT.
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(pixels.pixels))))
        return result;
    // Integer division rounds down: b 200 at alpha 128 gives 25600 / 255 = 100; alpha 255 leaves
    // colours unchanged.
    const int count = pixels.width * pixels.height;
    for (int i = 0; i < count; ++i) {
        Bgra& p = pixels.pixels[i];
        p.b = static_cast<std::uint8_t>(p.b * p.a / 255);
        p.g = static_cast<std::uint8_t>(p.g * p.a / 255);
        p.r = static_cast<std::uint8_t>(p.r * p.a / 255);
    }
    return picture;
}

void DrawAlphaBitmap(HDC dc, const AlphaBitmap& picture, const RECT& dest) {
    if (!picture || dest.right <= dest.left || dest.bottom <= dest.top) return;
    UniqueMemDC src(CreateCompatibleDC(dc));
    if (!src) return;
    SelectGuard keep(src.get(), picture.bitmap.get());
    // Source alpha with constant alpha 255 blends by each pixel's premultiplied alpha, which is
    // why LoadPicture premultiplies.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, src.get(), 0, 0,
               picture.width, picture.height, blend);
}

const AlphaBitmap& NoPicture() {
    static const AlphaBitmap none;
    return none;
}

// A missing path or a folder drops its entry. A match needs both write time and size; otherwise
// the file is decoded again. A failed decode is kept as an empty picture, so it is not retried
// until the file changes. Only a new path at 64 entries clears the whole map.
std::shared_ptr<const AlphaBitmap> PictureCache::Find(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        entries_.erase(path);
        return nullptr;
    }
    const std::uint64_t written =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    auto found = entries_.find(path);
    if (found != entries_.end() && found->second.written == written && found->second.size == size)
        return found->second.picture;
    if (found == entries_.end() && entries_.size() >= kMostPictures) entries_.clear();
    Entry& entry = entries_[path];
    entry = Entry{written, size, std::make_shared<const AlphaBitmap>(LoadPicture(path))};
    return entry.picture;
}

// held_ keeps each returned picture alive, so its reference stays valid after the cache clears or
// reloads it.
const AlphaBitmap& PictureCache::Drawing::Load(const std::wstring& path) {
    std::shared_ptr<const AlphaBitmap> picture = cache_.Find(path);
    if (!picture) return NoPicture();
    held_.push_back(std::move(picture));
    return *held_.back();
}

}  // namespace vt
