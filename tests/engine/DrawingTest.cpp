#include <gtest/gtest.h>
#include <cwchar>
#include <memory>
#include <string>
#include "engine/Drawing.h"
#include "platform/String.h"
#include "tests/support/GdiplusSession.h"

namespace {

constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kLightGrey = 0xFFDCDCDC;
constexpr Gdiplus::ARGB kBlack = 0xFF000000;

class SharedDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }
    GdiplusSession m_gdiplus;
};

// The leftmost column in the rows y0..y1 with a pixel of the colour, or -1.
int LeftmostColumnOf(TestCanvas& canvas, Gdiplus::ARGB color, int y0, int y1)
{
    for (int x = 0; x < canvas.Width(); ++x)
        for (int y = y0; y <= y1; ++y)
            if (ColorsNear(canvas.Pixel(x, y), color, 0))
                return x;
    return -1;
}

// The width that GDI+ measures for a text in the 12-pixel "Arial" that the boxes use.
float MeasuredWidth(Gdiplus::Graphics* graphics, const wchar_t* text, int size)
{
    Gdiplus::FontFamily family(L"Arial", nullptr);
    Gdiplus::Font font(&family, float(size), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::RectF box;
    graphics->MeasureString(text, -1, &font, Gdiplus::RectF(0, 0, 400, 100), nullptr, &box);
    return box.Width;
}

} // namespace

TEST_F(SharedDrawing, TextBox12IsBlackOnLightGrey)
{
    TestCanvas canvas(200, 60, kWhite);
    DrawTextBox12(canvas.Graphics(), "Inst", 10, 15);
    EXPECT_GT(canvas.CountMatching(10, 15, 60, 20, kLightGrey, 0), 50);
    EXPECT_GT(canvas.CountMatching(10, 15, 60, 20, kBlack, 60), 5);
    // The box starts at the text's corner and stays near it.
    EXPECT_EQ(canvas.CountDiffering(0, 0, 200, 14, kWhite, 0), 0);
    EXPECT_EQ(canvas.CountDiffering(0, 0, 9, 60, kWhite, 0), 0);
    EXPECT_EQ(canvas.CountDiffering(0, 40, 200, 20, kWhite, 0), 0);
    EXPECT_EQ(canvas.CountDiffering(80, 0, 120, 60, kWhite, 0), 0);
}

TEST_F(SharedDrawing, TextBoxUsesItsColours)
{
    TestCanvas canvas(200, 60, kWhite);
    DrawTextBox(canvas.Graphics(), Gdiplus::Color(0xFF000080), Gdiplus::Color(0xFFFFFF00), "Banner", 20, 10, 20);
    EXPECT_GT(canvas.CountMatching(20, 10, 120, 30, 0xFF000080, 0), 100);
    EXPECT_GT(canvas.CountMatching(20, 10, 120, 30, 0xFFFFFF00, 60), 10);
    EXPECT_EQ(canvas.Graphics()->GetLastStatus(), Gdiplus::Ok);
}

TEST_F(SharedDrawing, NumberBoxIsThePrefixAndTheDecimalValue)
{
    struct NumberCase {
        const char* prefix;
        int value;
        const char* text;
    } const kCases[] = {{"x=", 7, "x=7"}, {"x=", -3, "x=-3"}, {"", 0, "0"}, {"id ", 2147483647, "id 2147483647"}};
    for (const NumberCase& c : kCases) {
        SCOPED_TRACE(c.text);
        TestCanvas number(200, 40, kWhite);
        TestCanvas text(200, 40, kWhite);
        DrawNumberBox(number.Graphics(), c.prefix, 5, 5, c.value);
        DrawTextBox12(text.Graphics(), c.text, 5, 5);
        EXPECT_GT(number.CountMatching(0, 0, 200, 40, kLightGrey, 0), 20);
        EXPECT_TRUE(SamePixels(number, text));
    }
}

