/*
 * Checks the registered connector kinds: their order and names, the look-up by name, and the
 * shapes, colours and pens each kind is drawn with. Each test first registers the kinds itself, so
 * it can run alone or in any order, and then reads the shared ConnectorSymbolList by index or
 * through FindConnectorSymbol. A kind's glyph has a fixed layout that the tests rely on: the
 * filled disc at index 0, the ring at index 1 and the strokes of its sign from index 2. The glyph
 * at the link's end is a separate list. Shapes are told apart by dynamic_cast, so a null result
 * means a shape of another class.
 */
#include <gtest/gtest.h>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/SymbolArc.h"
#include "engine/symbols/SymbolEllipse.h"
#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolLine.h"
#include "tests/support/MessageRecorder.h"

namespace {

// The list hands out base pointers and the cast is unchecked, so it relies on the list holding
// nothing but connector kinds.
CConnectorSymbol* KindAt(int index)
{
    return static_cast<CConnectorSymbol*>(ConnectorSymbolList.GetAt(index));
}

// Registers twice on purpose: every test that uses this helper then also runs on a list that has
// seen a repeated registration.
void RegisterKinds()
{
    RegisterConnectorSymbols();
    RegisterConnectorSymbols();
}

} // namespace

TEST(ConnectorKinds, RegisteredOnceInTableOrderWithoutMessages)
{
    // The recorder has to exist before the first registration, or messages from it would be
    // missed.
    MessageRecorder rec;
    RegisterKinds();
    RegisterConnectorSymbols();
    static const char* const kNames[] = {
        "midiConn", "ccConn", "notesConn", "stringConn", "floatConn", "fileConn", "triggerConn", "intConn",
        "binaryConn", "pointArrayConn", "fontConn", "stringFormatConn", "mouseConn", "mouseeventConn",
        "monoBipolarConn", "polyBipolarConnIn", "polyBipolarConnOut", "syncConnIn", "syncConnOut", "ptrigConnIn",
        "ptrigConnOut", "dynConnIn", "dynConnOut", "dynIntConnIn", "dynIntConnOut", "areaConn", "penConn",
        "bitmapConn", "argbConn", "graphConn", "modviewConn", "colorConn",
    };
    // An assertion and not an expectation, because the loop below reads 32 entries by index.
    ASSERT_EQ(ConnectorSymbolList.GetSize(), 32);
    for (int i = 0; i < 32; ++i) {
        ASSERT_NE(KindAt(i), nullptr);
        EXPECT_EQ(KindAt(i)->m_name, kNames[i]) << "index " << i;
        // Finding the same object by name as by index also shows that no earlier entry has the
        // same name.
        EXPECT_EQ(FindConnectorSymbol(kNames[i]), KindAt(i));
    }
    EXPECT_TRUE(rec.Texts().empty());
}

// Tries a name that is only the beginning of "dynIntConnIn", one with another case, one with a
// trailing space and an empty one. A look-up that trimmed, ignored case or matched prefixes would
// fail here.
TEST(ConnectorKinds, LookupIsExact)
{
    RegisterKinds();
    EXPECT_EQ(FindConnectorSymbol("dynIntConn"), nullptr);
    EXPECT_EQ(FindConnectorSymbol("FloatConn"), nullptr);
    EXPECT_EQ(FindConnectorSymbol("floatConn "), nullptr);
    EXPECT_EQ(FindConnectorSymbol(""), nullptr);
}

// One row per family: a kind of it, the disc and ring colours, pen colour and width, and
// how many shapes its link-end glyph has.
struct FamilyCase {
    // Used both for the look-up and as the trace text that names the failing row.
    const char* kind;
    // Colours are packed as alpha, red, green, blue from the high byte down: 0x80FF0000 is red at
    // about half opacity, and 0xFF600000 an opaque dark red.
    Gdiplus::ARGB fill;
    Gdiplus::ARGB outline;
    Gdiplus::ARGB pen;
    float penWidth;
    // 1 stands for the single arc, 2 for the two lines of an arrowhead, and 0 for the outgoing
    // kinds listed, which have no glyph at the link's end.
    int endGlyphShapes;
};

