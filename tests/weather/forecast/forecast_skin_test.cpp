/*
 * Tests how forecast skins are read and applied to the widget's fonts. It covers colour strings,
 * style keyword lists, how a parsed font element is applied to a ForecastFont, which skin
 * documents are accepted or refused, and how skins are listed and loaded from the forecast folder
 * with a fallback to the default skin. Parse and Element build the inputs, and ApplySkinFont turns
 * an element, or null, into font properties. Because of that, most tests compare a ForecastFont
 * with its default-constructed value.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "weather/forecast/forecast_fixture.h"
#include "weather/forecast_skin.h"

using namespace vt;
using namespace vt::test;

namespace {

// Parses a document the test expects to be accepted. A refusal fails the test with the parser's
// error text, and an empty skin is returned so the test can still run on.
ForecastSkin Parse(const std::string& xml) {
    auto result = ParseForecastSkin(xml);
    EXPECT_TRUE(result.skin) << Narrow(result.error);
    return result.skin.value_or(ForecastSkin{});
}

// Builds a font element straight from name/value pairs, so ApplySkinFont can be tested without any
// XML; the pairs keep their given order.
SkinFontElement Element(std::initializer_list<std::pair<std::wstring, std::wstring>> attributes) {
    return SkinFontElement{{attributes.begin(), attributes.end()}};
}

}  // namespace

// Only the characters after the first are read, and they are read in pairs. The last case shows a
// short final pair "F" read as 15.
TEST(ForecastSkinColour, ReadsThreeHexPairsAfterAnyFirstCharacter) {
    EXPECT_EQ(HtmlColorToColor(L"#FF8000"), RGB(255, 128, 0));
    EXPECT_EQ(HtmlColorToColor(L"xFF8000"), RGB(255, 128, 0));
    EXPECT_EQ(HtmlColorToColor(L"#ff8000"), RGB(255, 128, 0));
    EXPECT_EQ(HtmlColorToColor(L"#FF8000AA"), RGB(255, 128, 0));   // characters after the seventh ignored
    EXPECT_EQ(HtmlColorToColor(L"#FF80F"), RGB(255, 128, 15));      // a pair cut to one digit
}

// Fewer than five hex digits, a non-hex digit, or a blank among the pairs gives an empty optional,
// not black.
TEST(ForecastSkinColour, UnreadableValuesGiveNoColour) {
    EXPECT_FALSE(HtmlColorToColor(L"#FF80"));
    EXPECT_FALSE(HtmlColorToColor(L"#GG0000"));
    EXPECT_FALSE(HtmlColorToColor(L""));
    EXPECT_FALSE(HtmlColorToColor(L"#12 456"));
}

// A non-empty string replaces the whole style rather than adding to it, while an empty string
// leaves the previous style. Keywords match exactly and only after a bare comma, so a string with
// no known keyword clears the style to 0.
TEST(ForecastSkinStyle, KeywordsAfterCommasWithoutBlanks) {
    ForecastFont font;
    ApplySkinFontStyle(L"Italic,Bold", font);
    EXPECT_EQ(font.style, kFontBold | kFontItalic);
    ApplySkinFontStyle(L"Bold, Italic", font);   // the blank hides Italic
    EXPECT_EQ(font.style, kFontBold);
    ApplySkinFontStyle(L"Underline,Strikeout", font);
    EXPECT_EQ(font.style, kFontUnderline | kFontStrikeOut);
    ApplySkinFontStyle(L"", font);
    EXPECT_EQ(font.style, kFontUnderline | kFontStrikeOut);
    ApplySkinFontStyle(L"bold", font);   // case matters: no style at all
    EXPECT_EQ(font.style, 0);
}

// A null element changes nothing. Of the attributes, only facename, color, size and style are
// applied, by exact name. The misspelt "Color" is ignored, so the colour keeps the default white.
TEST(ForecastSkinFont, AppliesOnlyTheFourAttributesByExactName) {
    ForecastFont font;
    ApplySkinFont(nullptr, font);
    EXPECT_EQ(font, ForecastFont{});
    auto element = Element({{L"id", L"font.default"}, {L"Color", L"#000000"}, {L"facename", L"Tahoma"},
                            {L"size", L"12"}, {L"style", L"Italic"}});
    ApplySkinFont(&element, font);
    EXPECT_EQ(font.faceName, L"Tahoma");
    EXPECT_EQ(font.color, RGB(255, 255, 255));   // "Color" is not "color"
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.style, kFontItalic);
}

// A value that cannot be read leaves its property at the ForecastFont default. A size must be a
// positive, bounded number with no leading blank, so every listed size leaves the default size 8.
TEST(ForecastSkinFont, UnreadableValuesLeaveTheirProperty) {
    ForecastFont font;
    auto element = Element({{L"size", L"12pt"}, {L"color", L"#XYZ"}});
    ApplySkinFont(&element, font);
    EXPECT_EQ(font, ForecastFont{});
    for (const wchar_t* size : {L"0", L"-12", L"100000", L" 12", L""}) {
        auto e = Element({{L"size", size}});
        ApplySkinFont(&e, font);
        EXPECT_EQ(font.size, 8) << Narrow(size);
    }
}

// Inside a skin root only font elements are read, and for a repeated id the first one wins (size
// 9, not 20). Ids absent from the document give a null font, which ApplySkinFont ignores.
TEST(ForecastSkinDocument, FirstElementOfEachIdCounts) {
    auto skin = Parse(
        "<skin><font id=\"font.default\" size=\"9\"/><font id=\"font.default\" size=\"20\"/>"
        "<other/><font id=\"font.daytitle\" facename=\"Arial\"/></skin>");
    ForecastFont font;
    ApplySkinFont(skin.Font(SkinFontId::Default), font);
    EXPECT_EQ(font.size, 9);
    EXPECT_EQ(skin.Font(SkinFontId::Temperature), nullptr);
    EXPECT_EQ(skin.Font(SkinFontId::ConditionsTitle), nullptr);
    ASSERT_NE(skin.Font(SkinFontId::DayTitle), nullptr);
    ApplySkinFont(skin.Font(SkinFontId::DayTitle), font);
    EXPECT_EQ(font.faceName, L"Arial");
}

// Fonts are looked up only under a skin root; the same font element under another root leaves
// every slot empty.
TEST(ForecastSkinDocument, OtherRootGivesNoFonts) {
    auto skin = Parse("<theme><font id=\"font.default\" size=\"9\"/></theme>");
    for (int i = 0; i < kSkinFontCount; ++i) EXPECT_FALSE(skin.fonts[static_cast<size_t>(i)]) << i;
}

// Truncated and empty input are refused. So is any document with a DOCTYPE, even one whose entity
// would resolve, and the refusal carries error text.
TEST(ForecastSkinDocument, BrokenDocumentsAndDocumentTypesAreRefused) {
    EXPECT_FALSE(ParseForecastSkin("<skin><font").skin);
    EXPECT_FALSE(ParseForecastSkin("").skin);
    auto withDtd = ParseForecastSkin(
        "<!DOCTYPE skin [<!ENTITY big \"x\">]><skin><font id=\"font.default\" facename=\"&big;\"/></skin>");
    EXPECT_FALSE(withDtd.skin);
    EXPECT_FALSE(withDtd.error.empty());
}

// A broken skin.xml, a missing folder, and names that reach outside the forecast folder all load
// the default skin, whose default font is Tahoma at size 9.
TEST(ForecastSkinDocument, MissingOrBrokenSkinFallsBackToTheDefaultSkin) {
    ForecastFolder folder;
    CreateDirectoryW((folder.Forecast() + L"Dark").c_str(), nullptr);
    WriteFileBytes(folder.Forecast() + L"Dark\\skin.xml", "<skin><font id=\"font.default\" size=");
    for (const wchar_t* name : {L"Dark", L"Missing", L"..\\..", L"C:\\Windows"}) {
        ForecastFont font;
        ApplySkinFont(LoadForecastSkin(folder.Forecast(), name).Font(SkinFontId::Default), font);
        EXPECT_EQ(font.faceName, L"Tahoma") << Narrow(name);
        EXPECT_EQ(font.size, 9) << Narrow(name);
    }
    // Once the default skin's own skin.xml is deleted there is nothing to fall back to, and the
    // default font comes back null.
    DeleteFileW((folder.Skin() + L"skin.xml").c_str());
    EXPECT_EQ(LoadForecastSkin(folder.Forecast(), L"Dark").Font(SkinFontId::Default), nullptr);
}

TEST(ForecastSkinDocument, UnreadableColourRefusesTheSkinAndSaysWhy) {
    // Colours are checked while parsing, so one bad colour on a read font element refuses the
    // whole skin, and the error quotes the value.
    auto bad = ParseForecastSkin("<skin><font id=\"font.temperature\" color=\"#1234\"/></skin>");
    EXPECT_FALSE(bad.skin);
    EXPECT_NE(bad.error.find(L"#1234\""), std::wstring::npos) << Narrow(bad.error);
    // Only the four elements that are read count; "Color" is not "color".
    EXPECT_TRUE(ParseForecastSkin("<skin><font id=\"other\" color=\"x\"/><font id=\"font.default\" Color=\"x\"/></skin>").skin);

    // Through LoadForecastSkin the refusal reaches the optional error output while the default
    // skin is used instead. A missing file is reported with its path, and loading the default skin
    // reports nothing.
    ForecastFolder folder;
    CreateDirectoryW((folder.Forecast() + L"Dark").c_str(), nullptr);
    WriteFileBytes(folder.Forecast() + L"Dark\\skin.xml", "<skin><font id=\"font.default\" color=\"#GG0000\"/></skin>");
    std::wstring error;
    ForecastFont font;
    ApplySkinFont(LoadForecastSkin(folder.Forecast(), L"Dark", &error).Font(SkinFontId::Default), font);
    EXPECT_EQ(font.faceName, L"Tahoma");   // the default skin's
    EXPECT_NE(error.find(L"#GG0000"), std::wstring::npos) << Narrow(error);
    error.clear();
    LoadForecastSkin(folder.Forecast(), L"Missing", &error);
    EXPECT_NE(error.find(L"Missing\\skin.xml: "), std::wstring::npos) << Narrow(error);
    error.clear();
    LoadForecastSkin(folder.Forecast(), L"KonfabulatorPLUS", &error);
    EXPECT_TRUE(error.empty());
}

// The error for a malformed skin starts with the full path of its skin.xml, followed by the
// parser's "not well-formed" text.
TEST(ForecastSkinDocument, ASkinThatIsNotWellFormedIsReportedWithItsFile) {
    ForecastFolder folder;
    CreateDirectoryW((folder.Forecast() + L"Dark").c_str(), nullptr);
    WriteFileBytes(folder.Forecast() + L"Dark\\skin.xml", "<skin><font id=");
    std::wstring error;
    LoadForecastSkin(folder.Forecast(), L"Dark", &error);
    EXPECT_EQ(error.find(folder.Forecast() + L"Dark\\skin.xml: "), 0u) << Narrow(error);
    EXPECT_NE(error.find(L"not well-formed"), std::wstring::npos) << Narrow(error);
}

// Each sub-folder counts as a skin, with or without a skin.xml. The list is sorted so the test
// does not rely on listing order, and a folder that does not exist gives an empty list.
TEST(ForecastSkinList, EverySubFolderIsASkin) {
    ForecastFolder folder;
    CreateDirectoryW((folder.Forecast() + L"Dark").c_str(), nullptr);
    auto skins = ListForecastSkins(folder.Forecast());
    std::sort(skins.begin(), skins.end());
    EXPECT_EQ(skins, (std::vector<std::wstring>{L"Dark", L"KonfabulatorPLUS"}));
    EXPECT_TRUE(ListForecastSkins(folder.Forecast() + L"none\\").empty());
}

// A name passes only if it is non-empty, is not "." or "..", and has no path separator, drive
// colon or control character; inner blanks are allowed.
TEST(ForecastSkinList, SkinNamesStayInsideTheForecastFolder) {
    EXPECT_TRUE(IsSafeSkinName(L"KonfabulatorPLUS"));
    EXPECT_TRUE(IsSafeSkinName(L"Dark Glass"));
    for (const wchar_t* bad : {L"", L".", L"..", L"..\\x", L"a/b", L"C:x", L"a\tb"}) EXPECT_FALSE(IsSafeSkinName(bad));
}
