/*
 * Exercises CSymbol as a record that is built, queried and drawn. The first tests fill a record
 * through its Add calls and SetExtent, then read back its stored pins, shapes, areas, bounds, hit
 * tests and error messages. The drawing tests share a fixture holding one green square, render it
 * to a memory canvas or bitmap and compare pixels at chosen points. Shape positions are in units
 * that the scale turns into pixels, so 4 units at scale 10 are 40 pixels. Connector kinds and
 * names live in shared registries, which have to be filled before a pin is added.
 */
#include <gtest/gtest.h>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/Float4.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolArea.h"
#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolFillRect.h"
#include "engine/symbols/SymbolLine.h"
#include "engine/symbols/SymbolRoundRect.h"
#include "engine/symbols/SymbolText.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/MessageRecorder.h"

namespace {

// Colours are packed with alpha in the top byte. A canvas made without a fill colour reads as
// kClear where nothing was drawn, so an untouched pixel differs from one painted opaque black or
// white.
constexpr Gdiplus::ARGB kClear = 0x00000000;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kRed = 0xFFFF0000;

// Fills the tables that AddInput and AddOutput look names up in. Each test that adds pins calls it
// itself, so none depends on another test having run first.
void RegisterKindsAndNames()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
}

// The cast is unchecked and the index must lie below the array's size, which is why the tests
// assert the size before they fetch a pin.
CConnectorNameSymbol* InputPin(const CSymbol& s, int i) { return static_cast<CConnectorNameSymbol*>(s.m_inputs.GetAt(i)); }
CConnectorNameSymbol* OutputPin(const CSymbol& s, int i)
{
    return static_cast<CConnectorNameSymbol*>(s.m_outputs.GetAt(i));
}

} // namespace

TEST(Symbol, StartsWithDefinedValues)
{
    CSymbol symbol;
    EXPECT_EQ(symbol.m_instanceCount, 1u);
    EXPECT_EQ(symbol.m_dwWord, 0u);
    EXPECT_EQ(symbol.m_typeId, 0);
    EXPECT_EQ(symbol.m_wWord, 32);
    EXPECT_TRUE(symbol.m_key.IsEmpty());
    EXPECT_EQ(symbol.m_pCaptionLabel, nullptr);
    // Sizes are never negative, so a sum of zero means that each of the four arrays is empty.
    EXPECT_EQ(symbol.m_shapes.GetSize() + symbol.m_inputs.GetSize() + symbol.m_outputs.GetSize() +
                  symbol.m_areas.GetSize(),
              0);
    EXPECT_DOUBLE_EQ(symbol.m_captionX, 0.0);
    EXPECT_DOUBLE_EQ(symbol.m_captionY, 0.0);
    EXPECT_EQ(symbol.m_titleWidth, 0);
    EXPECT_EQ(symbol.m_bShowTitle, 0);
}

// The panel box is never set, and it never hits: not at its corner, not anywhere.
TEST(Symbol, PanelBoxNeverHits)
{
    CSymbol symbol;
    symbol.SetExtent(-1, 0, 6, 2);
    // Points such as (0, 0) and (5, 5) lie inside the extent at scale 10, so a panel test that
    // fell back to the extent would hit there. A box of no size at the origin, with its edges
    // included, would also hit at (0, 0).
    const int kPoints[][2] = {{0, 0}, {-1, -1}, {5, 5}, {-10, 0}, {0, -10}, {1000, 1000}};
    for (const auto& p : kPoints) {
        EXPECT_FALSE(symbol.HitTestPanelBox(p[0], p[1], 10)) << p[0] << "," << p[1];
        EXPECT_FALSE(symbol.HitTestPanelBox(p[0], p[1], 1)) << p[0] << "," << p[1];
    }
}

