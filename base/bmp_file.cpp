// The clock skins' BMP reader. Skins come from anywhere (image tools, old skin packs, downloads), so the
// file is read whole and every size its headers claim is checked against what it holds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/dib.h"
#include "base/file_save.h"
#include "base/picture.h"

namespace vt {

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kCoreHeader = 12;   // the OS/2 header: 16-bit sizes, three-byte palette entries
constexpr size_t kInfoHeader = sizeof(BITMAPINFOHEADER);
constexpr size_t kLargestHeader = 124;

std::uint32_t Le(const std::string& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// What the headers say, once every part of it was found inside the file.
struct BmpLayout {
    int width = 0;
    int height = 0;   // negative: rows from the top
    std::uint32_t bits = 0;
    std::uint32_t compression = BI_RGB;
    std::vector<RGBQUAD> palette;
    std::uint32_t masks[3] = {};
    size_t pixelsAt = 0;
    int Rows() const { return height < 0 ? -height : height; }
};

// Palette entries of `entrySize` bytes (blue, green, red, and a fourth byte or none); the caller has
// checked that they lie inside the file.
std::vector<RGBQUAD> ReadPalette(const std::string& b, size_t at, size_t count, size_t entrySize) {
    std::vector<RGBQUAD> palette;
    for (size_t i = 0; i < count; ++i, at += entrySize)
        palette.push_back(RGBQUAD{static_cast<BYTE>(b[at]), static_cast<BYTE>(b[at + 1]), static_cast<BYTE>(b[at + 2]), 0});
    return palette;
}

bool SidesFit(std::int64_t width, std::int64_t rows, int maxSide) {
    return width > 0 && width <= maxSide && rows > 0 && rows <= maxSide;
}

std::optional<BmpLayout> ReadCoreHeader(const std::string& b, int maxSide) {
    if (b.size() < kFileHeader + kCoreHeader) return std::nullopt;
    BmpLayout l;
    l.width = static_cast<int>(Le(b, 18, 2));
    l.height = static_cast<int>(Le(b, 20, 2));   // unsigned here: always rows from the bottom
    l.bits = Le(b, 24, 2);
    if (!SidesFit(l.width, l.height, maxSide) || Le(b, 22, 2) != 1) return std::nullopt;
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24) return std::nullopt;
    constexpr size_t paletteAt = kFileHeader + kCoreHeader;
    l.pixelsAt = Le(b, 10, 4);
    if (l.pixelsAt < paletteAt || l.pixelsAt > b.size()) return std::nullopt;
    // Many writers keep only the colours they use: the palette ends where the pixels begin.
    const size_t colours = l.bits <= 8 ? std::min<size_t>(size_t{1} << l.bits, (l.pixelsAt - paletteAt) / 3) : 0;
    if (l.bits <= 8 && colours == 0) return std::nullopt;
    l.palette = ReadPalette(b, paletteAt, colours, 3);
    return l;
}

std::optional<BmpLayout> ReadInfoHeader(const std::string& b, std::uint32_t headerSize, int maxSide) {
    if (b.size() < kFileHeader + kInfoHeader || headerSize < kInfoHeader || headerSize > kLargestHeader)
        return std::nullopt;
    BmpLayout l;
    l.width = static_cast<std::int32_t>(Le(b, 18, 4));
    const auto height = static_cast<std::int32_t>(Le(b, 22, 4));
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (!SidesFit(l.width, rows, maxSide) || Le(b, 26, 2) != 1) return std::nullopt;
    l.height = height;
    l.bits = Le(b, 28, 2);
    l.compression = Le(b, 30, 4);
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32) return std::nullopt;
    const bool fields = l.compression == BI_BITFIELDS && (l.bits == 16 || l.bits == 32);
    // Run-length pictures are stored from the bottom row up; one that claims otherwise is damaged.
    const bool runs = height > 0 && ((l.compression == BI_RLE8 && l.bits == 8) || (l.compression == BI_RLE4 && l.bits == 4));
    if (l.compression != BI_RGB && !fields && !runs) return std::nullopt;
    // Masks follow a 40-byte header and sit inside the larger ones, at the same place either way.
    const size_t masksEnd = kFileHeader + std::max<size_t>(headerSize, fields ? kInfoHeader + 12 : 0);
    const std::uint32_t used = Le(b, 46, 4);
    const std::uint32_t colours = l.bits <= 8 ? (used ? used : 1u << l.bits) : 0;
    if (colours > (1u << std::min<std::uint32_t>(l.bits, 8))) return std::nullopt;
    if (masksEnd + static_cast<size_t>(colours) * 4 > b.size()) return std::nullopt;
    if (fields)
        for (int i = 0; i < 3; ++i) l.masks[i] = Le(b, kFileHeader + kInfoHeader + 4 * static_cast<size_t>(i), 4);
    l.palette = ReadPalette(b, masksEnd, colours, 4);
    l.pixelsAt = Le(b, 10, 4);
    if (l.pixelsAt < kFileHeader + headerSize || l.pixelsAt > b.size()) return std::nullopt;
    return l;
}