TEST(ConnectorKinds, FamiliesGiveGlyphColoursAndLinkPens)
{
    RegisterKinds();
    static const FamilyCase kCases[] = {
        {"midiConn", 0xFF600000, 0xFFFF8080, 0x80FF0000, 0.2f, 1},
        {"ccConn", 0xFF600000, 0xFFFF8080, 0x80FF0000, 0.2f, 1},
        {"floatConn", 0xFF004000, 0xFF80C080, 0x8000C000, 0.2f, 1},
        {"mouseeventConn", 0xFF004000, 0xFF80C080, 0x8000C000, 0.2f, 1},
        {"monoBipolarConn", 0xFF000080, 0xFF8080FF, 0x800000FF, 0.4f, 1},
        {"polyBipolarConnIn", 0xFF606060, 0xFFFFFFFF, 0x80FFFFFF, 0.4f, 2},
        {"polyBipolarConnOut", 0xFF606060, 0xFFFFFFFF, 0x80FFFFFF, 0.3f, 0},
        {"dynIntConnOut", 0xFF606060, 0xFFFFFFFF, 0x80FFFFFF, 0.3f, 0},
        {"syncConnIn", 0xFF606060, 0xFFFFFFFF, 0x80FFFFFF, 0.4f, 2},
        {"areaConn", 0xFF004000, 0xFFFFFF00, 0x80FFFF80, 0.2f, 1},
        {"colorConn", 0xFF004000, 0xFFFFFF00, 0x80FFFF80, 0.2f, 1},
    };
    for (const FamilyCase& c : kCases) {
        SCOPED_TRACE(c.kind);
        CConnectorSymbol* kind = FindConnectorSymbol(c.kind);
        ASSERT_NE(kind, nullptr);
        // Guards the two reads by index that follow. The exact number of shapes differs by kind
        // and is checked in StrokesFollowTheTable.
        ASSERT_GE(kind->m_glyph.GetSize(), 2);
        auto disc = dynamic_cast<CSymbolFillEllipse*>(kind->m_glyph.GetAt(0));
        auto ring = dynamic_cast<CSymbolEllipse*>(kind->m_glyph.GetAt(1));
        ASSERT_NE(disc, nullptr);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(disc->m_color.Packed(), c.fill);
        // The expected value is written as a float widened to double because -0.9f is about
        // -0.89999998. EXPECT_DOUBLE_EQ allows only a few units in the last place, so a plain -0.9
        // would fail. From -0.9 a width of 1.8 reaches 0.9, which centres the disc on the origin.
        EXPECT_DOUBLE_EQ(disc->m_x, double(-0.9f));
        EXPECT_DOUBLE_EQ(disc->m_width, double(1.8f));
        EXPECT_EQ(ring->m_color.Packed(), c.outline);
        EXPECT_DOUBLE_EQ(ring->m_penWidth, double(0.3f));
        EXPECT_EQ(kind->m_penColor.Packed(), c.pen);
        EXPECT_DOUBLE_EQ(kind->m_penWidth, double(c.penWidth));
        EXPECT_DOUBLE_EQ(kind->m_linkOffsetX, double(1.3f));
        EXPECT_DOUBLE_EQ(kind->m_linkOffsetY, 0.0);
        EXPECT_EQ(kind->m_startCap, "round");
        EXPECT_EQ(kind->m_endCap, "arrow");
        EXPECT_EQ(kind->m_dashStyle, "DashStyleSolid");
        // The flag is set even for kinds whose end glyph is empty, so it does not tell whether
        // there is anything to draw.
        EXPECT_EQ(kind->m_bDrawEndGlyph, 1);
        EXPECT_EQ(kind->m_endGlyph.GetSize(), c.endGlyphShapes);
    }
}