// Extent (-1, 0, 6, 2) at scale 10 spans x -10..50 and y 0..20, edges included.
TEST(Symbol, HitTestIncludesItsEdges)
{
    CSymbol symbol;
    symbol.SetExtent(-1, 0, 6, 2);
    struct HitCase {
        int px, py;
        bool inside;
    } const kCases[] = {
        {-10, 0, true},  {50, 20, true},   {50, 0, true},   {-10, 20, true}, {20, 10, true},
        {-11, 10, false}, {51, 10, false}, {20, -1, false}, {20, 21, false},
    };
    for (const HitCase& c : kCases)
        EXPECT_EQ(symbol.HitTest(c.px, c.py, 10), c.inside) << c.px << "," << c.py;
    // At scale 10 this panel box spans 10..30 both ways, edges included: (10, 10) and (30, 30) hit
    // and x = 31 misses. All three points lie in the extent's x range, so it is the panel box that
    // decides.
    symbol.m_panelX = 1;
    symbol.m_panelY = 1;
    symbol.m_panelWidth = 2;
    symbol.m_panelHeight = 2;
    EXPECT_TRUE(symbol.HitTestPanelBox(30, 30, 10));
    EXPECT_TRUE(symbol.HitTestPanelBox(10, 10, 10));
    EXPECT_FALSE(symbol.HitTestPanelBox(31, 30, 10));
}

