// The producers of pens, fonts, string formats, colours and areas: what each answers for
// its inputs, as one table; their events; and a replaced font that lives on until no pass
// can hold it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include "engine/Drawing.h"
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/Schematic.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/InstAreaExtOut.h"
#include "tests/frontpanel/ElementBench.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/ProbedComponent.h"

namespace {

std::string Hex(unsigned value)
{
    char text[16];
    snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string Number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// The consumer end: an element input at which a producer is linked.
struct Consumer {
    ElementBench bench;
    CInst* at = bench.Element<CRecordingElement>(
        {"modviewInput", "penInput", "fontInput", "stringFormatInput", "colorInput", "areaInput"});
    CInstInput* Input(int i) { return at->GetInput(i); }
};

std::string PenAnswer(Gdiplus::ARGB colour, bool linkColour, float thick, bool linkThick, int zoom)
{
    Consumer c;
    auto* pen = c.bench.Builder().Add<CInstPen>(
        c.bench.Builder().Root(), c.bench.Builder().Record("Pen", {"colorInput", "floatInput"}, {"penOutput"}));
    if (linkColour)
        c.bench.Colour(pen, 0, int(colour >> 24), int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF),
                       int(colour & 0xFF));
    if (linkThick)
        c.bench.FloatSource(pen, 1, thick);
    c.bench.Builder().Link(pen, 0, c.at, 1);
    Gdiplus::Pen* answer = c.Input(1)->GetPenLeft(1, zoom);
    Gdiplus::Color got;
    answer->GetColor(&got);
    return "colour " + Hex(got.GetValue()) + " width " + Number(answer->GetWidth());
}

std::wstring NameOf(const Gdiplus::FontFamily& family)
{
    WCHAR name[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    return name;
}

// The family a font of the face is made in: the face's own where installed (one that
// "Arial" resolves to may be a metric-compatible face), else the fallback sans-serif
// family.
std::wstring FamilyFor(const wchar_t* face)
{
    Gdiplus::FontFamily named(face, nullptr);
    if (named.IsAvailable())
        return NameOf(named);
    const Gdiplus::FontFamily* fallback = GetSansSerifFamily();
    return fallback ? NameOf(*fallback) : std::wstring();
}

std::string FontAnswer(const char* face, float size, int style, int zoom)
{
    Consumer c;
    c.bench.Font(c.at, 2, face, size, style);
    Gdiplus::Font* font = c.Input(2)->GetFontLeft(1, zoom);
    if (!font->IsAvailable())
        return "failed";
    Gdiplus::FontFamily family;
    font->GetFamily(&family);
    const bool arial = NameOf(family) == FamilyFor(L"Arial");
    return "size " + Number(font->GetSize()) + " style " + std::to_string(font->GetStyle()) + " unit " +
           std::to_string(int(font->GetUnit())) + (arial ? " Arial" : " another face");
}

std::string FormatAnswer(int flags, int align, int lineAlign)
{
    Consumer c;
    c.bench.Format(c.at, 3, flags, align, lineAlign);
    Gdiplus::StringFormat* format = c.Input(3)->GetStringFormatLeft(1);
    return "flags " + std::to_string(format->GetFormatFlags()) + " align " + std::to_string(int(format->GetAlignment())) +
           " line " + std::to_string(int(format->GetLineAlignment()));
}

std::string ColourAnswer(int a, int r, int g, int b)
{
    Consumer c;
    c.bench.Colour(c.at, 4, a, r, g, b);
    BYTE ca = 1, cr = 1, cg = 1, cb = 1;
    c.Input(4)->GetColorLeft(&ca, &cr, &cg, &cb, 1);
    return Hex(unsigned(ca) << 24 | unsigned(cr) << 16 | unsigned(cg) << 8 | cb);
}

std::string AreaExtOutAnswer(float w, float h)
{
    Consumer c;
    auto* module = c.bench.Builder().AddModule(c.bench.Builder().Root());
    auto* area = c.bench.Builder().Add<CInstAreaExtOut>(
        module, c.bench.Builder().Record("AreaExtOut", {"areaInput"}, {"areaOutput"}));
    c.bench.AreaSource(area, 0, 1.0f, 2.0f, w, h);
    float x = 0, y = 0, gw = 0, gh = 0;
    area->GetAreaLeft(&x, &y, &gw, &gh, 1, 0);
    return Number(x) + "," + Number(y) + "," + Number(gw) + "," + Number(gh) +
           (module->m_pAreaOut == area ? " registered" : " not registered");
}

TEST(Producers, WhatEachAnswersForItsInputs)
{
    GdiplusSession gdiplus;
    // Alignments: 0 near, 1 centre, 2 far. Font styles: 1 bold, 2 italic. Unit 2: pixels.
    struct Row {
        const char* name;
        std::function<std::string()> answer;
        const char* expected;
    };
    const Row rows[] = {
        {"Pen Thick 1.5 at zoom 8", [] { return PenAnswer(0xFF0000FF, true, 1.5f, true, 8); }, "colour FF0000FF width 12"},
        {"Pen Thick 1.5 at zoom 10", [] { return PenAnswer(0xFF0000FF, true, 1.5f, true, 10); }, "colour FF0000FF width 15"},
        {"Pen without Thick", [] { return PenAnswer(0xFF00FF00, true, 0.0f, false, 8); }, "colour FF00FF00 width 0"},
        {"Pen without a colour keeps its own", [] { return PenAnswer(0, false, 0.25f, true, 8); }, "colour 80FF0000 width 2"},
        {"Font, empty face", [] { return FontAnswer("", 1.2f, 1, 10); }, "size 12 style 1 unit 2 Arial"},
        {"Font, named face", [] { return FontAnswer("Arial", 2.0f, 2, 8); }, "size 16 style 2 unit 2 Arial"},
        {"Format near, near", [] { return FormatAnswer(0, 0, 0); }, "flags 0 align 0 line 0"},
        {"Format flags as they are", [] { return FormatAnswer(0x1002, 1, 2); }, "flags 4098 align 1 line 2"},
        {"Format Align 5 centres", [] { return FormatAnswer(0, 5, 0); }, "flags 0 align 1 line 0"},
        {"Format LAlign 5 centres", [] { return FormatAnswer(0, 2, 5); }, "flags 0 align 2 line 1"},
        {"Format Align -1 centres", [] { return FormatAnswer(0, -1, -1); }, "flags 0 align 1 line 1"},
        {"Colour opaque red", [] { return ColourAnswer(255, 255, 0, 0); }, "FFFF0000"},
        {"Colour A = 256 is transparent", [] { return ColourAnswer(256, 255, 0, 0); }, "00FF0000"},
        {"Colour low bytes, not clamped", [] { return ColourAnswer(-1, 300, 511, 16); }, "FF2CFF10"},
        {"AreaExtOut narrow", [] { return AreaExtOutAnswer(0.05f, 0.2f); }, "1,2,4,0.2 registered"},
        {"AreaExtOut both", [] { return AreaExtOutAnswer(-1.0f, 0.0f); }, "1,2,4,4 registered"},
        {"AreaExtOut wide enough", [] { return AreaExtOutAnswer(0.1f, 6.0f); }, "1,2,0.1,6 registered"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, row.answer()) << row.name;
}

// Not "nothing drawn": the text shows in another face.
TEST(Producers, AFaceThatIsNotInstalledGivesAFontOfTheFallbackFamily)
{
    GdiplusSession gdiplus;
    ASSERT_NE(nullptr, GetSansSerifFamily());
    Consumer c;
    c.bench.Font(c.at, 2, "No Such Face Anywhere", 1.0f, 1);
    Gdiplus::Font* font = c.Input(2)->GetFontLeft(1, 8);
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(font->IsAvailable());
    EXPECT_EQ(8.0f, font->GetSize());
    EXPECT_EQ(1, font->GetStyle()) << "bold";
    EXPECT_EQ(Gdiplus::UnitPixel, font->GetUnit());
    Gdiplus::FontFamily family;
    font->GetFamily(&family);
    EXPECT_TRUE(NameOf(family) == NameOf(*GetSansSerifFamily()));
}

TEST(Producers, AnUnlinkedColourOrAreaLeavesTheAskersValues)
{
    Consumer c;
    BYTE a = 7, r = 7, g = 7, b = 7;
    c.Input(4)->GetColorLeft(&a, &r, &g, &b, 1);
    EXPECT_EQ(7, a + r + g + b - 21);
    auto* colour = c.bench.Builder().Add<CInstColour>(
        c.bench.Builder().Root(),
        c.bench.Builder().Record("Colour", {"intInput", "intInput", "intInput", "intInput"}, {"colorOutput"}));
    // Unlinked channels answer 0.
    colour->GetColorLeft(&a, &r, &g, &b, 1, 0);
    EXPECT_EQ(0, a + r + g + b);
}

// A pen answered to two elements of a pass is one object, set for each.
TEST(Producers, OnePenForEveryConsumerSetAtEachRequest)
{
    GdiplusSession gdiplus;
    Consumer c;
    CInstPen* pen = c.bench.Pen(c.at, 1, 0xFF102030, 1.5f);
    auto* other = c.bench.Element<CRecordingElement>({"modviewInput", "penInput"});
    c.bench.Builder().Link(pen, 0, other, 1);
    Gdiplus::Pen* first = c.Input(1)->GetPenLeft(1, 8);
    EXPECT_EQ(12.0f, first->GetWidth());
    Gdiplus::Pen* second = other->GetInput(1)->GetPenLeft(2, 10);
    EXPECT_EQ(first, second);
    EXPECT_EQ(15.0f, second->GetWidth());
}

// Each request makes a new font. One handed out earlier in a pass stays usable until the
// outermost holder of the GUI lock lets go; outside any pass the old one goes at once.
TEST(Producers, AReplacedFontLivesUntilNoPassCanHoldIt)
{
    GdiplusSession gdiplus;
    Consumer c;
    c.bench.Font(c.at, 2, "Arial", 2.0f, 0);
    int freed = 0;
    {
        CGuiLock pass;
        Gdiplus::Font* first = c.Input(2)->GetFontLeft(1, 8);
        {
            CGuiLock nested;
            Gdiplus::Font* second = c.Input(2)->GetFontLeft(2, 10);
            EXPECT_NE(first, second);
            RetireUntilPassesEnd([&freed] { ++freed; });
        }
        EXPECT_EQ(0, freed) << "retired objects wait for the outermost holder";
        EXPECT_TRUE(first->IsAvailable());
        EXPECT_EQ(16.0f, first->GetSize());
    }
    EXPECT_EQ(1, freed);
    RetireUntilPassesEnd([&freed] { ++freed; });
    EXPECT_EQ(2, freed) << "outside a pass, at once";
}

// A producer that goes with the engine lock held (deleted in the editor) hands in what a pass
// may hold without waiting for that pass: it is deleted when the pass ends, on the pass's
// thread, or at once when no pass runs.
TEST(Producers, WhatIsRetiredWhileAnotherThreadPaintsWaitsForThatPaintWithoutStoppingTheRetirer)
{
    std::atomic<int> freed{0};
    int freedDuringThePass = -1;
    EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld(
        [&] {
            CSingleLock lock(&EngineMutex, true);
            RetireUntilPassesEnd([&freed] { ++freed; });
        },
        [&] { freedDuringThePass = freed; }))
        << "the retirer waited for the pass";
    EXPECT_EQ(0, freedDuringThePass) << "deleted while the pass ran";
    EXPECT_EQ(1, freed) << "at the pass's end";
    std::thread quiet([&] { RetireUntilPassesEnd([&freed] { ++freed; }); });
    quiet.join();
    EXPECT_EQ(2, freed) << "no pass: at once";
}

// The pen, font and format producers, deleted as the editor deletes them (with the engine
// lock held) while another thread paints, do not wait for the paint; what they made goes
// when it ends.
TEST(Producers, ProducersDeletedWhileAnotherThreadPaintsWaitForNoPaint)
{
    GdiplusSession gdiplus;
    const struct {
        const char* what;
        std::function<CInst*(Consumer&)> make;
    } rows[] = {
        {"Pen",
         [](Consumer& c) {
             CInst* pen = c.bench.Pen(c.at, 1, 0xFF102030, 1.0f);
             c.Input(1)->GetPenLeft(1, 8);
             return pen;
         }},
        {"FactoryFont",
         [](Consumer& c) {
             CInst* font = c.bench.Font(c.at, 2, "Arial", 2.0f, 0);
             c.Input(2)->GetFontLeft(1, 8);
             return font;
         }},
        {"StringFormat",
         [](Consumer& c) {
             CInst* format = c.bench.Format(c.at, 3, 0, 1, 1);
             c.Input(3)->GetStringFormatLeft(1);
             return format;
         }},
    };
    for (const auto& row : rows) {
        Consumer c;
        CInst* producer = row.make(c);
        EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld(
            [&] {
                CSingleLock lock(&EngineMutex, true);
                producer->m_bSelected = 1;
                producer->m_pParent->GetSchematic()->DeleteSelected();
            },
            [] {}))
            << row.what;
    }
}

TEST(Producers, AnEventAtAnyInputFiresOutputZeroWithAFreshStampAsTheSender)
{
    GdiplusSession gdiplus;
    struct Row {
        const char* key;
        std::vector<const char*> inputs;
        const char* output;
    };
    const Row rows[] = {
        {"Pen", {"colorInput", "floatInput"}, "penOutput"},
        {"FactoryFont", {"stringInput", "floatInput", "intInput"}, "fontOutput"},
        {"StringFormat", {"intInput", "intInput", "intInput"}, "stringFormatOutput"},
        {"Colour", {"intInput", "intInput", "intInput", "intInput"}, "colorOutput"},
    };
    for (const Row& row : rows) {
        ProbedComponent f;
        CInst* producer = nullptr;
        const std::string key = row.key;
        if (key == "Pen")
            producer = f.Make<CInstPen>(row.key, row.inputs, row.output);
        else if (key == "FactoryFont")
            producer = f.Make<CInstFactoryFont>(row.key, row.inputs, row.output);
        else if (key == "StringFormat")
            producer = f.Make<CInstStringFormat>(row.key, row.inputs, row.output);
        else
            producer = f.Make<CInstColour>(row.key, row.inputs, row.output);
        for (int input = 0; input < int(row.inputs.size()); ++input)
            producer->TriggerId(f.Source(input), 5, input);
        const std::vector<std::string> fired = f.Fired();
        ASSERT_EQ(row.inputs.size(), fired.size()) << row.key;
        for (const std::string& event : fired) {
            EXPECT_EQ(0u, event.rfind(CRecordingInst::Arg(static_cast<const void*>(producer)) + ",", 0)) << row.key;
            EXPECT_NE(ProbedComponent::Event(producer, 5), event) << row.key << ": a fresh stamp";
        }
        EXPECT_NE(fired.front(), fired.back()) << row.key;
    }
}


// The family, size, style and unit of the font answered for a face; "none" or "failed"
// when there is no usable font.
std::string FontMade(const char* face, float size, int style, int zoom)
{
    Consumer c;
    c.bench.Font(c.at, 2, face, size, style);
    Gdiplus::Font* font = c.Input(2)->GetFontLeft(1, zoom);
    if (!font)
        return "none";
    if (!font->IsAvailable())
        return "failed";
    Gdiplus::FontFamily family;
    font->GetFamily(&family);
    const std::wstring expected = FamilyFor(CString(face).ToWide().c_str());
    return "size " + Number(font->GetSize()) + " style " + std::to_string(font->GetStyle()) + " unit " +
           std::to_string(int(font->GetUnit())) + (NameOf(family) == expected ? " expected face" : " another face");
}

// Faces installed in another case or not at all, empty, overlong or of a bitmap face, at
// every style: a font of the face GDI+ makes by that name, else of the fallback family,
// with the em size zoom x size and the style as given.
TEST(Producers, TheFontOfAnyFaceSizeAndStyle)
{
    GdiplusSession gdiplus;
    ASSERT_NE(nullptr, GetSansSerifFamily());
    const std::string overlong(400, 'x');
    struct Row {
        const char* face;
        float size;
        int style, zoom;
        const char* expected;
    };
    const Row rows[] = {
        {"", 1.0f, 0, 8, "size 8 style 0 unit 2 expected face"},
        {"Arial", 1.5f, 3, 10, "size 15 style 3 unit 2 expected face"},
        {"arial", 1.0f, 0, 8, "size 8 style 0 unit 2 expected face"},
        {"Liberation Serif", 2.0f, 2, 8, "size 16 style 2 unit 2 expected face"},
        {"Liberation Mono", 2.0f, 4, 8, "size 16 style 4 unit 2 expected face"},
        {"Tahoma", 1.0f, 8, 12, "size 12 style 8 unit 2 expected face"},
        {"No Such Face Anywhere", 1.0f, 15, 8, "size 8 style 15 unit 2 expected face"},
        {"System", 1.0f, 1, 8, "size 8 style 1 unit 2 expected face"},
        {"Courier", 1.0f, 0, 8, "size 8 style 0 unit 2 expected face"},
        {"MS Sans Serif", 1.0f, 0, 8, "size 8 style 0 unit 2 expected face"},
        {overlong.c_str(), 0.5f, 2, 8, "size 4 style 2 unit 2 expected face"},
        {" ", 1.0f, 0, 8, "size 8 style 0 unit 2 expected face"},
        {"\xC4rial", 1.0f, 0, 8, "size 8 style 0 unit 2 expected face"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, FontMade(row.face, row.size, row.style, row.zoom))
            << "'" << std::string(row.face).substr(0, 30) << "'";
}

}  // namespace