TEST(ConnectorKinds, EndGlyphsAreRingArcsOrArrowheads)
{
    RegisterKinds();
    auto ring = dynamic_cast<CSymbolArc*>(FindConnectorSymbol("floatConn")->m_endGlyph.GetAt(0));
    ASSERT_NE(ring, nullptr);
    // A box from -1.2 with width 2.4 gives a radius of 1.2 around the origin, outside the disc's
    // 0.9. Starting at -15 degrees and sweeping 30 ends at +15, so the arc lies evenly about the
    // positive x axis.
    EXPECT_DOUBLE_EQ(ring->m_x, double(-1.2f));
    EXPECT_DOUBLE_EQ(ring->m_width, double(2.4f));
    EXPECT_DOUBLE_EQ(ring->m_startAngle, -15.0);
    EXPECT_DOUBLE_EQ(ring->m_sweepAngle, 30.0);
    EXPECT_DOUBLE_EQ(ring->m_penWidth, double(0.2f));
    EXPECT_EQ(ring->m_color.Packed(), 0xFFFFFFFFu);

    auto monoRing = dynamic_cast<CSymbolArc*>(FindConnectorSymbol("monoBipolarConn")->m_endGlyph.GetAt(0));
    ASSERT_NE(monoRing, nullptr);
    // This arc differs from the one above in two ways: its white is half transparent instead of
    // opaque, and its pen is 0.3 wide instead of 0.2.
    EXPECT_EQ(monoRing->m_color.Packed(), 0x80FFFFFFu);
    EXPECT_DOUBLE_EQ(monoRing->m_penWidth, double(0.3f));

    CConnectorSymbol* streamIn = FindConnectorSymbol("dynConnIn");
    auto upper = dynamic_cast<CSymbolLine*>(streamIn->m_endGlyph.GetAt(0));
    auto lower = dynamic_cast<CSymbolLine*>(streamIn->m_endGlyph.GetAt(1));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    // The arrowhead begins at x 1.3, the same distance as the link offset checked above. The two
    // lines then part by +0.5 and -0.5 in y. Since 0.5 is exact in binary, those values need no
    // float conversion.
    EXPECT_DOUBLE_EQ(upper->m_x, double(1.3f));
    EXPECT_DOUBLE_EQ(upper->m_dx, 0.5);
    EXPECT_DOUBLE_EQ(upper->m_dy, 0.5);
    EXPECT_DOUBLE_EQ(lower->m_dy, -0.5);
    EXPECT_EQ(upper->m_color.Packed(), 0x80FFFFFFu);
}

TEST(ConnectorKinds, OnlyPointArrayHasDottedOutlineAndDiscSign)
{
    RegisterKinds();
    for (int i = 0; i < ConnectorSymbolList.GetSize(); ++i) {
        CConnectorSymbol* kind = KindAt(i);
        SCOPED_TRACE(kind->m_name.GetString());
        auto ring = dynamic_cast<CSymbolEllipse*>(kind->m_glyph.GetAt(1));
        ASSERT_NE(ring, nullptr);
        bool hasDiscSign = false;
        // Starts at 2 to pass over the disc and the ring. The disc at index 0 is itself a filled
        // ellipse and would make the flag true for every kind.
        for (int s = 2; s < kind->m_glyph.GetSize(); ++s)
            hasDiscSign |= dynamic_cast<CSymbolFillEllipse*>(kind->m_glyph.GetAt(s)) != nullptr;
        const bool isPointArray = kind->m_name == "pointArrayConn";
        // Comparing the two bools checks both directions: the point array's ring must be dotted,
        // and no other ring may be.
        EXPECT_EQ(ring->m_dashStyle == "dot", isPointArray);
        // The ring's style is spelled with a small d, while the link's m_dashStyle is
        // "DashStyleSolid". The comparison heeds case, so the two are not interchangeable.
        if (!isPointArray)
            EXPECT_EQ(ring->m_dashStyle, "dashStyleSolid");
        EXPECT_EQ(hasDiscSign, isPointArray);
    }
}

TEST(ConnectorKinds, ArgbStrokesUseFourColours)
{
    RegisterKinds();
    CConnectorSymbol* argb = FindConnectorSymbol("argbConn");
    // Six shapes are the disc, the ring and four strokes, so the strokes are at indexes 2 to 5.
    // Their colours are white, red, green and blue, in that order.
    ASSERT_EQ(argb->m_glyph.GetSize(), 6);
    static const Gdiplus::ARGB kColours[] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int s = 0; s < 4; ++s) {
        auto line = dynamic_cast<CSymbolLine*>(argb->m_glyph.GetAt(2 + s));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->m_color.Packed(), kColours[s]);
        EXPECT_DOUBLE_EQ(line->m_penWidth, double(0.2f));
    }
}