// A pin is looked up by its registered name and added as a new object that takes over the kind
// pointer and gets the caller's position. Its three name strings stay empty, so code holding only
// the pin cannot read the registered name from it.
TEST(Symbol, PinsTakeTheKindAndPositionButNotTheNames)
{
    RegisterKindsAndNames();
    MessageRecorder rec;
    CSymbol symbol;
    symbol.m_key = "Add";
    symbol.AddInput("floatInput", 0, 3);
    symbol.AddInput("mousebuttonInput", -0.5f, 5);
    symbol.AddOutput("polyBipolarOutput", 4.5f, 1);
    // A registered name whose kind is missing, as with mousebuttonInput, is no error: the pin is
    // added with a null kind and no message is shown.
    EXPECT_TRUE(rec.Texts().empty());

    ASSERT_EQ(symbol.m_inputs.GetSize(), 2);
    ASSERT_EQ(symbol.m_outputs.GetSize(), 1);
    CConnectorNameSymbol* first = InputPin(symbol, 0);
    EXPECT_NE(first, FindInputConnectorName("floatInput")); // a copy, not the registry entry
    EXPECT_EQ(first->m_pKind, FindConnectorSymbol("floatConn"));
    EXPECT_DOUBLE_EQ(first->m_x, 0.0);
    EXPECT_DOUBLE_EQ(first->m_y, 3.0);
    EXPECT_TRUE(first->m_pinName.IsEmpty());
    EXPECT_TRUE(first->m_connectorName.IsEmpty());
    EXPECT_TRUE(first->m_kindName.IsEmpty());
    EXPECT_EQ(InputPin(symbol, 1)->m_pKind, nullptr); // registered name, kind never registered
    EXPECT_DOUBLE_EQ(InputPin(symbol, 1)->m_x, -0.5);
    EXPECT_EQ(OutputPin(symbol, 0)->m_pKind, FindConnectorSymbol("polyBipolarConnOut"));
    EXPECT_DOUBLE_EQ(OutputPin(symbol, 0)->m_x, 4.5);
    // The arrays hold base pointers, so the dynamic casts prove that the copies kept their
    // concrete input and output classes.
    EXPECT_NE(dynamic_cast<CInputConnectorSymbol*>(symbol.m_inputs.GetAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<COutputConnectorSymbol*>(symbol.m_outputs.GetAt(0)), nullptr);
}

// An unknown connector name shows one message naming it and the key, leaves the pin out,
// and the next pin takes the next index.
TEST(Symbol, UnknownPinNameIsReportedOnceAndLeftOut)
{
    RegisterKindsAndNames();
    MessageRecorder rec;
    CSymbol symbol;
    symbol.m_key = "Mixer";
    symbol.AddInput("noSuchInput", 0, 3);
    ASSERT_EQ(rec.Texts().size(), 1u);
    EXPECT_EQ(rec.Texts()[0], "Error trying to find input symbol noSuchInput for symbol Mixer");
    EXPECT_EQ(symbol.m_inputs.GetSize(), 0);
    symbol.AddInput("intInput", 0, 5);
    ASSERT_EQ(symbol.m_inputs.GetSize(), 1);
    EXPECT_DOUBLE_EQ(InputPin(symbol, 0)->m_y, 5.0);

    // Empties the recorder so that the count below covers the output calls alone.
    rec.Clear();
    symbol.AddOutput("floatOutput", 4, 1);
    // Differs from a registered name only in the case of its first letter, so the lookup has to be
    // case-sensitive to reject it. The pins before and after it then take indexes 0 and 1.
    symbol.AddOutput("FloatOutput", 4, 3);
    symbol.AddOutput("intOutput", 4, 5);
    ASSERT_EQ(rec.Texts().size(), 1u);
    EXPECT_EQ(rec.Texts()[0], "Symbol Mixer: output symbole FloatOutput not found");
    ASSERT_EQ(symbol.m_outputs.GetSize(), 2);
    EXPECT_DOUBLE_EQ(OutputPin(symbol, 1)->m_y, 5.0);
    EXPECT_EQ(OutputPin(symbol, 1)->m_pKind, FindConnectorSymbol("intConn"));
}

TEST(Symbol, ShapeBuildersStoreTheirNumbers)
{
    CSymbol symbol;
    // Colours are given as alpha, red, green, blue, and fractions are cut off when packed: 128.9
    // becomes 128, or 0x80, giving 0xFF808080 where rounding would end in 0x81. The first CFloat4
    // is the rectangle as x, y, width, height.
    symbol.AddText("Add", "Arial", 0.8f, CFloat4(0.7f, 6.2f, 4, 1.6f), CFloat4(255, 128, 128, 128.9f),
                   CFloat4(255, 255, 255, 255));
    symbol.AddFilledEllipse(1, 2, 3, CFloat4(255, 1, 2, 3), 7);
    symbol.AddRoundRect(0, 0, 6, 11, CFloat4(255, 96, 96, 96));
    symbol.AddLine(1, 1, 2, 0, CFloat4(255, 255, 255, 255), 0.2f);
    symbol.AddFilledRect(0, -0.4f, 12, 2.8f, CFloat4(64, 96, 0, 0), 1);
    // Shapes keep the order in which they were added, and the checks below fetch them by index, so
    // a wrong count has to stop the test here.
    ASSERT_EQ(symbol.m_shapes.GetSize(), 5);

    auto text = dynamic_cast<CSymbolText*>(symbol.m_shapes.GetAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, "Add");
    EXPECT_EQ(text->m_fontName, "Arial");
    // The value was passed as a float and stored as a double. Widening 0.8f does not give the
    // double 0.8, so the expected value goes through float as well.
    EXPECT_DOUBLE_EQ(text->m_size, double(0.8f));
    EXPECT_DOUBLE_EQ(text->m_y, double(6.2f));
    EXPECT_DOUBLE_EQ(text->m_height, double(1.6f));
    EXPECT_EQ(text->m_background.Packed(), 0xFF808080u);
    EXPECT_EQ(text->m_textColor.Packed(), 0xFFFFFFFFu);

    auto disc = dynamic_cast<CSymbolFillEllipse*>(symbol.m_shapes.GetAt(1));
    ASSERT_NE(disc, nullptr);
    // The builder takes a single size, 3, and stores it as both width and height.
    EXPECT_DOUBLE_EQ(disc->m_width, 3.0);
    EXPECT_DOUBLE_EQ(disc->m_height, 3.0);
    EXPECT_EQ(disc->m_flag, 7);
    EXPECT_EQ(disc->m_bBlend, 0);

    EXPECT_NE(dynamic_cast<CSymbolRoundRect*>(symbol.m_shapes.GetAt(2)), nullptr);
    auto line = dynamic_cast<CSymbolLine*>(symbol.m_shapes.GetAt(3));
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->m_dx, 2.0);
    EXPECT_DOUBLE_EQ(line->m_penWidth, double(0.2f));
    auto rect = dynamic_cast<CSymbolFillRect*>(symbol.m_shapes.GetAt(4));
    ASSERT_NE(rect, nullptr);
    // 64 is 0x40 and 96 is 0x60, so the packed value shows alpha in the top byte and red next.
    EXPECT_EQ(rect->m_color.Packed(), 0x40600000u);
    EXPECT_EQ(rect->m_flag, 1);

    symbol.SetExtent(-1, 0.5f, 14, 4);
    EXPECT_DOUBLE_EQ(symbol.m_extentX, -1.0);
    EXPECT_DOUBLE_EQ(symbol.m_extentY, 0.5);
    EXPECT_DOUBLE_EQ(symbol.m_extentWidth, 14.0);
    EXPECT_DOUBLE_EQ(symbol.m_extentHeight, 4.0);
}