// Uncompressed rows (and bit fields) through the system, from a header of our own that describes exactly
// what was checked: the colour-space parts of the larger headers are left out.
bool CopyRows(const std::string& b, const BmpLayout& l, HBITMAP target) {
    const size_t stride = ((static_cast<size_t>(l.width) * l.bits + 31) / 32) * 4;
    if (b.size() - l.pixelsAt < stride * static_cast<size_t>(l.Rows())) return false;
    std::vector<std::uint32_t> info((kInfoHeader + 256 * sizeof(RGBQUAD)) / 4, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = kInfoHeader;
    header->biWidth = l.width;
    header->biHeight = l.height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(l.bits);
    header->biCompression = l.compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    header->biClrUsed = static_cast<DWORD>(l.palette.size());
    auto* tail = reinterpret_cast<unsigned char*>(info.data()) + kInfoHeader;
    if (header->biCompression == BI_BITFIELDS) std::memcpy(tail, l.masks, sizeof l.masks);
    else if (!l.palette.empty()) std::memcpy(tail, l.palette.data(), l.palette.size() * sizeof(RGBQUAD));
    UniqueMemDC dc(CreateCompatibleDC(nullptr));
    return dc && SetDIBits(dc.get(), target, 0, static_cast<UINT>(l.Rows()), b.data() + l.pixelsAt,
                           reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS) == l.Rows();
}

// RLE8 and RLE4 into the top-down pixels: runs of one colour, runs of literal indexes, jumps and row
// ends. Pixels past a row's end are dropped; pixels jumped over keep the black they start with; a colour
// index beyond the palette is black too. False when the data ends before its last row or end mark.
bool DecodeRuns(const std::string& b, const BmpLayout& l, std::uint32_t* out) {
    const bool nibbles = l.bits == 4;
    const int rows = l.Rows();
    const size_t end = b.size();
    size_t p = l.pixelsAt;
    int x = 0, y = 0;   // y counts rows from the bottom
    auto at = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    auto put = [&](unsigned index) {
        if (x >= l.width || y >= rows) return;
        std::uint32_t colour = 0;
        if (index < l.palette.size()) std::memcpy(&colour, &l.palette[index], sizeof colour);
        out[static_cast<size_t>(rows - 1 - y) * static_cast<size_t>(l.width) + static_cast<size_t>(x)] = colour;
        ++x;
    };
    while (y < rows) {
        if (end - p < 2) return false;
        const unsigned count = at(p), value = at(p + 1);
        p += 2;
        if (count > 0) {
            // Only the pixels inside the row cost anything: x never goes back within a row.
            const unsigned shown = std::min<unsigned>(count, static_cast<unsigned>(l.width - std::min(x, l.width)));
            for (unsigned i = 0; i < shown; ++i) put(nibbles ? (i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {   // end of the row
            x = 0;
            ++y;
        } else if (value == 1) {   // end of the picture
            return true;
        } else if (value == 2) {   // a jump right and up
            if (end - p < 2) return false;
            x = std::min(l.width, x + static_cast<int>(at(p)));
            y += static_cast<int>(at(p + 1));
            p += 2;
        } else {   // `value` literal indexes, padded to a whole word
            const size_t bytes = nibbles ? (value + 1) / 2 : value;
            if (end - p < bytes) return false;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned byte = at(p + (nibbles ? i / 2 : i));
                put(nibbles ? (i % 2 ? byte & 15 : byte >> 4) : byte);
            }
            p = std::min(end, p + bytes + (bytes & 1));
        }
    }
    return true;
}

}  // namespace

BmpPicture LoadBmpFile(const std::wstring& path, int maxSide) {
    const size_t limit =
        kFileHeader + kLargestHeader + 1024 + static_cast<size_t>(maxSide) * static_cast<size_t>(maxSide) * 4;
    const std::optional<std::string> read = ReadWholeFile(path, limit);
    if (!read || read->size() < kFileHeader + 4 || (*read)[0] != 'B' || (*read)[1] != 'M') return {};
    const std::string& b = *read;
    const std::uint32_t headerSize = Le(b, kFileHeader, 4);
    const std::optional<BmpLayout> layout =
        headerSize == kCoreHeader ? ReadCoreHeader(b, maxSide) : ReadInfoHeader(b, headerSize, maxSide);
    if (!layout) return {};
    const BmpLayout& l = *layout;

    BmpPicture r;
    BITMAPINFO top = TopDownDib32(l.width, l.Rows());
    void* pixels = nullptr;
    r.bitmap.reset(CreateDIBSection(nullptr, &top, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!r.bitmap || !pixels) return {};
    const bool runs = l.compression == BI_RLE8 || l.compression == BI_RLE4;
    if (runs ? !DecodeRuns(b, l, static_cast<std::uint32_t*>(pixels)) : !CopyRows(b, l, r.bitmap.get())) return {};
    GdiFlush();
    r.width = l.width;
    r.height = l.Rows();
    return r;
}

}  // namespace vt