// Stroke counts and the first stroke of each kind, so that a slipped row shows.
struct StrokeCase {
    const char* kind;
    // Counts the shapes after the disc and the ring, so midiConn with 4 strokes has 6 shapes in
    // its glyph.
    int strokes;
    // False covers a line as well as a disc; the test finds out which of the two it has.
    bool firstIsArc;
    // For an arc, w and h are the size of its box. For a line they are the offset to its end,
    // which may be negative: fileConn's first line runs from (-0.5, 0) by (0.3, -0.3) to (-0.2,
    // -0.3).
    float x, y, w, h;
};

TEST(ConnectorKinds, StrokesFollowTheTable)
{
    RegisterKinds();
    static const StrokeCase kCases[] = {
        {"midiConn", 4, false, -0.3f, -0.3f, 0.0f, 0.6f},
        {"ccConn", 2, true, -0.4f, -0.4f, 0.8f, 0.8f},
        {"notesConn", 3, false, -0.3f, -0.3f, 0.0f, 0.6f},
        {"stringConn", 2, true, -0.2f, -0.4f, 0.4f, 0.4f},
        {"floatConn", 3, false, -0.1f, -0.5f, 0.0f, 1.0f},
        {"fileConn", 4, false, -0.5f, 0.0f, 0.3f, -0.3f},
        {"triggerConn", 2, false, -0.5f, 0.3f, 1.0f, 0.0f},
        {"intConn", 3, false, 0.0f, -0.5f, 0.0f, 1.0f},
        {"binaryConn", 5, false, -0.5f, 0.3f, 0.3f, 0.0f},
        {"pointArrayConn", 1, false, -0.2f, -0.2f, 0.4f, 0.4f},
        {"fontConn", 3, false, -0.2f, 0.4f, 0.4f, 0.0f},
        {"stringFormatConn", 5, true, -0.4f, -0.4f, 0.3f, 0.4f},
        {"mouseConn", 2, false, -0.5f, 0.3f, 1.0f, 0.0f},
        {"mouseeventConn", 6, false, 0.0f, -0.6f, 0.0f, 1.2f},
        {"monoBipolarConn", 2, true, -0.6f, -0.3f, 0.6f, 0.6f},
        {"polyBipolarConnIn", 2, true, -0.6f, -0.3f, 0.6f, 0.6f},
        {"polyBipolarConnOut", 2, true, -0.6f, -0.3f, 0.6f, 0.6f},
        {"syncConnIn", 5, false, -0.5f, 0.3f, 0.3f, 0.0f},
        {"syncConnOut", 5, false, -0.5f, 0.3f, 0.3f, 0.0f},
        {"ptrigConnIn", 2, false, -0.5f, 0.3f, 1.0f, 0.0f},
        {"ptrigConnOut", 2, false, -0.5f, 0.3f, 1.0f, 0.0f},
        {"dynConnIn", 2, true, -0.6f, -0.3f, 0.6f, 0.6f},
        {"dynConnOut", 2, true, -0.6f, -0.3f, 0.6f, 0.6f},
        {"dynIntConnIn", 3, false, 0.0f, -0.5f, 0.0f, 1.0f},
        {"dynIntConnOut", 3, false, 0.0f, -0.5f, 0.0f, 1.0f},
        {"areaConn", 3, false, 0.0f, -0.5f, -0.3f, 0.7f},
        {"penConn", 5, false, -0.2f, -0.5f, 0.0f, 0.8f},
        {"bitmapConn", 4, false, -0.4f, -0.4f, 0.8f, 0.0f},
        {"argbConn", 4, false, -0.4f, -0.4f, 0.8f, 0.0f},
        {"graphConn", 3, false, -0.3f, -0.3f, 0.0f, 0.3f},
        {"modviewConn", 2, false, -0.4f, -0.4f, 0.4f, 0.8f},
        {"colorConn", 1, true, -0.4f, -0.4f, 0.8f, 0.8f},
    };
    // Keeps the table as long as the registry, so a kind added to or dropped from the cases alone
    // is noticed.
    ASSERT_EQ(sizeof kCases / sizeof kCases[0], 32u);
    for (const StrokeCase& c : kCases) {
        SCOPED_TRACE(c.kind);
        CConnectorSymbol* kind = FindConnectorSymbol(c.kind);
        ASSERT_NE(kind, nullptr);
        // Has to hold before index 2 is read; each row has at least one stroke, so that index then
        // exists.
        ASSERT_EQ(kind->m_glyph.GetSize(), 2 + c.strokes);
        CObject* first = kind->m_glyph.GetAt(2);
        if (c.firstIsArc) {
            auto arc = dynamic_cast<CSymbolArc*>(first);
            ASSERT_NE(arc, nullptr);
            EXPECT_DOUBLE_EQ(arc->m_x, double(c.x));
            EXPECT_DOUBLE_EQ(arc->m_y, double(c.y));
            EXPECT_DOUBLE_EQ(arc->m_width, double(c.w));
            EXPECT_DOUBLE_EQ(arc->m_height, double(c.h));
            EXPECT_DOUBLE_EQ(arc->m_penWidth, double(0.2f));
        } else if (auto line = dynamic_cast<CSymbolLine*>(first)) {
            EXPECT_DOUBLE_EQ(line->m_x, double(c.x));
            EXPECT_DOUBLE_EQ(line->m_y, double(c.y));
            EXPECT_DOUBLE_EQ(line->m_dx, double(c.w));
            EXPECT_DOUBLE_EQ(line->m_dy, double(c.h));
            EXPECT_DOUBLE_EQ(line->m_penWidth, double(0.2f));
        } else {
            // Reached when the first shape is neither an arc nor a line. In this table that is
            // pointArrayConn, whose sign is a white disc from -0.2 with width 0.4, centred in x.
            auto disc = dynamic_cast<CSymbolFillEllipse*>(first);
            ASSERT_NE(disc, nullptr);
            EXPECT_DOUBLE_EQ(disc->m_x, double(c.x));
            EXPECT_DOUBLE_EQ(disc->m_width, double(c.w));
            EXPECT_EQ(disc->m_color.Packed(), 0xFFFFFFFFu);
        }
    }
}