TEST(Symbol, AreasAreTruncatedAndFoundFirstByExactName)
{
    CSymbol symbol;
    EXPECT_EQ(symbol.FindArea("editArea"), nullptr);
    // Areas are stored as integers cut toward zero: 1.9 becomes 1, -0.5 becomes 0 rather than -1,
    // 10.7 becomes 10 and 2.2 becomes 2.
    symbol.AddArea(1.9f, -0.5f, 10.7f, 2.2f);
    symbol.AddArea(5, 5, 1, 1);
    CSymbolArea* first = static_cast<CSymbolArea*>(symbol.m_areas.GetAt(0));
    EXPECT_EQ(first->m_x, 1);
    EXPECT_EQ(first->m_y, 0);
    EXPECT_EQ(first->m_width, 10);
    EXPECT_EQ(first->m_height, 2);
    EXPECT_EQ(first->m_spare, 255);
    EXPECT_EQ(first->m_name, "editArea");
    // AddArea takes no name, so areas cannot be told apart by one given by the caller; the search
    // returns the earliest match. The whole name has to match, case included.
    EXPECT_EQ(symbol.FindArea("editArea"), first);
    EXPECT_EQ(symbol.FindArea("EditArea"), nullptr);
    EXPECT_EQ(symbol.FindArea("edit"), nullptr);
}

TEST(Symbol, BoundsAreTheUnionOfShapeBounds)
{
    CSymbol empty;
    // With nothing to measure, the results stay at their starting values, 1000 for the minimums
    // and -1000 for the maximums. Left greater than right therefore marks a record without bounds,
    // and callers have to expect it.
    EXPECT_EQ(empty.GetShapesLeft(), 1000);
    EXPECT_EQ(empty.GetShapesTop(), 1000);
    EXPECT_EQ(empty.GetShapesRight(), -1000);
    EXPECT_EQ(empty.GetShapesBottom(), -1000);

    CSymbol rounded;
    rounded.AddRoundRect(0, 0, 6, 11, CFloat4(255, 96, 96, 96));
    rounded.AddRoundRect(-3, -3, 20, 20, CFloat4(255, 96, 96, 96));
    // Round rectangles do not count toward the bounds, so a record made only of them answers like
    // an empty one.
    EXPECT_EQ(rounded.GetShapesLeft(), 1000);
    EXPECT_EQ(rounded.GetShapesTop(), 1000);
    EXPECT_EQ(rounded.GetShapesRight(), -1000);
    EXPECT_EQ(rounded.GetShapesBottom(), -1000);

    // Each edge is cut toward zero: the rectangle's right is -1.5 + 4 = 2.5, so 2, and the line's
    // bottom is 2 + 5.5 = 7.5, so 7. The text counts for left and top only, since its width of 30
    // would otherwise push the right edge past 5. The round rectangle again leaves no trace.
    CSymbol mixed;
    mixed.AddRoundRect(-9, -9, 30, 30, CFloat4());
    mixed.AddFilledRect(-1.5f, 0.5f, 4, 3.7f, CFloat4(), 0); // -1, 0, 2, 4
    mixed.AddLine(6, 2, -1, 5.5f, CFloat4(), 0.2f);          // 6, 2, 5, 7
    mixed.AddText("t", "Arial", 1, CFloat4(0.5f, -2.5f, 30, 1), CFloat4(), CFloat4()); // 0, -2
    EXPECT_EQ(mixed.GetShapesLeft(), -1);
    EXPECT_EQ(mixed.GetShapesTop(), -2);
    EXPECT_EQ(mixed.GetShapesRight(), 5);
    EXPECT_EQ(mixed.GetShapesBottom(), 7);
}

// Holds a running GDI+ session and a symbol with a green square of 4 by 4 units, 0xFF006000 when
// drawn. The extent reaches one unit beyond the square on both sides, so a pixel there tells the
// extent from the body. Members are destroyed in reverse order, so the symbol goes before the
// session.
class SymbolDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no drawing is tried
        // without GDI+.
        ASSERT_TRUE(m_gdiplus.Started());
        m_symbol.SetExtent(-1, 0, 6, 4);
        m_symbol.AddFilledRect(0, 0, 4, 4, CFloat4(255, 0, 96, 0), 1);
    }
    GdiplusSession m_gdiplus;
    CSymbol m_symbol;
};

