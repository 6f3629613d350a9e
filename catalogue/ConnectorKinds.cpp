// The 32 connector kinds: a disc and a ring in the family's colours with a few strokes
// that draw a letter or sign, and the link pen and link-end glyph of the family.
#include <mutex>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"

namespace {

// Alpha comes first, then red, green and blue. The tables fill this struct by position in braces,
// so changing the member order would recolour every glyph without a compile error. The values in
// use run from 0 to 255; 128 in the first place gives a half-transparent colour.
struct Argb {
    int a, r, g, b;
};

// Picks the shared look of a connector: disc, ring, link pen and link-end glyph all come from the
// family, while the strokes belong to the single kind. A new value here needs its own row in
// kFamilies, because FamilyOf has a fallback and reports nothing when a row is missing.
enum class Family { Midi, Event, Mono, StreamIn, StreamOut, Graphics };

// Selects the extra shapes AddEndGlyph adds through the AddAlt calls. None adds no shape, which
// leaves the stream outputs with the plain link pen.
enum class EndGlyph { RingArc, MonoRingArc, Arrowhead, None };

// One look per family. StreamIn and StreamOut hold the same fill, outline and pen colours, so only
// the pen width and the end glyph tell an input from an output.
struct FamilyRow {
    Family family;
    Argb fill;
    Argb outline;
    // Colour of the link, not of the letter strokes, which carry their own colour in StrokeRow.
    // The rows all use alpha 128, so links are half transparent.
    Argb pen;
    float penWidth;
    EndGlyph endGlyph;
};

// Disc and ring of every glyph, and the link offset and caps of every kind.
constexpr float kGlyphBox = -0.9f;
// Box and size belong together: the box starts at -0.9 and is 1.8 wide, so it ends at 0.9 and the
// disc is centred on the origin. Changing one without the other moves the disc off centre under
// the strokes, which are laid out around (0, 0).
constexpr float kGlyphSize = 1.8f;
constexpr float kOutlineWidth = 0.3f;
constexpr float kStrokeWidth = 0.2f;
// Lies outside the disc, whose radius is 0.9, and outside the end arc, whose radius is 1.2. The
// arrowhead in AddEndGlyph starts at the same point, (1.3, 0), with its own literals, so both
// places have to change together.
constexpr float kLinkOffsetX = 1.3f;
constexpr float kLinkOffsetY = 0.0f;
// The stream outputs set the pen first with this width, then with their own.
constexpr float kStreamOutFirstPenWidth = 0.4f;

constexpr Argb kWhite{255, 255, 255, 255};
constexpr Argb kPink{255, 255, 128, 128};
constexpr Argb kRed{255, 255, 0, 0};
constexpr Argb kGreen{255, 0, 255, 0};
constexpr Argb kBlue{255, 0, 0, 255};
constexpr Argb kHalfWhite{128, 255, 255, 255};

// Looked up by the family value and not by index, so the order matters in one respect only: the
// first row is what FamilyOf falls back to.
const FamilyRow kFamilies[] = {
    // family            fill                 outline                pen                  width  link-end glyph
    {Family::Midi,      {255, 96, 0, 0},   {255, 255, 128, 128}, {128, 255, 0, 0},     0.2f, EndGlyph::RingArc},
    {Family::Event,     {255, 0, 64, 0},   {255, 128, 192, 128}, {128, 0, 192, 0},     0.2f, EndGlyph::RingArc},
    {Family::Mono,      {255, 0, 0, 128},  {255, 128, 128, 255}, {128, 0, 0, 255},     0.4f, EndGlyph::MonoRingArc},
    {Family::StreamIn,  {255, 96, 96, 96}, {255, 255, 255, 255}, {128, 255, 255, 255}, 0.4f, EndGlyph::Arrowhead},
    {Family::StreamOut, {255, 96, 96, 96}, {255, 255, 255, 255}, {128, 255, 255, 255}, 0.3f, EndGlyph::None},
    {Family::Graphics,  {255, 0, 64, 0},   {255, 255, 255, 0},   {128, 255, 255, 128}, 0.2f, EndGlyph::RingArc},
};

// One connector kind. The name does double duty: it becomes the symbol's m_name and is the key
// that collects the kind's rows from kStrokes.
struct KindRow {
    const char* name;
    Family family;
    const char* outlineDash; // matched against the shape dash names; only "dot" is one
};

// The order here is the order in which kinds enter ConnectorSymbolList. A name must be spelled
// exactly as in kStrokes; a kind without matching rows would still be registered, but as a bare
// disc and ring.
const KindRow kKinds[] = {
    {"midiConn", Family::Midi, "dashStyleSolid"},
    {"ccConn", Family::Midi, "dashStyleSolid"},
    {"notesConn", Family::Midi, "dashStyleSolid"},
    {"stringConn", Family::Event, "dashStyleSolid"},
    {"floatConn", Family::Event, "dashStyleSolid"},
    {"fileConn", Family::Event, "dashStyleSolid"},
    {"triggerConn", Family::Event, "dashStyleSolid"},
    {"intConn", Family::Event, "dashStyleSolid"},
    {"binaryConn", Family::Event, "dashStyleSolid"},
    {"pointArrayConn", Family::Event, "dot"},
    {"fontConn", Family::Event, "dashStyleSolid"},
    {"stringFormatConn", Family::Event, "dashStyleSolid"},
    {"mouseConn", Family::Event, "dashStyleSolid"},
    {"mouseeventConn", Family::Event, "dashStyleSolid"},
    {"monoBipolarConn", Family::Mono, "dashStyleSolid"},
    {"polyBipolarConnIn", Family::StreamIn, "dashStyleSolid"},
    {"polyBipolarConnOut", Family::StreamOut, "dashStyleSolid"},
    {"syncConnIn", Family::StreamIn, "dashStyleSolid"},
    {"syncConnOut", Family::StreamOut, "dashStyleSolid"},
    {"ptrigConnIn", Family::StreamIn, "dashStyleSolid"},
    {"ptrigConnOut", Family::StreamOut, "dashStyleSolid"},
    {"dynConnIn", Family::StreamIn, "dashStyleSolid"},
    {"dynConnOut", Family::StreamOut, "dashStyleSolid"},
    {"dynIntConnIn", Family::StreamIn, "dashStyleSolid"},
    {"dynIntConnOut", Family::StreamOut, "dashStyleSolid"},
    {"areaConn", Family::Graphics, "dashStyleSolid"},
    {"penConn", Family::Graphics, "dashStyleSolid"},
    {"bitmapConn", Family::Graphics, "dashStyleSolid"},
    {"argbConn", Family::Graphics, "dashStyleSolid"},
    {"graphConn", Family::Graphics, "dashStyleSolid"},
    {"modviewConn", Family::Graphics, "dashStyleSolid"},
    {"colorConn", Family::Graphics, "dashStyleSolid"},
};

// Decides which columns of a StrokeRow count: the angles are read for an Arc only, and a Disc is
// filled, so it takes no stroke width.
enum class StrokeType { Line, Arc, Disc };

// A line is (x, y) by (w, h); an arc and a disc have the box (x, y, w, h).
struct StrokeRow {
    // Rows are matched by this name, so the position of a kind's block in the table has no effect;
    // only the order of rows within one kind does.
    const char* kind;
    StrokeType type;
    // For a line, w and h are signed offsets from the start, not an end point: {0.3, 0.1, 0, 0.3}
    // runs from (0.3, 0.1) to (0.3, 0.4). Negative values run back towards smaller x or y. Y grows
    // downwards: the long arm of the F in floatConn sits at y = -0.5, its top.
    float x, y, w, h;
    // Degrees, with 0 pointing along positive x. The arcs of ccConn start at 90 and sweep 180,
    // passing 180 on the left and ending at 270, which gives a C open to the right. In stringConn
    // the upper arc starts at 90 and the lower at -90; both points are (0, 0), so the two arcs
    // join into an S.
    float startAngle, sweepAngle;
    Argb color;
};

constexpr StrokeType L = StrokeType::Line;
constexpr StrokeType A = StrokeType::Arc;
constexpr StrokeType D = StrokeType::Disc;

// In kind order; each kind's strokes in drawing order.
const StrokeRow kStrokes[] = {
    {"midiConn", L, -0.3f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"midiConn", L, -0.3f, -0.3f, 0.3f, 0.3f, 0, 0, kWhite},
    {"midiConn", L, 0.0f, 0.0f, 0.3f, -0.3f, 0, 0, kWhite},
    {"midiConn", L, 0.3f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"ccConn", A, -0.4f, -0.4f, 0.8f, 0.8f, 90, 180, kWhite},
    {"ccConn", A, 0.0f, -0.4f, 0.8f, 0.8f, 90, 180, kWhite},
    {"notesConn", L, -0.3f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"notesConn", L, -0.3f, -0.3f, 0.6f, 0.6f, 0, 0, kWhite},
    {"notesConn", L, 0.3f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"stringConn", A, -0.2f, -0.4f, 0.4f, 0.4f, 90, 240, kWhite},
    {"stringConn", A, -0.2f, 0.0f, 0.4f, 0.4f, -90, 240, kWhite},
    {"floatConn", L, -0.1f, -0.5f, 0.0f, 1.0f, 0, 0, kWhite},
    {"floatConn", L, -0.1f, -0.5f, 0.4f, 0.0f, 0, 0, kWhite},
    {"floatConn", L, -0.1f, 0.0f, 0.3f, 0.0f, 0, 0, kWhite},
    {"fileConn", L, -0.5f, 0.0f, 0.3f, -0.3f, 0, 0, kWhite},
    {"fileConn", L, -0.5f, 0.0f, 0.3f, 0.3f, 0, 0, kWhite},
    {"fileConn", L, 0.5f, 0.0f, -0.3f, -0.3f, 0, 0, kWhite},
    {"fileConn", L, 0.5f, 0.0f, -0.3f, 0.3f, 0, 0, kWhite},
    {"triggerConn", L, -0.5f, 0.3f, 1.0f, 0.0f, 0, 0, kWhite},
    {"triggerConn", L, 0.0f, 0.3f, 0.0f, -0.6f, 0, 0, kWhite},
    {"intConn", L, 0.0f, -0.5f, 0.0f, 1.0f, 0, 0, kWhite},
    {"intConn", L, -0.2f, -0.5f, 0.4f, 0.0f, 0, 0, kWhite},
    {"intConn", L, -0.2f, 0.5f, 0.4f, 0.0f, 0, 0, kWhite},
    {"binaryConn", L, -0.5f, 0.3f, 0.3f, 0.0f, 0, 0, kWhite},
    {"binaryConn", L, -0.2f, 0.3f, 0.0f, -0.6f, 0, 0, kWhite},
    {"binaryConn", L, -0.2f, -0.3f, 0.4f, 0.0f, 0, 0, kWhite},
    {"binaryConn", L, 0.2f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"binaryConn", L, 0.2f, 0.3f, 0.3f, 0.0f, 0, 0, kWhite},
    {"pointArrayConn", D, -0.2f, -0.2f, 0.4f, 0.4f, 0, 0, kWhite},
    {"fontConn", L, -0.2f, 0.4f, 0.4f, 0.0f, 0, 0, kWhite},
    {"fontConn", L, -0.2f, -0.2f, 0.4f, 0.0f, 0, 0, kWhite},
    {"fontConn", L, 0.0f, -0.4f, 0.0f, 0.8f, 0, 0, kWhite},
    {"stringFormatConn", A, -0.4f, -0.4f, 0.3f, 0.4f, 90, 240, kWhite},
    {"stringFormatConn", A, -0.4f, 0.0f, 0.3f, 0.4f, -90, 240, kWhite},
    {"stringFormatConn", L, 0.2f, -0.4f, 0.0f, 0.8f, 0, 0, kWhite},
    {"stringFormatConn", L, 0.2f, -0.4f, 0.2f, 0.0f, 0, 0, kWhite},
    {"stringFormatConn", L, 0.2f, 0.0f, 0.1f, 0.0f, 0, 0, kWhite},
    {"mouseConn", L, -0.5f, 0.3f, 1.0f, 0.0f, 0, 0, kWhite},
    {"mouseConn", A, -0.5f, -0.5f, 1.0f, 1.5f, -180, 180, kWhite},
    {"mouseeventConn", L, 0.0f, -0.6f, 0.0f, 1.2f, 0, 0, kWhite},
    {"mouseeventConn", L, -0.6f, 0.0f, 1.2f, 0.0f, 0, 0, kWhite},
    {"mouseeventConn", L, 0.0f, -0.6f, 0.3f, 0.3f, 0, 0, kWhite},
    {"mouseeventConn", L, 0.0f, -0.6f, -0.3f, 0.3f, 0, 0, kWhite},
    {"mouseeventConn", L, 0.0f, 0.6f, -0.3f, -0.3f, 0, 0, kWhite},
    {"mouseeventConn", L, 0.0f, 0.6f, 0.3f, -0.3f, 0, 0, kWhite},
    {"monoBipolarConn", A, -0.6f, -0.3f, 0.6f, 0.6f, 180, 180, kWhite},
    {"monoBipolarConn", A, 0.0f, -0.3f, 0.5f, 0.5f, 0, 180, kWhite},
    {"polyBipolarConnIn", A, -0.6f, -0.3f, 0.6f, 0.6f, 180, 180, kWhite},
    {"polyBipolarConnIn", A, 0.0f, -0.3f, 0.5f, 0.5f, 0, 180, kWhite},
    {"polyBipolarConnOut", A, -0.6f, -0.3f, 0.6f, 0.6f, 180, 180, kWhite},
    {"polyBipolarConnOut", A, 0.0f, -0.3f, 0.5f, 0.5f, 0, 180, kWhite},
    {"syncConnIn", L, -0.5f, 0.3f, 0.3f, 0.0f, 0, 0, kWhite},
    {"syncConnIn", L, -0.2f, 0.3f, 0.0f, -0.6f, 0, 0, kWhite},
    {"syncConnIn", L, -0.2f, -0.3f, 0.4f, 0.0f, 0, 0, kWhite},
    {"syncConnIn", L, 0.2f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"syncConnIn", L, 0.2f, 0.3f, 0.3f, 0.0f, 0, 0, kWhite},
    {"syncConnOut", L, -0.5f, 0.3f, 0.3f, 0.0f, 0, 0, kWhite},
    {"syncConnOut", L, -0.2f, 0.3f, 0.0f, -0.6f, 0, 0, kWhite},
    {"syncConnOut", L, -0.2f, -0.3f, 0.4f, 0.0f, 0, 0, kWhite},
    {"syncConnOut", L, 0.2f, -0.3f, 0.0f, 0.6f, 0, 0, kWhite},
    {"syncConnOut", L, 0.2f, 0.3f, 0.3f, 0.0f, 0, 0, kWhite},
    {"ptrigConnIn", L, -0.5f, 0.3f, 1.0f, 0.0f, 0, 0, kWhite},
    {"ptrigConnIn", L, 0.0f, 0.3f, 0.0f, -0.6f, 0, 0, kWhite},
    {"ptrigConnOut", L, -0.5f, 0.3f, 1.0f, 0.0f, 0, 0, kWhite},
    {"ptrigConnOut", L, 0.0f, 0.3f, 0.0f, -0.6f, 0, 0, kWhite},
    {"dynConnIn", A, -0.6f, -0.3f, 0.6f, 0.6f, 180, 180, kPink},
    {"dynConnIn", A, 0.0f, -0.3f, 0.5f, 0.5f, 0, 180, kPink},
    {"dynConnOut", A, -0.6f, -0.3f, 0.6f, 0.6f, 180, 180, kPink},
    {"dynConnOut", A, 0.0f, -0.3f, 0.5f, 0.5f, 0, 180, kPink},
    {"dynIntConnIn", L, 0.0f, -0.5f, 0.0f, 1.0f, 0, 0, kPink},
    {"dynIntConnIn", L, -0.2f, -0.5f, 0.4f, 0.0f, 0, 0, kPink},
    {"dynIntConnIn", L, -0.2f, 0.5f, 0.4f, 0.0f, 0, 0, kPink},
    {"dynIntConnOut", L, 0.0f, -0.5f, 0.0f, 1.0f, 0, 0, kPink},
    {"dynIntConnOut", L, -0.2f, -0.5f, 0.4f, 0.0f, 0, 0, kPink},
    {"dynIntConnOut", L, -0.2f, 0.5f, 0.4f, 0.0f, 0, 0, kPink},
    {"areaConn", L, 0.0f, -0.5f, -0.3f, 0.7f, 0, 0, kWhite},
    {"areaConn", L, 0.0f, -0.5f, 0.3f, 0.7f, 0, 0, kWhite},
    {"areaConn", L, -0.1f, 0.0f, 0.3f, 0.0f, 0, 0, kWhite},
    {"penConn", L, -0.2f, -0.5f, 0.0f, 0.8f, 0, 0, kWhite},
    {"penConn", L, 0.2f, -0.5f, 0.0f, 0.8f, 0, 0, kWhite},
    {"penConn", L, -0.2f, -0.5f, 0.4f, 0.0f, 0, 0, kWhite},
    {"penConn", L, -0.2f, 0.3f, 0.2f, 0.2f, 0, 0, kWhite},
    {"penConn", L, 0.2f, 0.3f, -0.2f, 0.2f, 0, 0, kWhite},
    {"bitmapConn", L, -0.4f, -0.4f, 0.8f, 0.0f, 0, 0, kWhite},
    {"bitmapConn", L, -0.4f, -0.4f, 0.0f, 0.8f, 0, 0, kWhite},
    {"bitmapConn", L, 0.4f, 0.4f, 0.0f, -0.8f, 0, 0, kWhite},
    {"bitmapConn", L, 0.4f, 0.4f, -0.8f, 0.0f, 0, 0, kWhite},
    {"argbConn", L, -0.4f, -0.4f, 0.8f, 0.0f, 0, 0, kWhite},
    {"argbConn", L, -0.4f, -0.1f, 0.8f, 0.0f, 0, 0, kRed},
    {"argbConn", L, -0.4f, 0.1f, 0.8f, 0.0f, 0, 0, kGreen},
    {"argbConn", L, -0.4f, 0.4f, 0.8f, 0.0f, 0, 0, kBlue},
    {"graphConn", L, -0.3f, -0.3f, 0.0f, 0.3f, 0, 0, kWhite},
    {"graphConn", L, 0.0f, -0.1f, 0.0f, 0.2f, 0, 0, kWhite},
    {"graphConn", L, 0.3f, 0.1f, 0.0f, 0.3f, 0, 0, kWhite},
    {"modviewConn", L, -0.4f, -0.4f, 0.4f, 0.8f, 0, 0, kWhite},
    {"modviewConn", L, 0.4f, -0.4f, -0.4f, 0.8f, 0, 0, kWhite},
    {"colorConn", A, -0.4f, -0.4f, 0.8f, 0.8f, 45, 270, kWhite},
};

// Linear search over the six rows. It returns a reference into the static table, so the result
// stays valid for the whole run and must not be freed.
const FamilyRow& FamilyOf(Family family)
{
    for (const FamilyRow& row : kFamilies)
        if (row.family == family)
            return row;
    // Reached only when a family has no row. The Midi row is returned then, so a forgotten row
    // shows up as wrong colours and not as a crash.
    return kFamilies[0];
}

// Turns one table row into one call on the symbol. Shapes build up on the symbol, so calling this
// twice with the same row adds the stroke twice.
void AddStroke(CConnectorSymbol* kind, const StrokeRow& s)
{
    const Argb& c = s.color;
    // There is no default case: a new StrokeType without a branch here would add nothing to the
    // glyph.
    switch (s.type) {
    case StrokeType::Line:
        kind->AddLine(c.a, c.r, c.g, c.b, s.x, s.y, s.w, s.h, kStrokeWidth);
        break;
    case StrokeType::Arc:
        kind->AddArc(c.a, c.r, c.g, c.b, s.x, s.y, s.w, s.h, kStrokeWidth, s.startAngle, s.sweepAngle);
        break;
    case StrokeType::Disc:
        kind->AddFilledEllipse(c.a, c.r, c.g, c.b, s.x, s.y, s.w, s.h);
        break;
    }
}

// Offset and caps are the same for all families; only colour and width vary. BuildKind calls this
// twice for stream outputs.
void SetFamilyPen(CConnectorSymbol* kind, const Argb& pen, float width)
{
    kind->SetLinkPen(pen.a, pen.r, pen.g, pen.b, kLinkOffsetX, kLinkOffsetY, width, "round", "arrow");
}

void AddEndGlyph(CConnectorSymbol* kind, EndGlyph glyph)
{
    switch (glyph) {
    case EndGlyph::RingArc:
        // The box from -1.2 to 1.2 is a circle of radius 1.2 around the glyph, outside the disc.
        // Starting at -15 and sweeping 30 ends at 15, so a short arc sits centred on the positive
        // x side, where the link is attached.
        kind->AddAltArc(kWhite.a, kWhite.r, kWhite.g, kWhite.b, -1.2f, -1.2f, 2.4f, 2.4f, 0.2f, -15.0f, 30.0f);
        break;
    case EndGlyph::MonoRingArc:
        kind->AddAltArc(kHalfWhite.a, kHalfWhite.r, kHalfWhite.g, kHalfWhite.b, -1.2f, -1.2f, 2.4f, 2.4f, 0.3f,
                        -15.0f, 30.0f);
        break;
    case EndGlyph::Arrowhead:
        // Two lines leave (1.3, 0) and end at (1.8, 0.5) and (1.8, -0.5). The tip is therefore at
        // the link offset and points back at the connector, as suits an input.
        kind->AddAltLine(kHalfWhite.a, kHalfWhite.r, kHalfWhite.g, kHalfWhite.b, 1.3f, 0.0f, 0.5f, 0.5f, 0.3f);
        kind->AddAltLine(kHalfWhite.a, kHalfWhite.r, kHalfWhite.g, kHalfWhite.b, 1.3f, 0.0f, 0.5f, -0.5f, 0.3f);
        break;
    case EndGlyph::None:
        break;
    }
}

// Assembles one symbol from its kind row, its family row and its strokes. The symbol is allocated
// with new and returned as a raw pointer; RegisterAllKinds hands it straight to
// ConnectorSymbolList.
CConnectorSymbol* BuildKind(const KindRow& row)
{
    const FamilyRow& family = FamilyOf(row.family);
    auto kind = new CConnectorSymbol;
    // Must be set before the stroke loop, which compares m_name with the stroke rows.
    kind->m_name = row.name;
    // Disc first, then ring, then strokes: shapes are added from back to front, so a stroke added
    // before the filled disc would end up beneath it.
    kind->AddFilledEllipse(family.fill.a, family.fill.r, family.fill.g, family.fill.b, kGlyphBox, kGlyphBox,
                           kGlyphSize, kGlyphSize);
    kind->AddEllipse(family.outline.a, family.outline.r, family.outline.g, family.outline.b, kGlyphBox, kGlyphBox,
                     kGlyphSize, kGlyphSize, kOutlineWidth, row.outlineDash);
    // Scans the whole table and keeps its order. For midiConn the first four rows match and draw
    // an M; the remaining rows are passed over.
    for (const StrokeRow& stroke : kStrokes)
        if (kind->m_name == stroke.kind)
            AddStroke(kind, stroke);
    // For a stream output SetLinkPen is called with width 0.4 here and with 0.3 just below. Other
    // families get the second call only.
    if (row.family == Family::StreamOut)
        SetFamilyPen(kind, family.pen, kStreamOutFirstPenWidth);
    SetFamilyPen(kind, family.pen, family.penWidth);
    AddEndGlyph(kind, family.endGlyph);
    return kind;
}

// Adds the kinds without looking for existing entries, so a second run would add all of them
// again. RegisterConnectorSymbols guards against that with its once_flag.
void RegisterAllKinds()
{
    for (const KindRow& row : kKinds)
        ConnectorSymbolList.Add(BuildKind(row));
}

} // namespace

// Entry point of this unit and its only function outside the unnamed namespace. It may be called
// repeatedly; once registration has completed, further calls return without touching the list.
void RegisterConnectorSymbols()
{
    // Two instances may be created at once on different threads; the second waits here
    // until the first has registered everything.
    static std::once_flag registered;
    // The flag is set only when RegisterAllKinds returns normally. If it throws, the exception
    // reaches this caller and the next call runs the registration again.
    std::call_once(registered, RegisterAllKinds);
}
