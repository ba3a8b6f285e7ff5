/*
 * Builds bitmap skins for the tests and reads painted pixels back. WriteBitmapFile turns a
 * top-down list of colours into a BMP in one of four stored layouts. WriteSyntheticSkin uses it to
 * write Numbers.bmp and Text.bmp, giving each cell its own colour. The colour lookups map a
 * painted pixel back to the digit cell, text cell or character that produced it. DibCanvas
 * supplies a DC whose 32-bit pixels Pixel can read once GDI has drawn into it.
 */
#include "support/clock_skin_fixture.h"

#include <algorithm>
#include <string>

#include "clock/clock_skin.h"
#include "support/test_support.h"

namespace vt::test {

namespace {

// Writes the low `count` bytes of v at `at`, least significant first, which is the byte order BMP
// fields use; the string must already be long enough.
void Put(std::string& bytes, size_t at, std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Packs the colour as 0xRRGGBB, so a 3-byte little-endian Put stores it as blue, green, red, the
// order of BMP palette entries and 24-bit pixels.
std::uint32_t Bgr(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

void WriteBitmapFile(const std::wstring& path, int width, int height, const std::vector<COLORREF>& pixels,
                     BmpFormat format) {
    const bool core = format == BmpFormat::Core24 || format == BmpFormat::Core8;
    const bool indexed = format == BmpFormat::Rle8 || format == BmpFormat::Core8;
    std::vector<COLORREF> palette;
    std::vector<unsigned> indexes;
    // Palette entries are the distinct colours in order of first appearance, and indexes holds
    // each pixel's entry; three pixels red, blue, red give palette {red, blue} and indexes {0, 1,
    // 0}.
    for (COLORREF c : pixels) {
        auto found = std::find(palette.begin(), palette.end(), c);
        if (found == palette.end()) found = palette.insert(palette.end(), c);
        indexes.push_back(static_cast<unsigned>(found - palette.begin()));
    }
    if (!indexed) palette.clear();
    // 14-byte file header plus a 12-byte core header is 26, or plus a 40-byte info header is 54;
    // core palette entries are 3-byte triples, info entries 4-byte quads.
    const size_t entry = core ? 3 : 4, headerEnd = core ? 26 : 54;
    std::string bytes(headerEnd + palette.size() * entry, '\0');
    for (size_t i = 0; i < palette.size(); ++i) Put(bytes, headerEnd + i * entry, Bgr(palette[i]), 3);
    const size_t pixelsAt = bytes.size(), w = static_cast<size_t>(width);
    const int bits = indexed ? 8 : 24;
    // Rows go out last first because the header's positive height declares a bottom-up bitmap,
    // while `pixels` is given top row first.
    for (int y = height - 1; y >= 0; --y) {   // bottom-up
        const unsigned* row = &indexes[static_cast<size_t>(y) * w];
        for (size_t x = 0; format == BmpFormat::Rle8 && x < w;) {
            const size_t left = w - x;
            // In RLE8, a literal run needs a count of at least 3, because counts 0 to 2 after a
            // zero byte are the end-of-line, end-of-bitmap and delta escapes. The literal bytes
            // are padded to an even length: a 5-wide odd row becomes 00 05, five indexes and one
            // 00.
            if (y % 2 == 1 && left >= 3) {   // a literal run, odd at most: the word padding comes into play
                const size_t n = std::min<size_t>(left, 101);
                bytes += {'\0', static_cast<char>(n)};
                for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(row[x + i]);
                if (n % 2) bytes += '\0';
                x += n;
                continue;
            }
            // Even rows, and the last one or two pixels of odd rows, are encoded as (count, index)
            // pairs of at most 255 repeats.
            size_t run = 1;
            while (run < left && run < 255 && row[x + run] == row[x]) ++run;
            bytes += {static_cast<char>(run), static_cast<char>(row[x])};
            x += run;
        }
        if (format == BmpFormat::Rle8) {
            // Every row ends with 00 00. Row 0 is written last, so it also gets the 00 01
            // end-of-bitmap mark; the length argument keeps the embedded zeros in the string.
            bytes += std::string("\0\0\0\1", y == 0 ? 4 : 2);   // row end, then picture end
            continue;
        }
        // Rows are padded to whole 32-bit words: 10 pixels at 24 bits take 30 bytes, rounded up to
        // 32.
        std::string line(((w * bits + 31) / 32) * 4, '\0');
        for (size_t x = 0; x < w; ++x)
            if (indexed) line[x] = static_cast<char>(row[x]);
            else Put(line, x * 3, Bgr(pixels[static_cast<size_t>(y) * w + x]), 3);
        bytes += line;
    }
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The header is filled in only now, once the final file size and the offset of the pixel data
    // are known.
    Put(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    Put(bytes, 10, static_cast<std::uint32_t>(pixelsAt), 4);
    Put(bytes, 14, core ? 12 : 40, 4);
    // The width is at 18. The height follows at 20 (core) or 22 (info), then planes at 22 or 26,
    // and bit count at 24 or 28.
    const int field = core ? 2 : 4;   // the core header's width, height, planes and bit count are 16-bit
    Put(bytes, 18, static_cast<std::uint32_t>(width), field);
    Put(bytes, 18 + field, static_cast<std::uint32_t>(height), field);
    Put(bytes, 18 + 2 * field, 1, 2);
    Put(bytes, 20 + 2 * field, static_cast<std::uint32_t>(bits), 2);
    if (!core) {
        // The image size counts the encoded bytes after the palette, and the colours-used field
        // gives the palette length, which is 0 for 24-bit.
        Put(bytes, 30, format == BmpFormat::Rle8 ? BI_RLE8 : BI_RGB, 4);
        Put(bytes, 34, static_cast<std::uint32_t>(bytes.size() - pixelsAt), 4);
        Put(bytes, 46, static_cast<std::uint32_t>(palette.size()), 4);
    }
    WriteFileBytes(path, bytes);
}

void WriteSyntheticSkin(const std::wstring& folder, const SkinShape& s, BmpFormat format) {
    // The result is not checked, so a folder that already exists is reused.
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring base = folder;
    if (base.back() != L'\\') base += L'\\';

    const int nw = s.digitWidth * kNumbersCells + s.numbersExtraWidth, nh = s.digitHeight;
    std::vector<COLORREF> numbers(static_cast<size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // Columns beyond the last full cell, which come from numbersExtraWidth, take the last
            // cell's colour. A column that is a multiple of digitWidth still gets the key pixel in
            // row 0.
            int cell = std::min(x / s.digitWidth, kNumbersCells - 1);
            bool corner = x % s.digitWidth == 0 && y == 0;
            numbers[static_cast<size_t>(y) * nw + x] = corner ? kSkinKey : DigitCellColor(cell);
        }
    WriteBitmapFile(base + kNumbersFileName, nw, nh, numbers, format);

    const int tw = s.textCellWidth * kTextColumns, th = s.textCellHeight * kTextRows;
    std::vector<COLORREF> text(static_cast<size_t>(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            int column = x / s.textCellWidth, row = y / s.textCellHeight;
            // The top-left pixel of every text cell is the key colour, and so is the whole
            // bottom-right cell.
            bool corner = x % s.textCellWidth == 0 && y % s.textCellHeight == 0;
            bool keyCell = column == kTextColumns - 1 && row == kTextRows - 1;
            text[static_cast<size_t>(y) * tw + x] = corner || keyCell ? kSkinKey : TextCellColor(column, row);
        }
    WriteBitmapFile(base + kTextFileName, tw, th, text, format);
}

// Searches the cells in order and returns the first whose colour matches; any other colour,
// including kSkinKey, gives nullopt.
std::optional<int> DigitOfColor(COLORREF c) {
    for (int d = 0; d < kNumbersCells; ++d)
        if (DigitCellColor(d) == c) return d;
    return std::nullopt;
}

std::optional<TextCellOfColor> TextCellOf(COLORREF c) {
    for (int r = 0; r < kTextRows; ++r)
        for (int col = 0; col < kTextColumns; ++col)
            if (TextCellColor(col, r) == c) return TextCellOfColor{col, r};
    return std::nullopt;
}

std::optional<wchar_t> TextCharOfColor(COLORREF c) {
    auto cell = TextCellOf(c);
    if (!cell) return std::nullopt;
    // Tries the printable ASCII characters from '!' to '~', skipping lower case, and returns the
    // first whose TextGlyphCell lands on the matched cell; the space character is never returned.
    for (wchar_t ch = 33; ch <= 126; ++ch) {
        if (ch >= L'a' && ch <= L'z') continue;   // upper case stands for both
        auto g = TextGlyphCell(ch);
        if (g && g->column == cell->column && g->row == cell->row) return ch;
    }
    return std::nullopt;
}

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so pixel (x, y) sits at bits_[y * width + x].
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint32_t*>(bits);
    dc_.reset(CreateCompatibleDC(nullptr));
    select_.emplace(dc_.get(), bitmap_.get());
    Fill(fill);
}

void DibCanvas::Fill(COLORREF c) {
    // Flushes batched GDI drawing before the bits are written directly, so it cannot land on top
    // of the fill afterwards.
    GdiFlush();
    // A 32-bit BI_RGB pixel holds 0x00RRGGBB, so the colour is repacked from COLORREF's 0x00BBGGRR
    // order.
    const std::uint32_t v = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = v;
}

COLORREF DibCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    GdiFlush();
    std::uint32_t v = bits_[static_cast<size_t>(y) * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace vt::test