TEST(ConnectorKinds, ArcAnglesOfSigns)
{
    RegisterKinds();
    auto colour = dynamic_cast<CSymbolArc*>(FindConnectorSymbol("colorConn")->m_glyph.GetAt(2));
    ASSERT_NE(colour, nullptr);
    // From 45 degrees a sweep of 270 ends at 315, which leaves a gap of 90 degrees centred on the
    // positive x axis.
    EXPECT_DOUBLE_EQ(colour->m_startAngle, 45.0);
    EXPECT_DOUBLE_EQ(colour->m_sweepAngle, 270.0);
    // Index 3 is the second stroke: the first stroke of mouseConn is a line and is covered by the
    // stroke table.
    auto mouse = dynamic_cast<CSymbolArc*>(FindConnectorSymbol("mouseConn")->m_glyph.GetAt(3));
    ASSERT_NE(mouse, nullptr);
    EXPECT_DOUBLE_EQ(mouse->m_startAngle, -180.0);
    EXPECT_DOUBLE_EQ(mouse->m_height, double(1.5f));
    // Also the second stroke. It sweeps the half circle from 0 to 180 degrees and has its own
    // colour, unlike the white of the other signs checked here.
    auto dyn = dynamic_cast<CSymbolArc*>(FindConnectorSymbol("dynConnOut")->m_glyph.GetAt(3));
    ASSERT_NE(dyn, nullptr);
    EXPECT_EQ(dyn->m_color.Packed(), 0xFFFF8080u);
    EXPECT_DOUBLE_EQ(dyn->m_startAngle, 0.0);
    EXPECT_DOUBLE_EQ(dyn->m_sweepAngle, 180.0);
}
