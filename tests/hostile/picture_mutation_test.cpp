// Damaged pictures and skins through the real loaders and painters: clock skins, calendar skins, the
// forecast widget's skin and pictures, weather and moon icons.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>

#include "alarms/calendar2.h"
#include "base/picture.h"
#include "base/text.h"
#include "clock/clock_paint.h"
#include "support/mutation.h"
#include "support/clock_skin_fixture.h"
#include "support/no_calendar_alarms.h"
#include "support/png_writer.h"
#include "support/test_support.h"
#include "clock/clock_paint_fakes.h"
#include "weather/forecast_draw.h"
#include "weather/forecast_skin.h"

using namespace vt;
using namespace vt::test;

namespace {

// Header fields of a BMP file: size, pixel offset, header size, width, height, planes, bit count,
// compression, image size, colours used and important.
const std::vector<size_t> kBmpFields = {2, 10, 14, 18, 22, 26, 28, 30, 34, 46, 50};
// The same of the OS/2 core header: its width, height, planes and bit count are 16-bit.
const std::vector<size_t> kCoreFields = {2, 10, 14, 18, 20, 22, 24};
// Width, height, bit depth and colour type of a PNG's header chunk, and the first chunk's length.
const std::vector<size_t> kPngFields = {8, 16, 20, 24, 25, 26, 28, 33};

// Reads four bytes at `at` as one big-endian number, so the caller must leave at least four bytes
// from `at`. Each byte goes through unsigned char first, so a byte such as 0x9A adds 0x9A and not
// a sign-extended value; bytes 00 00 00 0D give 13.
std::uint32_t Big32(const std::string& s, size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Checksums put right again, so that the damage reaches the decoder instead of its first check.
void FixPngChecksums(std::string& png) {
    // PNG chunks begin after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type,
    // the data and a 4-byte CRC, which is 12 bytes besides the data.
    size_t at = 8;
    // Stops once fewer than 12 bytes are left, because a chunk's length and type can no longer be
    // read.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = Big32(png, at);
        // A length that claims more than the file holds ends the repair, and the chunks after it
        // keep their old checksums. The subtraction cannot wrap, because the loop already checked
        // that at + 12 <= size. With size 100 and at 33, any length above 55 stops here.
        if (length > png.size() - at - 12) return;
        // The CRC covers the type and the data but not the length field, so hashing starts at at +
        // 4.
        const std::uint32_t crc = Crc32(png.substr(at + 4, 4 + length));
        // Writes the CRC big-endian just past the data. At i = 0 the shift is 24, so the top byte
        // goes first.
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        // Steps over this chunk's length, type, data and CRC to the next chunk.
        at += 12 + length;
    }
}

// Damages only the header fields listed in kPngFields. Only the cases that Chance picks get their
// checksums repaired, so both the CRC check and the decoding behind it see damage.
std::string DamagedPng(Mutator& m, const std::string& good) {
    std::string png = m.Mutate(good, kPngFields);
    if (m.Chance(50)) FixPngChecksums(png);
    return png;
}

// Run-length data that a decoder takes for real: runs, literal runs of any claimed length, jumps, row and
// picture ends, in any order, often cut short.
std::string JunkRuns(Mutator& m) {
    // Builds BMP run-length codes. A nonzero first byte is a run, and a zero byte is an escape for
    // end of line, end of picture, a jump or a literal run.
    std::string runs;
    // The number of codes is drawn from a small bound most of the time and from a much larger one
    // in a few cases, which makes long streams.
    const int ops = m.Below(m.Chance(10) ? 40000 : 400);
    for (int i = 0; i < ops; ++i) {
        const int what = m.Below(10);
        // Two free bytes. When the first byte is nonzero they form a run, and when it is zero they
        // become whatever escape the second byte selects.
        if (what < 5) runs += {static_cast<char>(m.Below(256)), static_cast<char>(m.Below(256))};
        else if (what < 7) runs += std::string{'\0', static_cast<char>(3 + m.Below(253))} + m.Junk(260);
        else if (what < 9) runs += {'\0', '\2', static_cast<char>(m.Below(256)), static_cast<char>(m.Below(256))};
        else runs += {'\0', static_cast<char>(m.Below(2))};
    }
    // Cuts the stream at a random length, so a code can end partway through its bytes.
    if (m.Chance(30) && !runs.empty()) runs.resize(static_cast<size_t>(m.Below(static_cast<int>(runs.size()))));
    return runs;
}

// A BMP of any shape, right or wrong: every bit depth, compression and palette size, claimed sizes from
// nothing to huge, with pixel data that may be short.
std::string SyntheticBmp(Mutator& m) {
    // The tables mix valid values with impossible ones, such as width -7, bit count 7, compression
    // 77, and header sizes 0 and 1000. A negative height is the top-down form.
    static const int kWidths[] = {0, 1, 10, 11, 12, 30, 31, 62, 300, 5000, 40000, -7};
    static const int kHeights[] = {0, 1, 2, 3, 20, 40, -20, 3000, 40000};
    static const int kBits[] = {0, 1, 4, 8, 16, 24, 32, 7, 64};
    static const std::uint32_t kCompressions[] = {BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS, BI_JPEG, BI_PNG, 77};
    static const std::uint32_t kColours[] = {0, 2, 16, 256, 257, 100000, 0xFFFFFFFF};
    static const std::uint32_t kHeaderSizes[] = {40, 40, 40, 12, 108, 124, 0, 1000};
    const int width = kWidths[m.Below(std::size(kWidths))];
    const int height = kHeights[m.Below(std::size(kHeights))];
    const std::uint32_t headerSize = kHeaderSizes[m.Below(std::size(kHeaderSizes))];
    // The buffer starts large enough for the 14-byte file header plus the largest 124-byte
    // information header, so every Put below stays in bounds before the trim.
    std::string b(14 + 124, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32At(b, 14, headerSize);
    Put32At(b, 18, static_cast<std::uint32_t>(width));
    Put32At(b, 22, static_cast<std::uint32_t>(height));
    Put16At(b, 26, 1);
    Put16At(b, 28, static_cast<std::uint16_t>(kBits[m.Below(std::size(kBits))]));
    Put32At(b, 30, kCompressions[m.Below(std::size(kCompressions))]);
    Put32At(b, 46, kColours[m.Below(std::size(kColours))]);
    // The 12-byte core header keeps width, height, planes and bit count as 16-bit values at 18,
    // 20, 22 and 24, over the top of the 32-bit fields. Its bit count is drawn again,
    // independently of the first draw.
    if (headerSize == 12) {   // the core header's 16-bit fields where the information header's are
        Put16At(b, 18, static_cast<std::uint16_t>(width));
        Put16At(b, 20, static_cast<std::uint16_t>(height));
        Put16At(b, 22, 1);
        Put16At(b, 24, static_cast<std::uint16_t>(kBits[m.Below(std::size(kBits))]));
    }
    // Trims to the claimed header size, capped at 124. A size of 0 leaves only the file header,
    // and 1000 keeps 124 bytes while claiming 1000.
    b.resize(14 + std::min<size_t>(headerSize, 124));
    b += m.Chance(30) ? JunkRuns(m) : m.Junk(static_cast<size_t>(m.Chance(20) ? 200000 : 3000));
    // The size field is set from the real length once the pixel data is appended.
    Put32At(b, 2, static_cast<std::uint32_t>(b.size()));
    // The pixel offset usually points just past the claimed header, as in 14 + 40 = 54. Otherwise
    // it lands anywhere below 1 << 20, which is often past the end of the file.
    Put32At(b, 10, static_cast<std::uint32_t>(m.Chance(80) ? 14 + headerSize : m.Below(1 << 20)));
    return b;
}

// Writes a solid bitmap to `scratch` and reads it back. The pixel count is computed in size_t, and
// the same scratch path can be reused once the bytes have been read.
std::string PlainBmp(int width, int height, COLORREF colour, const std::wstring& scratch) {
    WriteBitmapFile(scratch, width, height, std::vector<COLORREF>(static_cast<size_t>(width) * height, colour));
    return ReadFileBytes(scratch);
}

// Switches display options independently. The temperature text stays fixed, so the weather text
// has something to draw whenever ShowWeather is picked.
void RandomClockOptions(Mutator& m, TClockOptions& c) {
    c.ShowSeconds = m.Chance(50);
    c.ShowDate = m.Chance(50);
    c.BigDate = m.Chance(50);
    c.WeekShow = m.Chance(50);
    c.NameWeek = m.Chance(50);
    c.TransparentClock = m.Chance(50);
    c.GradientClock = m.Chance(30);
    c.Blink = m.Chance(50);
    c.ShowWeather = m.Chance(30);
    c.ShowLocation = m.Chance(30);
    c.Mode = static_cast<std::uint8_t>(m.Chance(20));
    c.Temper = L"12";
    c.TemperSymbol = L"\u00B0C";
}

}  // namespace

TEST(Mutation, ClockSkinBitmapsLoadWholeOrKeepTheSkinInUse) {
    TempDir dir;
    // The shipped Gold skin is the good pair that every case loads first.
    const std::wstring shipped = DistDir() + L"skins\\Gold\\";
    const std::string numbers = ReadFileBytes(shipped + kNumbersFileName);
    const std::string text = ReadFileBytes(shipped + kTextFileName);
    ASSERT_FALSE(numbers.empty());
    ASSERT_FALSE(text.empty());
    CreateDirectoryW(dir.File(L"Good").c_str(), nullptr);
    CreateDirectoryW(dir.File(L"Bad").c_str(), nullptr);
    WriteFileBytes(dir.File(L"Good\\Numbers.bmp"), numbers);
    WriteFileBytes(dir.File(L"Good\\Text.bmp"), text);
    // The other kinds the system's loader reads, made of the synthetic skin's pictures: runs of one
    // colour and literal runs, the core header with and without a palette.
    std::vector<std::pair<std::string, const std::vector<size_t>*>> kinds;
    // Each format overwrites the same Kinds folder, and its two files are read back before the
    // next format is written. RLE8 keeps the information header, so it uses kBmpFields, while the
    // core formats use kCoreFields.
    for (BmpFormat format : {BmpFormat::Rle8, BmpFormat::Core8, BmpFormat::Core24}) {
        WriteSyntheticSkin(dir.File(L"Kinds"), {}, format);
        for (const wchar_t* file : {L"Kinds\\Numbers.bmp", L"Kinds\\Text.bmp"})
            kinds.emplace_back(ReadFileBytes(dir.File(file)), format == BmpFormat::Rle8 ? &kBmpFields : &kCoreFields);
    }

    FakeTaskbar taskbar;
    FakeNow now;
    // One second before the year ends. Each tick adds 1/86400 of a day, so the three ticks go to
    // 23:59:59, then to midnight of the new year, then to 00:00:01.
    now.Set(EncodeDateTime(2026, 12, 31, 23, 59, 58, 0));
    DibCanvas canvas(640, 48);

    RunMutations({"clock skin bitmaps", 0x5C1, 1500}, [&](Mutator& m, int) {
        // Made anew with the good skin in use, so that what a case loaded is freed with it.
        ClockPainter painter(taskbar, now);
        painter.InitClockPaint(dir.path());
        // Good must load, or the before-and-after comparison below would have no baseline.
        ASSERT_TRUE(painter.LoadSkin(L"Good"));
        std::string n = numbers, t = text;
        switch (m.Below(5)) {
        case 0: n = m.Mutate(n, kBmpFields); break;
        case 1: t = m.Mutate(t, kBmpFields); break;
        case 2: (m.Chance(50) ? n : t) = SyntheticBmp(m); break;
        case 3: {
            const auto& [kind, fields] = kinds[static_cast<size_t>(m.Below(static_cast<int>(kinds.size())))];
            (m.Chance(50) ? n : t) = m.Chance(10) ? kind : m.Mutate(kind, *fields);
            break;
        }
        default:   // a pair that disagrees: cells of one size in Numbers.bmp, another in Text.bmp
            // Both files are valid, but their sizes are unrelated, so the cell sizes of
            // Numbers.bmp and Text.bmp disagree.
            n = PlainBmp(1 + m.Below(300), 1 + m.Below(80), RGB(10, 200, 30), dir.File(L"scratch.bmp"));
            t = PlainBmp(1 + m.Below(400), 1 + m.Below(90), RGB(200, 10, 30), dir.File(L"scratch.bmp"));
            break;
        }
        WriteFileBytes(dir.File(L"Bad\\Numbers.bmp"), n);
        WriteFileBytes(dir.File(L"Bad\\Text.bmp"), t);
        // Taken before the attempt, so that a failed load can be shown to leave the skin in use
        // untouched.
        const std::wstring before = painter.Skin().SkinName();
        const SkinMetrics metricsBefore = painter.Skin().Metrics();
        if (painter.LoadSkin(L"Bad")) {
            const SkinMetrics& loaded = painter.Skin().Metrics();
            EXPECT_EQ(painter.Skin().SkinName(), L"Bad");
            // The digit width is the Numbers width divided by the cell count, with integer
            // division, and no side of a loaded skin may exceed kMaxSkinBitmapSide.
            EXPECT_EQ(loaded.DigitWidth, loaded.NumbersWidth / kNumbersCells);
            EXPECT_TRUE(loaded.NumbersWidth <= kMaxSkinBitmapSide && loaded.TextHeight <= kMaxSkinBitmapSide);
        } else {
            EXPECT_EQ(painter.Skin().SkinName(), before);
            EXPECT_EQ(painter.Skin().Metrics(), metricsBefore);
        }
        // Whichever skin is in use, sizing must not go negative and painting must go through.
        RandomClockOptions(m, painter.ClockOptions());
        painter.UpdateClockDigits();
        const int width = painter.CalcClockWidth(), height = painter.CalcClockHeight();
        EXPECT_GE(width, 0);
        EXPECT_GE(height, 0);
        painter.PaintClock(canvas.dc(), RECT{0, 0, 640, 48});
        // The kept picture too: composed, then redrawn cell by cell straight into its pixels.
        for (int tick = 0; tick < 3; ++tick) {
            // The local time counts in days, so this adds one second.
            now.Set(now.local + 1 / 86400.0);
            painter.UpdateClockDigits();
            painter.PaintClockCached(canvas.dc(), RECT{0, 0, 640, 48}, 1);
        }
    });
}

TEST(Mutation, CalendarSkinsDrawOrSayWhyNot) {
    TempDir dir;
    const std::wstring shipped = DistDir() + L"Calendar\\";
    const std::string background = ReadFileBytes(shipped + L"Dark Blue Glass\\calendar.png");
    const std::string config = ReadFileBytes(shipped + L"Dark Blue Glass\\config.ini");
    const std::string circle = ReadFileBytes(shipped + L"circle.png");
    ASSERT_FALSE(background.empty());
    ASSERT_FALSE(config.empty());
    const std::wstring calendarDir = dir.File(L"Calendar\\");
    CreateDirectoryW(calendarDir.c_str(), nullptr);
    CreateDirectoryW((calendarDir + L"Bad").c_str(), nullptr);
    const CalendarNames names = LocaleCalendarNames();

    RunMutations({"calendar skins", 0xCA1, 500}, [&](Mutator& m, int) {
        std::string b = background, c = config, o = circle;
        // Case 3 damages the background, the config and the circle together.
        const int what = m.Below(4);
        if (what == 0 || what == 3) b = DamagedPng(m, b);
        // The config is damaged as text and then encoded back to bytes.
        if (what == 1 || what == 3) c = EncodeIniBytes(m, MutateIniText(m, Widen(c)));
        if (what == 2 || what == 3) o = DamagedPng(m, o);
        WriteFileBytes(calendarDir + L"Bad\\calendar.png", b);
        WriteFileBytes(calendarDir + L"Bad\\config.ini", c);
        // circle.png sits in the Calendar folder itself, outside the skin's folder.
        WriteFileBytes(calendarDir + L"circle.png", o);

        CalendarRenderRequest rq;
        rq.calendarDir = calendarDir;
        rq.skin = L"Bad";
        // Years run from 1 to 9999, and the day of today stops at 28 so that every month has it.
        rq.view.year = 1 + m.Below(9999);
        rq.view.month = 1 + m.Below(12);
        rq.today = {rq.view.year, rq.view.month, 1 + m.Below(28)};
        rq.names = names;
        rq.opacity = static_cast<std::uint8_t>(m.Below(256));
        test::NoCalendarAlarms alarms;
        std::wstring error;
        PictureCache cache;
        // Either a picture with a canvas of positive width comes back, or the error text says why
        // not.
        const std::optional<CalendarPicture> picture = RenderCalendar(rq, alarms, cache, error);
        if (picture) {
            EXPECT_TRUE(picture->canvas);
            EXPECT_GT(picture->canvas.width, 0);
        } else {
            EXPECT_FALSE(error.empty());
        }
    });
}

TEST(Mutation, ForecastSkinAndPicturesDrawTheWidget) {
    TempDir dir;
    const std::wstring shipped = DistDir() + L"Forecast\\";
    const std::wstring forecastDir = dir.File(L"Forecast\\");
    const std::wstring skinDir = forecastDir + L"Plain\\";
    CreateDirectoryW(forecastDir.c_str(), nullptr);
    CreateDirectoryW(skinDir.c_str(), nullptr);
    // The shipped skin's XML is written under the name Plain, so every case mutates a known-good
    // document.
    const std::string skinXml = ReadFileBytes(shipped + L"KonfabulatorPLUS\\skin.xml");
    ASSERT_FALSE(skinXml.empty());
    const std::array<const wchar_t*, 4> pictures = {L"forecast.png", L"compass.png", L"arrow.png", L"close.png"};
    std::array<std::string, 4> good;
    for (size_t i = 0; i < pictures.size(); ++i) good[i] = ReadFileBytes(shipped + pictures[i]);
    const std::string icon = ReadFileBytes(shipped + L"KonfabulatorPLUS\\na.png");
    ASSERT_FALSE(icon.empty());
    ForecastReading reading;
    reading.hasDocument = reading.parsed = true;
    // A full row of days whose icons are "na", so drawing reaches the possibly damaged na.png.
    for (int d = 0; d < kForecastDays; ++d) reading.days.push_back({L"MON", L"12\u00B0", L"3\u00B0", L"na", L"na"});
    reading.rowComplete = true;
    // Pieces of XML that parsers have been known to choke on.
    static const char* const kXmlBits[] = {
        "<!DOCTYPE skin [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>",
        "<!DOCTYPE skin SYSTEM \"http://127.0.0.1:9/skin.dtd\">", "<!ENTITY x SYSTEM \"file:///c:/windows/win.ini\">",
        "&x;", "<font id=\"font.default\" size=\"99999999999\" facename=\"", "\xC3\x28", "\xEF\xBB\xBF", "]]>",
        "<![CDATA[", "<?xml version=\"1.0\" encoding=\"utf-16\"?>", "<font/>", "</skin>", "<skin>"};

    RunMutations({"forecast skin and pictures", 0xF0C, 400}, [&](Mutator& m, int) {
        std::string xml = skinXml;
        if (m.Chance(60)) {
            if (m.Chance(50)) {
                // The insertion point may equal the size, which appends the piece.
                const size_t at = static_cast<size_t>(m.Below(static_cast<int>(xml.size()) + 1));
                xml.insert(at, kXmlBits[m.Below(std::size(kXmlBits))]);
            }
            if (m.Chance(50)) {   // an absurd attribute value
                // Searches for a quote from a random position and inserts the value just after it,
                // which places it at the start of an attribute value.
                const size_t quote = xml.find('"', static_cast<size_t>(m.Below(static_cast<int>(xml.size()))));
                if (quote != std::string::npos) xml.insert(quote + 1, Narrow(m.AbsurdValue()));
            }
            if (m.Chance(50)) xml = m.Mutate(xml);
            // A rare case replaces the whole document with a long run of '<'.
            if (m.Chance(5)) xml = std::string(300000, '<');
        }
        WriteFileBytes(skinDir + L"skin.xml", xml);
        WriteFileBytes(skinDir + L"na.png", m.Chance(30) ? DamagedPng(m, icon) : icon);
        for (size_t i = 0; i < pictures.size(); ++i)
            WriteFileBytes(forecastDir + pictures[i], m.Chance(25) ? DamagedPng(m, good[i]) : good[i]);

        const ForecastSkin skin = LoadForecastSkin(forecastDir, L"Plain");
        ForecastFont font;
        // Every skin font is applied into one ForecastFont. Whatever facename the skin gives, the
        // result must stay shorter than LF_FACESIZE.
        for (int f = 0; f < kSkinFontCount; ++f) ApplySkinFont(skin.Font(static_cast<SkinFontId>(f)), font);
        EXPECT_LT(font.faceName.size(), static_cast<size_t>(LF_FACESIZE));
        ForecastFields fields;
        ForecastDrawOptions options;
        options.programDir = dir.path();
        options.skinName = L"Plain";
        PictureCache cache;
        const ForecastPicture picture = DrawForecast(fields, reading, options, font, cache);
        // The widget must always produce a bitmap, whatever the skin or pictures held.
        EXPECT_TRUE(picture.bitmap);
    });
}

TEST(Mutation, WeatherAndMoonPicturesLoadOrStayEmpty) {
    const std::string weather = ReadFileBytes(DistDir() + L"Weather\\46.png");
    const std::string moon = ReadFileBytes(DistDir() + L"Moon\\12.png");
    ASSERT_FALSE(weather.empty());
    ASSERT_FALSE(moon.empty());
    TempDir dir;
    DibCanvas canvas(128, 128);
    RunMutations({"weather and moon pictures", 0x3E4, 2000}, [&](Mutator& m, int) {
        std::string png = DamagedPng(m, m.Chance(50) ? weather : moon);
        // Some cases write a synthetic BMP under the .png name.
        if (m.Chance(10)) png = SyntheticBmp(m);
        const std::wstring path = dir.File(L"picture.png");
        WriteFileBytes(path, png);
        const AlphaBitmap picture = LoadPicture(path);
        // A loaded picture must have a positive width, no side larger than 4096, and must draw
        // without fault.
        if (picture) {
            EXPECT_GT(picture.width, 0);
            EXPECT_LE(picture.width, 4096);
            EXPECT_LE(picture.height, 4096);
            DrawAlphaBitmap(canvas.dc(), picture, RECT{0, 0, 128, 128});
        }
    });
}