TEST_F(SharedDrawing, TextBoxHalfShiftsOnlyWideTexts)
{
    TestCanvas probe(10, 10);
    const float measured = MeasuredWidth(probe.Graphics(), L"Oscillator", 12);
    ASSERT_GT(measured, 30.0f);

    TestCanvas reference(300, 40, kWhite);
    DrawTextBox(reference.Graphics(), Gdiplus::Color(kLightGrey), Gdiplus::Color(kBlack), "Oscillator", 100, 5, 12);
    const int left = LeftmostColumnOf(reference, kLightGrey, 5, 25);
    ASSERT_GE(left, 95);

    {
        // Fits in the width: left-aligned at x, as a plain text box.
        TestCanvas fits(300, 40, kWhite);
        DrawTextBoxHalf(fits.Graphics(), Gdiplus::Color(kLightGrey), "Oscillator", 100, 5, 12, int(measured) + 20);
        EXPECT_TRUE(SamePixels(fits, reference));
    }
    {
        // 20 pixels too wide: the box and the text move 10 pixels to the left.
        TestCanvas wide(300, 40, kWhite);
        DrawTextBoxHalf(wide.Graphics(), Gdiplus::Color(kLightGrey), "Oscillator", 100, 5, 12,
                        int(measured + 0.5f) - 20);
        const int shifted = LeftmostColumnOf(wide, kLightGrey, 5, 25);
        EXPECT_NEAR(shifted, left - 10, 1);
        EXPECT_GT(wide.CountMatching(0, 0, 300, 40, kBlack, 60), 5);
    }
}

// A rounded rectangle (10, 10, 60, 40) with corner diameter 20.
TEST_F(SharedDrawing, FilledRoundRectanglesHaveRoundCorners)
{
    struct Probe {
        int x, y;
        bool filled;
    } const kProbes[] = {{40, 30, true}, {40, 11, true}, {11, 30, true}, {68, 48, false}, {11, 11, false},
                         {69, 11, false}, {40, 52, false}, {72, 30, false}};
    TestCanvas byColour(100, 80, kWhite);
    FillRoundRectColor(byColour.Graphics(), Gdiplus::Color(0xFF0000FF), 10, 10, 60, 40, 20);
    TestCanvas byBrush(100, 80, kWhite);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF0000FF));
    FillRoundRect(byBrush.Graphics(), &brush, 10, 10, 60, 40, 20);
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(PixelNear(byColour, p.x, p.y, p.filled ? 0xFF0000FF : kWhite, 0));
    }
    EXPECT_TRUE(SamePixels(byColour, byBrush));
}

