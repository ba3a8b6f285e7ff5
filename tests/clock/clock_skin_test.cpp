/*
 * Tests how ClockSkin loads a skin folder's Numbers.bmp and Text.bmp into bitmaps and metrics, and
 * how GlyphDrawer draws digits, text characters and signs onto a DibCanvas through a SelectedSkin.
 * It also covers the text character map, the date abbreviations and the BMP reader behind the
 * skins. The synthetic skins give each cell its own colour (DigitCellColor, TextCellColor), so one
 * pixel read tells which cell landed there. Throughout, a failed load must leave the skin in
 * force, with its name and metrics, untouched.
 */
#include "clock/clock_skin.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "clock/clock_paint.h"
#include "clock/clock_paint_fakes.h"
#include "support/clock_skin_fixture.h"
#include "support/test_support.h"

namespace vt {
namespace {

using test::DibCanvas;
using test::DigitCellColor;
using test::kSkinKey;
using test::TextCellColor;

// Writes a synthetic skin of the given shape under name and points the skin at the folder. Tests
// call LoadSkin themselves.
struct SkinFolder {
    test::TempDir dir;
    ClockSkin skin;
    explicit SkinFolder(const test::SkinShape& shape = {}, const std::wstring& name = L"Gold") {
        test::WriteSyntheticSkin(dir.File(name), shape);
        skin.SetSkinsBase(dir.path());
    }
};

// Cell sizes are the bitmap sizes divided by fixed counts. Numbers.bmp 110 wide gives 110 / 11 =
// 10, and Text.bmp 186 x 24 gives cells of 186 / 31 = 6 by 24 / 3 = 8.
TEST(ClockSkin, CellMetricsComeFromBitmapSizes) {
    SkinFolder f;
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    const SkinMetrics& m = f.skin.Metrics();
    EXPECT_EQ(m.NumbersWidth, 110);
    EXPECT_EQ(m.NumbersHeight, 20);
    EXPECT_EQ(m.DigitWidth, 10);
    EXPECT_EQ(m.DigitHeight, 20);
    EXPECT_EQ(m.TextWidth, 186);
    EXPECT_EQ(m.TextHeight, 24);
    EXPECT_EQ(m.TextCellWidth, 6);
    EXPECT_EQ(m.TextCellHeight, 8);
    EXPECT_TRUE(f.skin.SkinLoaded());
    EXPECT_EQ(f.skin.SkinName(), L"Gold");
}

// 115 / 11 truncates to 10, so the five extra columns are never drawn. Digits are placed 12 apart,
// leaving two background columns between them, and the pixel at +10 shows the copy stops at 10.
// Row 24 is the last of 20 rows starting at y 5.
TEST(ClockSkin, OddNumbersWidthTruncatesTheDigitCell) {
    SkinFolder f({.numbersExtraWidth = 5});
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    EXPECT_EQ(f.skin.Metrics().NumbersWidth, 115);
    EXPECT_EQ(f.skin.Metrics().DigitWidth, 10);

    DibCanvas canvas(200, 40);
    SelectedSkin sel(canvas.dc(), f.skin);
    GlyphDrawer draw(canvas.dc(), sel, f.skin.Metrics(), false);
    for (int d = 0; d <= 9; ++d) draw.DrawDigitGlyph(d, d * 12, 5);
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(canvas.Pixel(d * 12 + 1, 6), DigitCellColor(d)) << d;
        EXPECT_EQ(canvas.Pixel(d * 12 + 9, 24), DigitCellColor(d)) << d;
        EXPECT_EQ(canvas.Pixel(d * 12 + 10, 10), RGB(0, 0, 0)) << "cell is 10 wide";
    }
}

// Half has a Numbers.bmp of another size but no Text.bmp, and Missing has no folder. Neither may
// replace the bitmap handle, the name or the 10 x 20 cell.
TEST(ClockSkin, FailedLoadKeepsThePreviousSkinMetricsAndName) {
    SkinFolder f;
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    HBITMAP numbers = f.skin.NumbersBitmap();
    // A half skin (only Numbers.bmp, of another size) and a missing folder.
    test::WriteSyntheticSkin(f.dir.File(L"Half"), {.digitWidth = 20, .digitHeight = 30});
    DeleteFileW(f.dir.File(L"Half\\Text.bmp").c_str());

    for (const wchar_t* name : {L"Half", L"Missing"}) {
        EXPECT_FALSE(f.skin.LoadSkin(name)) << name;
        EXPECT_TRUE(f.skin.SkinLoaded());
        EXPECT_EQ(f.skin.SkinName(), L"Gold");
        EXPECT_EQ(f.skin.NumbersBitmap(), numbers);
        EXPECT_EQ(f.skin.Metrics().DigitWidth, 10);
        EXPECT_EQ(f.skin.Metrics().DigitHeight, 20);
    }
}

// With no earlier skin, a failed load leaves nothing loaded and every metric zero.
TEST(ClockSkin, FirstLoadFailingLeavesNoSkin) {
    SkinFolder f;
    EXPECT_FALSE(f.skin.LoadSkin(L"Missing"));
    EXPECT_FALSE(f.skin.SkinLoaded());
    EXPECT_EQ(f.skin.Metrics(), SkinMetrics{});
}

TEST(ClockSkin, LaterLoadReplacesTheSkin) {
    SkinFolder f;
    test::WriteSyntheticSkin(f.dir.File(L"Big"), {.digitWidth = 16, .digitHeight = 28, .textCellWidth = 7,
                                                 .textCellHeight = 9});
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    ASSERT_TRUE(f.skin.LoadSkin(L"Big"));
    EXPECT_EQ(f.skin.SkinName(), L"Big");
    EXPECT_EQ(f.skin.Metrics().DigitWidth, 16);
    EXPECT_EQ(f.skin.Metrics().TextCellHeight, 9);
    // FreeSkinBitmaps drops the bitmap handle and the keyed flag together with the loaded state.
    f.skin.FreeSkinBitmaps();
    EXPECT_FALSE(f.skin.SkinLoaded());
    EXPECT_EQ(f.skin.NumbersBitmap(), nullptr);
    EXPECT_FALSE(f.skin.NumbersKeyed());
}

// Letters map to row 0, columns 0 to 25, ignoring case, with the double quote and @ after them;
// digits and most punctuation are in row 1. Characters not in the table, among them blank, comma,
// minus, tab and non-ASCII letters, give an empty result.
TEST(TextGlyphCell, CharacterMap) {
    struct Case { wchar_t ch; int column, row; };
    const Case cases[] = {{L'A', 0, 0}, {L'a', 0, 0}, {L'Z', 25, 0}, {L'z', 25, 0}, {L'"', 26, 0}, {L'@', 27, 0},
                          {L'0', 0, 1}, {L'9', 9, 1},  {L':', 12, 1}, {L'(', 13, 1}, {L')', 14, 1}, {L'\'', 16, 1},
                          {L'!', 17, 1}, {L'_', 18, 1}, {L'+', 19, 1}, {L'\\', 20, 1}, {L'/', 21, 1}, {L'[', 22, 1},
                          {L']', 23, 1}, {L'^', 24, 1}, {L'&', 25, 1}, {L'%', 26, 1}, {L'.', 27, 1}, {L'=', 28, 1},
                          {L'$', 29, 1}};
    for (const Case& c : cases) {
        auto cell = TextGlyphCell(c.ch);
        ASSERT_TRUE(cell) << static_cast<int>(c.ch);
        EXPECT_EQ(*cell, (TextCell{c.column, c.row})) << static_cast<int>(c.ch);
    }
    for (wchar_t ch : std::wstring(L" #*,-;<>?`{|}~\t\x00E9\x00B0"))
        EXPECT_FALSE(TextGlyphCell(ch)) << static_cast<int>(ch);
}

// 'a' and 'A' draw the same cell (0,0), and the 6 x 8 cell drawn at x 10 ends at x 15. Minus and
// comma have no glyph, so the area from x 20 to 39 stays black, while '%' drawn at (40,10) shows
// cell (26,1).
TEST(GlyphDrawer, TextGlyphsIgnoreCaseAndSkipCharactersWithoutGlyph) {
    SkinFolder f;
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    DibCanvas canvas(100, 30);
    SelectedSkin sel(canvas.dc(), f.skin);
    GlyphDrawer draw(canvas.dc(), sel, f.skin.Metrics(), false);
    draw.DrawTextGlyph(L'a', 0, 0);
    draw.DrawTextGlyph(L'A', 10, 0);
    draw.DrawTextGlyph(L'-', 20, 0);
    draw.DrawTextGlyph(L',', 30, 0);
    draw.DrawTextGlyph(L'%', 40, 10);
    EXPECT_EQ(canvas.Pixel(2, 2), TextCellColor(0, 0));
    EXPECT_EQ(canvas.Pixel(12, 2), TextCellColor(0, 0));
    EXPECT_EQ(canvas.Pixel(15, 7), TextCellColor(0, 0));
    EXPECT_EQ(canvas.Pixel(16, 7), RGB(0, 0, 0)) << "a text cell is 6 wide";
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 8; ++y) ASSERT_EQ(canvas.Pixel(x, y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(42, 12), TextCellColor(26, 1));
}

// The key colour sits in each cell's top-left pixel. The opaque drawer copies it, while the
// transparent one leaves the canvas colour RGB(1,2,3) there and still copies the rest of the cell.
// Q is letter 16 counting A as 0, so it uses text cell (16,0). Results must match whether or not
// SelectedSkin prepares keyed copies.
TEST(GlyphDrawer, TransparentCopyLeavesOutTheKeyColour) {
    SkinFolder f;
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    EXPECT_EQ(f.skin.KeyColor(), kSkinKey);
    ASSERT_TRUE(f.skin.NumbersKeyed());
    ASSERT_TRUE(f.skin.TextKeyed());
    // With the keyed copies (the painter's way) and with plain keyed blits.
    for (bool keyed : {true, false}) {
        DibCanvas canvas(60, 30, RGB(1, 2, 3));
        // The third argument decides whether keyed copies are made: NumbersKeyedDC is non-null
        // exactly when it is true.
        SelectedSkin sel(canvas.dc(), f.skin, keyed);
        EXPECT_EQ(sel.NumbersKeyedDC() != nullptr, keyed);
        GlyphDrawer opaque(canvas.dc(), sel, f.skin.Metrics(), false);
        GlyphDrawer transparent(canvas.dc(), sel, f.skin.Metrics(), true);
        EXPECT_EQ(transparent.KeyColor(), kSkinKey);
        opaque.DrawDigitGlyph(4, 0, 0);
        opaque.DrawTextGlyph(L'Q', 20, 0);
        transparent.DrawDigitGlyph(4, 30, 0);
        transparent.DrawTextGlyph(L'Q', 50, 0);
        transparent.DrawColon(30, 0);
        // The cells' top-left pixels are key-coloured.
        EXPECT_EQ(canvas.Pixel(0, 0), kSkinKey) << keyed;
        EXPECT_EQ(canvas.Pixel(20, 0), kSkinKey) << keyed;
        EXPECT_EQ(canvas.Pixel(30, 0), RGB(1, 2, 3)) << keyed;
        EXPECT_EQ(canvas.Pixel(50, 0), RGB(1, 2, 3)) << keyed;
        EXPECT_EQ(canvas.Pixel(31, 0), DigitCellColor(4)) << keyed;
        EXPECT_EQ(canvas.Pixel(39, 19), DigitCellColor(4)) << keyed;
        EXPECT_EQ(canvas.Pixel(51, 1), TextCellColor(16, 0)) << keyed;
        EXPECT_EQ(canvas.Pixel(55, 7), TextCellColor(16, 0)) << keyed;
        EXPECT_EQ(canvas.Pixel(56, 7), RGB(1, 2, 3)) << keyed;
    }
}

// The colon is two squares, starting at a third and at two thirds of the height. The dot is one
// square, at 2 * height / 2.5. The minus is a bar two pixels wider than a square, at y 12 for this
// 24-high cell.
TEST(GlyphDrawer, SignsAreSquaresCutFromTheZeroDigit) {
    SkinFolder f({.digitWidth = 12, .digitHeight = 24});   // squares of 3, centre column at +6
    ASSERT_TRUE(f.skin.LoadSkin(L"Gold"));
    DibCanvas canvas(100, 40);
    SelectedSkin sel(canvas.dc(), f.skin);
    GlyphDrawer draw(canvas.dc(), sel, f.skin.Metrics(), false);
    draw.DrawColon(0, 0);
    draw.DrawDot(30, 0);
    draw.DrawMinus(60, 0);
    // Every painted pixel must carry the zero digit's colour. Pixels are collected row by row, so
    // front is the top-left painted pixel and back the bottom-right one.
    auto painted = [&](int x0, int y0) {
        std::vector<POINT> r;
        for (int y = y0; y < y0 + 30; ++y)
            for (int x = x0; x < x0 + 30; ++x)
                if (canvas.Pixel(x, y) != RGB(0, 0, 0)) {
                    EXPECT_EQ(canvas.Pixel(x, y), DigitCellColor(0));
                    r.push_back({x, y});
                }
        return r;
    };
    auto colon = painted(0, 0);
    ASSERT_EQ(colon.size(), 18u);   // two 3x3 squares
    EXPECT_EQ(colon.front().x, 6);
    EXPECT_EQ(colon.front().y, 8);   // 24 / 3
    EXPECT_EQ(colon.back().x, 8);
    EXPECT_EQ(colon.back().y, 18);   // 2 * 24 / 3 = 16, + 2
    auto dot = painted(30, 0);
    ASSERT_EQ(dot.size(), 9u);
    EXPECT_EQ(dot.front().x, 36);
    EXPECT_EQ(dot.front().y, 19);    // Trunc(2 * 24 / 2.5)
    auto minus = painted(60, 0);
    ASSERT_EQ(minus.size(), 15u);    // one bar 3 + 2 wide, 3 high
    EXPECT_EQ(minus.front().x, 66);
    EXPECT_EQ(minus.front().y, 12);
    EXPECT_EQ(minus.back().x, 70);
}

// Numbers.bmp 10 wide and Text.bmp 30 wide give cells of 10 / 11 and 30 / 31, both 0. The load
// still succeeds, and every draw then leaves the whole canvas black.
TEST(GlyphDrawer, NarrowSkinDrawsNothing) {
    test::TempDir dir;
    CreateDirectoryW(dir.File(L"Tiny").c_str(), nullptr);
    test::WriteBitmapFile(dir.File(L"Tiny\\Numbers.bmp"), 10, 5, std::vector<COLORREF>(50, RGB(9, 9, 9)));
    test::WriteBitmapFile(dir.File(L"Tiny\\Text.bmp"), 30, 2, std::vector<COLORREF>(60, RGB(9, 9, 9)));
    ClockSkin skin;
    skin.SetSkinsBase(dir.path());
    ASSERT_TRUE(skin.LoadSkin(L"Tiny"));
    EXPECT_EQ(skin.Metrics().DigitWidth, 0);
    EXPECT_EQ(skin.Metrics().TextCellWidth, 0);
    DibCanvas canvas(40, 20);
    SelectedSkin sel(canvas.dc(), skin);
    GlyphDrawer draw(canvas.dc(), sel, skin.Metrics(), false);
    draw.DrawDigitGlyph(1, 0, 0);
    draw.DrawTextGlyph(L'B', 0, 0);
    draw.DrawColon(0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(canvas.Pixel(x, y), RGB(0, 0, 0));
}

// Each month is checked at 23:59:59 on the 15th, so the time of day cannot move the date. Day
// names come back in lower case.
TEST(SkinTexts, MonthAndDayAbbreviations) {
    const wchar_t* months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                               L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthAbbrev(EncodeDateTime(2025, m, 15, 23, 59, 59)), months[m - 1]);
    EXPECT_EQ(DayAbbrev(EncodeDate(2024, 3, 3)), L"sun");   // a Sunday
    EXPECT_EQ(DayAbbrev(EncodeDate(2024, 3, 6)), L"wed");
    EXPECT_EQ(DayAbbrev(EncodeDate(2024, 3, 9)), L"sat");
}

}  // namespace
}  // namespace vt