// At scale 10 and grid position (2, 3) the body covers x 20..59, y 30..69 and the extent
// runs from (10, 30) to (70, 70).
TEST_F(SymbolDrawing, NormalDrawingDrawsShapesAndAnEmptyTitle)
{
    TestCanvas canvas(100, 100);
    m_symbol.Draw(canvas.Graphics(), 10, 2, 3, "caption");
    EXPECT_TRUE(PixelNear(canvas, 40, 50, 0xFF006000, 0));
    // Lies inside the extent but left of the body: normal drawing does not paint the extent
    // itself.
    EXPECT_TRUE(PixelNear(canvas, 15, 50, kClear, 0));
    // The unset title box is empty, so its white fill covers nothing.
    EXPECT_EQ(canvas.CountMatching(0, 0, 100, 100, kWhite, 0), 0);
}

TEST_F(SymbolDrawing, TitleBoxIsFilledWhite)
{
    m_symbol.m_titleX = 0;
    m_symbol.m_titleY = 0;
    m_symbol.m_titleWidth = 2;
    m_symbol.m_titleHeight = 1;
    TestCanvas canvas(100, 100);
    m_symbol.Draw(canvas.Graphics(), 10, 2, 3, "");
    // (20, 29) to (40, 39): one pixel above the box.
    EXPECT_TRUE(PixelNear(canvas, 20, 29, kWhite, 0));
    // This pixel belongs to both the title box and the body, so white here means the title is
    // painted after the shapes. One row lower the body shows again.
    EXPECT_TRUE(PixelNear(canvas, 39, 38, kWhite, 0));
    EXPECT_TRUE(PixelNear(canvas, 39, 39, 0xFF006000, 0));
    EXPECT_TRUE(PixelNear(canvas, 41, 35, 0xFF006000, 0));
}

TEST_F(SymbolDrawing, CaptionLabelTakesTheCallersText)
{
    auto label = new CSymbolText;
    label->m_fontName = "Arial";
    label->m_size = 1.2;
    label->m_x = 0;
    // Unit 4 puts the label's top at pixel 70, just below the body's last row, 69, so the counts
    // below are not mixed with the body's pixels.
    label->m_y = 4;
    label->m_width = 6;
    label->m_height = 2;
    label->m_background = SymbolColor{255, 0, 0, 128};
    label->m_textColor = SymbolColor{255, 255, 255, 255};
    m_symbol.m_pCaptionLabel = label; // the record owns and deletes it
    TestCanvas canvas(100, 100);
    m_symbol.Draw(canvas.Graphics(), 10, 2, 3, "Gain");
    EXPECT_EQ(label->m_text, "Gain");
    // The limits are loose because the glyphs depend on the font: more than 100 pixels of plain
    // background and more than 5 that clearly differ show that both box and text were drawn.
    EXPECT_GT(canvas.CountMatching(20, 70, 60, 20, 0xFF000080, 0), 100);
    EXPECT_GT(canvas.CountDiffering(20, 70, 60, 20, 0xFF000080, 40), 5);

    TestCanvas panel(100, 100);
    // The panel drawing also writes the caller's text into the label, so the label keeps whatever
    // the last caption-drawing call passed.
    m_symbol.DrawPanelShapes(panel.Graphics(), 10, 2, 3, "Panel");
    EXPECT_EQ(label->m_text, "Panel");
    EXPECT_TRUE(PixelNear(panel, 40, 50, 0xFF006000, 0));

    TestCanvas selected(100, 100);
    m_symbol.DrawSelected(selected.Graphics(), 10, 2, 3, "Selected");
    EXPECT_EQ(label->m_text, "Panel"); // the selected drawing leaves the caption out
    EXPECT_EQ(selected.CountMatching(20, 72, 60, 16, 0xFF000080, 0), 0);
}