TEST_F(SharedDrawing, RoundRectangleOutline)
{
    TestCanvas canvas(100, 80, kWhite);
    Gdiplus::Pen pen(Gdiplus::Color(0xFFFF0000), 2.0f);
    DrawRoundRect(canvas.Graphics(), &pen, 10, 10, 60, 40, 20);
    EXPECT_TRUE(PixelNear(canvas, 40, 10, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(canvas, 70, 30, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(canvas, 40, 50, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(canvas, 10, 30, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(canvas, 40, 30, kWhite, 0));
    EXPECT_TRUE(PixelNear(canvas, 11, 11, kWhite, 0));
}

TEST_F(SharedDrawing, MissingPenIsRecordedAndDrawsNothing)
{
    TestCanvas canvas(100, 80, kWhite);
    DrawRoundRect(canvas.Graphics(), nullptr, 10, 10, 60, 40, 20);
    EXPECT_NE(canvas.Graphics()->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(canvas.CountDiffering(0, 0, 100, 80, kWhite, 0), 0);
    FillRoundRect(canvas.Graphics(), nullptr, 10, 10, 60, 40, 20);
    EXPECT_NE(canvas.Graphics()->GetLastStatus(), Gdiplus::Ok);
    // Drawing goes on after a failure.
    FillRoundRectColor(canvas.Graphics(), Gdiplus::Color(0xFF00FF00), 10, 10, 60, 40, 20);
    EXPECT_TRUE(PixelNear(canvas, 40, 30, 0xFF00FF00, 0));
}

TEST(SharedFonts, SansSerifFamilyIsFetchedAgainAfterRestart)
{
    for (int session = 0; session < 3; ++session) {
        GdiplusSession gdiplus;
        ASSERT_TRUE(gdiplus.Started());
        const Gdiplus::FontFamily* family = GetSansSerifFamily();
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(family, GetSansSerifFamily()); // kept within a session
        WCHAR name[LF_FACESIZE] = {};
        EXPECT_EQ(family->GetFamilyName(name), Gdiplus::Ok);
        EXPECT_NE(name[0], 0);
        Gdiplus::Font font(family, 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        EXPECT_TRUE(font.IsAvailable());
    }
}

namespace {

std::wstring FamilyName(const Gdiplus::FontFamily& family)
{
    WCHAR name[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    return name;
}

int CALLBACK NoteFamilyBits(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM bits)
{
    *reinterpret_cast<int*>(bits) = font->lfPitchAndFamily & 0xF0;
    return 0;
}

// The family bits (FF_SWISS, FF_ROMAN ...) that GDI lists for the face; -1 when it lists none.
int GdiFamilyBits(const std::wstring& face)
{
    LOGFONTW query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face.c_str(), LF_FACESIZE);
    int bits = -1;
    HDC dc = CreateCompatibleDC(nullptr);
    EnumFontFamiliesExW(dc, &query, NoteFamilyBits, reinterpret_cast<LPARAM>(&bits), 0);
    DeleteDC(dc);
    return bits;
}

} // namespace

// The runs in the prefix without font replacements check what they should: there, and
// only there, no "Arial" and no generic sans-serif family of GDI+ are installed.
TEST(SharedFonts, ArialAndTheGenericFamilyAreMissingOnlyInThePlainPrefix)
{
    GdiplusSession gdiplus;
    EXPECT_EQ(!InPlainPrefix(), Gdiplus::FontFamily(L"Arial", nullptr).IsAvailable() != FALSE);
    Gdiplus::GpFontFamily* generic = nullptr;
    EXPECT_EQ(!InPlainPrefix(), Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&generic) == Gdiplus::Ok);
    if (generic)
        Gdiplus::DllExports::GdipDeleteFontFamily(generic);
}

// Also where GDI+ has no generic sans-serif family: an installed sans-serif face whose
// letters show.
TEST(SharedFonts, TheFallbackFamilyIsAnInstalledSansSerifFace)
{
    GdiplusSession gdiplus;
    const Gdiplus::FontFamily* family = GetSansSerifFamily();
    ASSERT_NE(nullptr, family);
    const std::wstring name = FamilyName(*family);
    EXPECT_TRUE(Gdiplus::FontFamily(name.c_str(), nullptr).IsAvailable()) << "installed";
    EXPECT_EQ(FF_SWISS, GdiFamilyBits(name)) << "sans-serif";
    TestCanvas canvas(100, 30, kWhite);
    Gdiplus::Font font(family, 16.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush black{Gdiplus::Color(kBlack)};
    canvas.Graphics()->DrawString(L"Sans", -1, &font, Gdiplus::PointF(2.0f, 2.0f), &black);
    EXPECT_GT(canvas.CountMatching(0, 0, 100, 30, kBlack, 80), 20);
}

// A family and a font made by name: the family of that name where one is installed,
// otherwise the fallback sans-serif family, with the size, style and unit asked for.
TEST(SharedFonts, AFamilyByNameOrTheFallbackFamily)
{
    GdiplusSession gdiplus;
    ASSERT_NE(nullptr, GetSansSerifFamily());
    const std::wstring fallback = FamilyName(*GetSansSerifFamily());
    Gdiplus::FontFamily arial(L"Arial", nullptr);
    const std::wstring arialGives = arial.IsAvailable() ? FamilyName(arial) : fallback;
    struct Row {
        const wchar_t* name;
        std::wstring family;
    };
    const Row rows[] = {
        {L"Arial", arialGives},
        {L"No Such Face Anywhere", fallback},
        {L"", fallback},
        {fallback.c_str(), fallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "'" << std::string(row.name, row.name + wcslen(row.name)) << "'");
        CNamedFontFamily family(row.name);
        ASSERT_NE(nullptr, family.Get());
        EXPECT_TRUE(FamilyName(*family.Get()) == row.family);
        const std::unique_ptr<Gdiplus::Font> font =
            MakeNamedFont(row.name, 13.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        ASSERT_NE(nullptr, font);
        ASSERT_TRUE(font->IsAvailable());
        EXPECT_EQ(13.0f, font->GetSize());
        EXPECT_EQ(Gdiplus::FontStyleBold, font->GetStyle());
        EXPECT_EQ(Gdiplus::UnitPixel, font->GetUnit());
        Gdiplus::FontFamily made;
        font->GetFamily(&made);
        EXPECT_TRUE(FamilyName(made) == row.family);
    }
    EXPECT_EQ(IsFontFamilyInstalled(L"Arial"), arial.IsAvailable() != FALSE);
    EXPECT_FALSE(IsFontFamilyInstalled(L"No Such Face Anywhere"));
    EXPECT_TRUE(IsFontFamilyInstalled(fallback.c_str()));
}

namespace {

// Pixels in the canvas that are near the colour in every channel.
int CountOf(TestCanvas& canvas, Gdiplus::ARGB color, int tolerance)
{
    return canvas.CountMatching(0, 0, canvas.Width(), canvas.Height(), color, tolerance);
}

// The rightmost column in the rows y0..y1 with a pixel of the colour, or -1.
int RightmostColumnOf(TestCanvas& canvas, Gdiplus::ARGB color, int y0, int y1)
{
    for (int x = canvas.Width() - 1; x >= 0; --x)
        for (int y = y0; y <= y1; ++y)
            if (ColorsNear(canvas.Pixel(x, y), color, 0))
                return x;
    return -1;
}

// The family GDI+ itself makes of the name where it can, else the fallback family.
std::wstring ExpectedFamily(const wchar_t* name)
{
    Gdiplus::FontFamily own(name, nullptr);
    if (own.IsAvailable())
        return FamilyName(own);
    return FamilyName(*GetSansSerifFamily());
}

} // namespace

// Names of every kind: installed ones in any case, faces that GDI lists but GDI+ cannot
// make (bitmap faces), empty, overlong, with a code-page letter. Each gives a font whose
// letters show; where GDI+ makes the family itself, it is that family, unchanged.
TEST(SharedFonts, EveryNameGivesAFontWhoseLettersShow)
{
    GdiplusSession gdiplus;
    ASSERT_NE(nullptr, GetSansSerifFamily());
    const std::wstring overlong(300, L'W');
    const std::wstring longInstalled = L"Liberation Sans" + std::wstring(40, L' ');
    const std::wstring names[] = {
        L"Arial", L"arial", L"ARIAL", L"Liberation Serif", L"liberation mono", L"Tahoma",
        L"System", L"MS Sans Serif", L"Courier", L"Small Fonts", L"Fixedsys",
        L"", L" ", overlong, longInstalled, L"\u00C4rial", L"Arial Black",
    };
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::Message() << "'" << std::string(name.begin(), name.end()).substr(0, 40) << "' ("
                                        << name.size() << ")");
        const std::wstring expected = ExpectedFamily(name.c_str());
        CNamedFontFamily family(name.c_str());
        ASSERT_NE(nullptr, family.Get());
        EXPECT_TRUE(FamilyName(*family.Get()) == expected);
        const std::unique_ptr<Gdiplus::Font> font =
            MakeNamedFont(name.c_str(), 16.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        ASSERT_NE(nullptr, font);
        ASSERT_TRUE(font->IsAvailable());
        Gdiplus::FontFamily made;
        font->GetFamily(&made);
        EXPECT_TRUE(FamilyName(made) == expected);
        TestCanvas canvas(120, 30, kWhite);
        Gdiplus::SolidBrush black{Gdiplus::Color(kBlack)};
        canvas.Graphics()->DrawString(L"Hello", -1, font.get(), Gdiplus::PointF(2.0f, 2.0f), &black);
        EXPECT_GT(CountOf(canvas, kBlack, 80), 20);
    }
}

// Where "Arial" is installed the box is what GDI+ draws with it; where it is not, the
// same in the fallback family.
TEST_F(SharedDrawing, TextBoxIsArialWhereInstalledAndTheFallbackElsewhere)
{
    ASSERT_NE(nullptr, GetSansSerifFamily());
    Gdiplus::FontFamily arial(L"Arial", nullptr);
    const Gdiplus::FontFamily* family = arial.IsAvailable() ? &arial : GetSansSerifFamily();
    EXPECT_EQ(!InPlainPrefix(), arial.IsAvailable() != FALSE);
    for (const char* text : {"Inst", "Oscillator 12", "W"}) {
        SCOPED_TRACE(text);
        TestCanvas drawn(200, 40, kWhite);
        DrawTextBox12(drawn.Graphics(), text, 10, 5);
        TestCanvas expected(200, 40, kWhite);
        Gdiplus::Font font(family, 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        const std::wstring w = CString(text).ToWide();
        Gdiplus::RectF box;
        expected.Graphics()->MeasureString(w.c_str(), -1, &font, Gdiplus::RectF(0, 0, 400, 100), nullptr, &box);
        Gdiplus::SolidBrush grey{Gdiplus::Color(kLightGrey)};
        Gdiplus::SolidBrush black{Gdiplus::Color(kBlack)};
        expected.Graphics()->FillRectangle(&grey, 10 + box.X, 5 + box.Y, box.Width, box.Height);
        expected.Graphics()->DrawString(w.c_str(), -1, &font, Gdiplus::RectF(10, 5, 0, 0), nullptr, &black);
        EXPECT_GT(CountOf(drawn, kBlack, 60), 5);
        EXPECT_TRUE(SamePixels(drawn, expected));
    }
}

// The shift of a wide text, measured from the box that the plain text box draws, so that
// it holds in any prefix.
TEST_F(SharedDrawing, TextBoxHalfShiftsOnlyWideTextsInAnyFamily)
{
    TestCanvas reference(300, 40, kWhite);
    DrawTextBox(reference.Graphics(), Gdiplus::Color(kLightGrey), Gdiplus::Color(kBlack), "Oscillator", 100, 5, 12);
    const int left = LeftmostColumnOf(reference, kLightGrey, 5, 25);
    const int right = RightmostColumnOf(reference, kLightGrey, 5, 25);
    ASSERT_GE(left, 95);
    const int measured = right - left + 1;
    ASSERT_GT(measured, 30);
    EXPECT_GT(CountOf(reference, kBlack, 60), 5);
    struct Row {
        int width;
        int shift;
    };
    const Row rows[] = {{measured + 20, 0}, {measured + 1, 0}, {measured - 20, 10}, {measured - 40, 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        TestCanvas half(300, 40, kWhite);
        DrawTextBoxHalf(half.Graphics(), Gdiplus::Color(kLightGrey), "Oscillator", 100, 5, 12, row.width);
        EXPECT_NEAR(LeftmostColumnOf(half, kLightGrey, 5, 25), left - row.shift, 1);
        EXPECT_GT(CountOf(half, kBlack, 60), 5);
    }
}

// An empty text draws no letters and leaves the canvas as it was outside a box of no size.
TEST_F(SharedDrawing, AnEmptyTextDrawsNoLetters)
{
    TestCanvas canvas(100, 40, kWhite);
    DrawTextBox(canvas.Graphics(), Gdiplus::Color(kLightGrey), Gdiplus::Color(kBlack), "", 10, 10, 12);
    DrawTextBox12(canvas.Graphics(), "", 10, 10);
    DrawNumberBox(canvas.Graphics(), "", 60, 10, 5);
    EXPECT_EQ(0, canvas.CountMatching(0, 0, 55, 40, kBlack, 60));
    EXPECT_GT(canvas.CountMatching(55, 0, 45, 40, kBlack, 60), 3) << "the number shows";
}