namespace vt {

// Short's Text.bmp loses its last 100 bytes, so its rows no longer fit the file. KeyColor stays
// RGB(4,5,6): Good's Numbers.bmp is all RGB(1,2,3), so the key comes from Good's Text.bmp.
TEST(ClockSkinFiles, BitmapShorterThanItsHeaderClaimsIsRefusedAndTheSkinInUseStays) {
    test::TempDir dir;
    for (const wchar_t* name : {L"Good", L"Short"}) {
        CreateDirectoryW(dir.File(name).c_str(), nullptr);
        test::WriteBitmapFile(dir.File(std::wstring(name) + L"\\Numbers.bmp"), 110, 20, std::vector<COLORREF>(2200, RGB(1, 2, 3)));
        test::WriteBitmapFile(dir.File(std::wstring(name) + L"\\Text.bmp"), 310, 30, std::vector<COLORREF>(9300, RGB(4, 5, 6)));
    }
    // The system's loader read past the end of such a file; ours checks the rows against its length.
    std::string text = test::ReadFileBytes(dir.File(L"Short\\Text.bmp"));
    text.resize(text.size() - 100);
    test::WriteFileBytes(dir.File(L"Short\\Text.bmp"), text);
    ClockSkin skin;
    skin.SetSkinsBase(dir.path());
    ASSERT_TRUE(skin.LoadSkin(L"Good"));
    EXPECT_FALSE(skin.LoadSkin(L"Short"));
    EXPECT_EQ(skin.SkinName(), L"Good");
    EXPECT_EQ(skin.Metrics().TextWidth, 310);
    EXPECT_EQ(skin.KeyColor(), RGB(4, 5, 6));
}

// An image tool's palette output is RLE8 and old skin packs carry the OS/2 header: each paints what
// the 24-bit copy of the same skin paints, pixel for pixel, plain and transparent.
TEST(ClockSkinFiles, RunLengthAndCoreHeaderSkinsPaintAsTheirTrueColourCopy) {
    test::TempDir dir;
    test::FakeTaskbar taskbar;
    test::FakeNow now;
    now.Set(EncodeDateTime(2026, 12, 31, 23, 59, 58));
    // Each call builds a new ClockPainter on the folder, loads the named skin and paints a 320 x
    // 48 canvas at the fixed time. It returns the canvas pixels row by row.
    auto paint = [&](const std::wstring& name, bool transparent) {
        ClockPainter painter(taskbar, now);
        painter.InitClockPaint(dir.path());
        EXPECT_TRUE(painter.LoadSkin(name)) << name;
        painter.ClockOptions().TransparentClock = transparent;
        painter.UpdateClockDigits();
        DibCanvas canvas(320, 48, RGB(1, 2, 3));
        painter.PaintClock(canvas.dc(), RECT{0, 0, 320, 48});
        std::vector<COLORREF> pixels;
        for (int i = 0; i < 320 * 48; ++i) pixels.push_back(canvas.Pixel(i % 320, i / 320));
        return pixels;
    };
    const std::pair<test::BmpFormat, const wchar_t*> kinds[] = {{test::BmpFormat::Rgb24, L"True"},
        {test::BmpFormat::Rle8, L"Rle8"}, {test::BmpFormat::Core8, L"Core8"}, {test::BmpFormat::Core24, L"Core24"}};
    for (const auto& [format, name] : kinds) test::WriteSyntheticSkin(dir.File(name), {}, format);
    for (bool transparent : {false, true}) {
        const std::vector<COLORREF> expected = paint(L"True", transparent);
        // Guards against a blank result, since identical canvases with no digit colour would prove
        // nothing.
        ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](COLORREF c) { return test::DigitOfColor(c).has_value(); }));
        for (const auto& [format, name] : kinds) EXPECT_TRUE(paint(name, transparent) == expected) << name << transparent;
    }
}

