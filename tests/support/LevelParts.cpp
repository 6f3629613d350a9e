/*
 * Makes components and small producer networks in the builder's root level. The makers end in
 * Place, which gives the next grid position and adds the component to the level, so the order of
 * calls sets both the list order and the layout. The composite makers create their target, then
 * make its producers and link them to inputs counted from 0.
 */
#include "tests/support/LevelParts.h"

#include <cstdio>
#include "catalogue/Catalogue.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditInt.h"
#include "platform/Archive.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr short kFloatToInt = 197, kFloatsToArea = 133, kColour = 196, kPen = 210, kGraphSection = 255;

class CPanelViewRecord : public CInstCustomView {
public:
    using CInstCustomView::CInstCustomView;
    // The flag byte has to follow the generic header, since the archive is a plain sequence read
    // in the order written.
    void SaveBin(CArchive& ar) override
    {
        SaveGenericRecord(ar, kVstViewTypeId);
        ar << BYTE(0);
    }
};

}  // namespace

// The type id must have a catalogue row, because the row is used without a null check. The row
// also tells where the record comes from: the table by type id, or the toolbox by key.
CInst* LevelParts::Make(short typeId)
{
    const CatalogueRow* row = FindCatalogueRow(typeId);
    CSymbol* record = row->madeBy == MadeBy::Table ? TableRecord(typeId) : ToolboxRecord(row->key);
    CInst* inst = row->construct(&m_b.Synth(), m_b.Root(), record, 0, 0);
    Place(inst);
    return inst;
}

CInst* LevelParts::PanelView()
{
    auto* view = new CPanelViewRecord(&m_b.Synth(), m_b.Root(), ToolboxRecord("VSTView"), 0, 0, 0, 0);
    Place(view);
    return view;
}

CInst* LevelParts::Float(float value)
{
    char text[32];
    // Nine significant digits bring any float back unchanged: 16777215 stays "16777215", where
    // "%g" would give 1.67772e+07.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return Text("EditSmallFloat", text);
}

CInst* LevelParts::Int(int value)
{
    auto* box = new CInstEditInt(&m_b.Synth(), m_b.Root(), ToolboxRecord("EditSmallInt"), 0, 0, 0, 0);
    box->m_value = value;
    Place(box);
    return box;
}

CInst* LevelParts::Text(const char* key, const char* text)
{
    auto* box = new CInstEdit(&m_b.Synth(), m_b.Root(), ToolboxRecord(key), 0, 0, 0, 0);
    box->m_text = text;
    Place(box);
    return box;
}

CInst* LevelParts::Apply(short typeId, CInst* from)
{
    CInst* inst = Make(typeId);
    Link(from, inst, 0);
    return inst;
}

CInst* LevelParts::IntFromFloat(float value) { return Apply(kFloatToInt, Float(value)); }

CInst* LevelParts::Area(float x, float y, float w, float h)
{
    CInst* area = Make(kFloatsToArea);
    const float values[4] = {x, y, w, h};
    for (int i = 0; i < 4; ++i)
        Link(Float(values[i]), area, i);
    return area;
}

CInst* LevelParts::Colour(unsigned argb)
{
    CInst* colour = Make(kColour);
    // Inputs 0 to 3 take alpha, red, green and blue: 0xFF102030 gives 255, 16, 32 and 48.
    const int channels[4] = {int(argb >> 24), int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
    for (int i = 0; i < 4; ++i)
        Link(Int(channels[i]), colour, i);
    return colour;
}

CInst* LevelParts::Pen(unsigned argb, float thick)
{
    CInst* pen = Make(kPen);
    Link(Colour(argb), pen, 0);
    Link(Float(thick), pen, 1);
    return pen;
}

CInst* LevelParts::Section(CInst* graph, CInst* start, int points)
{
    CInst* section = Make(kGraphSection);
    Link(graph, section, 0);
    Link(start, section, 1);
    // The count passes through a float, which holds whole numbers exactly up to 16777216.
    Link(IntFromFloat(float(points)), section, 2);
    return section;
}

// The builder wants the output before the target, so the last arguments change places here.
void LevelParts::Link(CInst* from, CInst* to, int in, int out) { m_b.Link(from, out, to, in); }

// Columns run 2, 10, ... 234, thirty to a row; the next step, 242, passes 240 and starts a row 8
// lower. Positions are stored as bytes, so row 33 (y = 258) is stored as y = 2 again.
void LevelParts::Place(CInst* inst)
{
    inst->m_x = BYTE(m_x);
    inst->m_y = BYTE(m_y);
    m_b.Root()->GetSchematic()->AddInst(inst);
    m_x += 8;
    if (m_x > 240) {
        m_x = 2;
        m_y += 8;
    }
}