TEST_F(SymbolDrawing, SelectedDrawingAddsTheRedFrame)
{
    TestCanvas canvas(100, 100);
    m_symbol.DrawSelected(canvas.Graphics(), 10, 2, 3, "");
    EXPECT_TRUE(PixelNear(canvas, 40, 50, 0xFF006000, 0));
    // Frame corners (10, 30) and (70, 70), pen 2 pixels wide.
    EXPECT_TRUE(PixelNear(canvas, 40, 30, kRed, 0));
    EXPECT_TRUE(PixelNear(canvas, 40, 70, kRed, 0));
    EXPECT_TRUE(PixelNear(canvas, 10, 50, kRed, 0));
    EXPECT_TRUE(PixelNear(canvas, 70, 50, kRed, 0));
    EXPECT_TRUE(PixelNear(canvas, 40, 35, 0xFF006000, 0));
    EXPECT_TRUE(PixelNear(canvas, 40, 75, kClear, 0));

    // Drawn alone, the frame leaves the middle clear, so it is an outline and not a fill.
    TestCanvas frame(100, 100);
    m_symbol.DrawSelectionFrame(frame.Graphics(), 10, 2, 3);
    EXPECT_TRUE(PixelNear(frame, 40, 30, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 40, 50, kClear, 0));
}

TEST_F(SymbolDrawing, ShadowAndPixelOriginDrawingsUseEachShape)
{
    TestCanvas shadow(100, 100, kWhite);
    // Source copy stores the shadow's half-transparent grey as it is. Blending over the white
    // canvas would give an opaque lighter grey, and the exact comparison below would fail.
    shadow.Graphics()->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    m_symbol.DrawShadow(shadow.Graphics(), 10, 2, 3); // (24, 34) to (64, 74)
    // The shadow is the body moved 4 pixels right and down. (62, 72) lies beyond the body's own
    // corner at (59, 69), and (22, 50) is in the body's place but left of the shadow.
    EXPECT_TRUE(PixelNear(shadow, 62, 72, 0x7F808080, 0));
    EXPECT_TRUE(PixelNear(shadow, 22, 50, kWhite, 0));

    TestCanvas at(100, 100);
    // The last two arguments are pixels, not grid cells: the 4-unit square at scale 5 is 20 pixels
    // wide and starts exactly at x = 50.
    m_symbol.DrawAt(at.Graphics(), 5, 0, 50, 10); // (50, 10) to (70, 30)
    EXPECT_TRUE(PixelNear(at, 60, 20, 0xFF006000, 0));
    EXPECT_TRUE(PixelNear(at, 45, 20, kClear, 0));

    TestCanvas blend(100, 100);
    m_symbol.DrawBlend(blend.Graphics(), 10, 2, 3, 0.5); // rectangles have no blended drawing
    EXPECT_EQ(blend.CountDiffering(0, 0, 100, 100, kClear, 0), 0);
}

TEST_F(SymbolDrawing, GdiOutlineIsGreenAroundTheExtent)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 100;
    info.bmiHeader.biHeight = -100; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    // A DIB section exposes its pixels through bits, so GDI's output can be read straight from
    // memory. At 32 bits each row is exactly 100 DWORDs, with no padding to allow for.
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);

    m_symbol.DrawOutlineGdi(dc, 10, 2, 3);
    // GDI may batch drawing calls, so they have to be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is masked off before
    // comparing.
    auto pixel = [&](int x, int y) { return static_cast<DWORD*>(bits)[y * 100 + x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(40, 30), 0x00FF00u);
    EXPECT_EQ(pixel(70, 50), 0x00FF00u);
    EXPECT_EQ(pixel(40, 70), 0x00FF00u);
    EXPECT_EQ(pixel(10, 50), 0x00FF00u);
    EXPECT_EQ(pixel(40, 50), 0u);
    // The outline needs its own pen but has to leave the caller's pen selected when it returns.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore);

    m_symbol.DrawOutlineGdi(nullptr, 10, 2, 3); // no device context: nothing happens
    // The bitmap is taken out of the device context first, because GDI does not delete a bitmap
    // properly while it is still selected.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(SymbolDrawing, RecordWithoutShapesDrawsNothing)
{
    CSymbol empty;
    empty.SetExtent(0, 0, 4, 4);
    TestCanvas canvas(60, 60);
    // The extent would cover pixels 10 to 50 of this canvas, so a stray mark would show. The
    // caption "x" has no label to go into and is not drawn either.
    empty.Draw(canvas.Graphics(), 10, 1, 1, "x");
    empty.DrawShadow(canvas.Graphics(), 10, 1, 1);
    empty.DrawAt(canvas.Graphics(), 10, 0, 1, 1);
    EXPECT_EQ(canvas.CountDiffering(0, 0, 60, 60, kClear, 0), 0);
}