namespace {
// Reads one pixel of the picture by selecting its bitmap into a memory DC compatible with the
// screen.
COLORREF PixelOf(const BmpPicture& picture, int x, int y) {
    UniqueMemDC dc(CreateCompatibleDC(nullptr));
    SelectGuard keep(dc.get(), picture.bitmap.get());
    return GetPixel(dc.get(), x, y);
}
// The colour palette entry i should give. Entries are written as the bytes i * 16, i * 8, 200, 0,
// which BMP stores as blue, green, red and a reserved byte.
COLORREF Entry(int i) { return RGB(200, i * 8, i * 16); }
}  // namespace

// An 8 x 3 RLE4 picture of palette colours 1 to 7, written by hand: runs of two alternating colours, a
// literal run of odd length, a run past the row's end, a jump over a row and part of the next. Every
// pixel lands where the data says, jumped-over ones stay black, and data that ends before its end mark
// or inside a literal run is no picture.
TEST(ClockSkinFiles, Rle4RunsLiteralsAndJumpsLandWhereTheySay) {
    test::TempDir dir;
    // The 31 header bytes plus 23 zeros make the 54 bytes of the file and info headers. The
    // lengths are passed with these literals because they hold NUL characters, which would
    // otherwise end the string.
    auto load = [&](const std::string& runs) {
        std::string b = std::string("BM\0\0\0\0\0\0\0\0\x76\0\0\0" "\x28\0\0\0\x08\0\0\0\x03\0\0\0\x01\0\x04\0\x02", 31) +
                        std::string(23, '\0');
        for (int i = 0; i < 16; ++i) b += {static_cast<char>(i * 16), static_cast<char>(i * 8), static_cast<char>(200), '\0'};
        test::WriteFileBytes(dir.File(L"runs.bmp"), b + runs);
        return LoadBmpFile(dir.File(L"runs.bmp"));
    };
    // Explicit length 18 for the same reason: the runs hold NUL bytes.
    const std::string runs = std::string("\x04\x12" "\x00\x03\x34\x50" "\x05\x66" "\x00\x00"   // bottom row
                                         "\x00\x02\x03\x01"                                   // to x 3, top row
                                         "\x02\x77" "\x00\x01", 18);
    const BmpPicture picture = load(runs);
    ASSERT_TRUE(picture);
    // Row 2 is the bottom row because the rows are stored bottom-up. Four alternating pixels give
    // 1, 2, 1, 2, and the literal gives 3, 4, 5. The run of colour 6 starts at x 7 and is cut at
    // the row's end.
    const int bottom[8] = {1, 2, 1, 2, 3, 4, 5, 6};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(PixelOf(picture, x, 2), Entry(bottom[x])) << x;
        EXPECT_EQ(PixelOf(picture, x, 1), RGB(0, 0, 0)) << x;
        // The jump skips the middle row and x 0 to 2 of the top row, so only x 3 and 4 get colour
        // 7 and the rest stay black.
        EXPECT_EQ(PixelOf(picture, x, 0), x == 3 || x == 4 ? Entry(7) : RGB(0, 0, 0)) << x;
    }
    // LoadBmpFile gives no picture if the two end-mark bytes are dropped, or if the data stops
    // after five bytes inside the literal run.
    EXPECT_FALSE(load(runs.substr(0, runs.size() - 2)));
    EXPECT_FALSE(load(runs.substr(0, 5)));
}

// A 1-bit OS/2 picture: a three-byte palette of two entries before the rows.
TEST(ClockSkinFiles, OneBitCoreHeaderPictureUsesItsThreeBytePalette) {
    test::TempDir dir;
    std::string b = std::string("BM\0\0\0\0\0\0\0\0\x20\0\0\0" "\x0C\0\0\0\x03\0\x01\0\x01\0\x01\0", 26) +
                    std::string("\x10\x20\x30" "\xF0\xE0\xD0" "\xA0\0\0\0", 10);
    test::WriteFileBytes(dir.File(L"core.bmp"), b);
    const BmpPicture picture = LoadBmpFile(dir.File(L"core.bmp"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.width, 3);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(picture, x, 0), x == 1 ? RGB(0x30, 0x20, 0x10) : RGB(0xD0, 0xE0, 0xF0)) << x;
    test::WriteFileBytes(dir.File(L"core.bmp"), b.substr(0, b.size() - 4));   // the row gone
    EXPECT_FALSE(LoadBmpFile(dir.File(L"core.bmp")));
}

}  // namespace vt
