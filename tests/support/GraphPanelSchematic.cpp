#include "tests/support/GraphPanelSchematic.h"

#include <cstdio>
#include "catalogue/Catalogue.h"
#include "catalogue/Registration.h"
#include "engine/Schematic.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "platform/Archive.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr short kGraph2 = 231, kGraphSection = 255, kGraphFFT = 185, kGraphNorm = 186;
constexpr short kMultFloat = 37, kFloatToInt = 197, kFloatToString = 26, kFloatsToArea = 133;
constexpr short kColour = 196, kPen = 210, kFactoryFont = 142, kDrawFill = 213, kDrawGraph = 230;
constexpr short kDrawText = 207, kDrawEdit = 211, kCustomDlg = 287, kFloatToTrigger = 29;
constexpr float kStartFactor = 64.0f;

// The panel view writes no record of its own; the fixture writes the one the level reader
// takes: the generic header and the flag byte, clear.
class CPanelViewRecord : public CInstCustomView {
public:
    using CInstCustomView::CInstCustomView;
    void SaveBin(CArchive& ar) override
    {
        SaveGenericRecord(ar, kVstViewTypeId);
        ar << BYTE(0);
    }
};

// Places the components of the root level on a grid, each made as the archive reader makes
// it (by the factory, with the toolbox record or the table's).
class Level {
public:
    explicit Level(SchematicBuilder& b) : m_b(b) {}

    CInst* Make(short id)
    {
        const CatalogueRow* row = FindCatalogueRow(id);
        CSymbol* record = row->madeBy == MadeBy::Table ? TableRecord(id) : ToolboxRecord(row->key);
        CInst* inst = row->construct(&m_b.Synth(), m_b.Root(), record, 0, 0);
        Place(inst);
        return inst;
    }
    CInst* View()
    {
        auto* view = new CPanelViewRecord(&m_b.Synth(), m_b.Root(), ToolboxRecord("VSTView"), 0, 0, 0, 0);
        Place(view);
        return view;
    }
    CInst* Float(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return Text("EditSmallFloat", text);
    }
    CInst* Int(int value)
    {
        auto* box = new CInstEditInt(&m_b.Synth(), m_b.Root(), ToolboxRecord("EditSmallInt"), 0, 0, 0, 0);
        box->m_value = value;
        Place(box);
        return box;
    }
    CInst* Text(const char* key, const char* text)
    {
        auto* box = new CInstEdit(&m_b.Synth(), m_b.Root(), ToolboxRecord(key), 0, 0, 0, 0);
        box->m_text = text;
        Place(box);
        return box;
    }
    // An int from a float box.
    CInst* IntFromFloat(float value) { return Apply(kFloatToInt, Float(value)); }
    // A one-input component of the type fed from output 0 of `from`.
    CInst* Apply(short id, CInst* from)
    {
        CInst* inst = Make(id);
        Link(from, inst, 0);
        return inst;
    }
    void Link(CInst* from, CInst* to, int in, int out = 0) { m_b.Link(from, out, to, in); }

    CInst* Area(const PanelArea& a)
    {
        CInst* area = Make(kFloatsToArea);
        const float values[4] = {a.x, a.y, a.w, a.h};
        for (int i = 0; i < 4; ++i)
            Link(Float(values[i]), area, i);
        return area;
    }
    CInst* Colour(unsigned argb)
    {
        CInst* colour = Make(kColour);
        const int channels[4] = {int(argb >> 24), int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
        for (int i = 0; i < 4; ++i)
            Link(Int(channels[i]), colour, i);
        return colour;
    }
    CInst* Pen(unsigned argb)
    {
        CInst* pen = Make(kPen);
        Link(Colour(argb), pen, 0);
        Link(Float(0.2f), pen, 1);
        return pen;
    }
    // A section of `points` points from `start` (an int component) over the graph.
    CInst* Section(CInst* graph, CInst* start, int points)
    {
        CInst* section = Make(kGraphSection);
        Link(graph, section, 0);
        Link(start, section, 1);
        Link(IntFromFloat(float(points)), section, 2);
        return section;
    }

private:
    void Place(CInst* inst)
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
    SchematicBuilder& m_b;
    int m_x = 2;
    int m_y = 2;
};

}  // namespace

float GraphPanelParameter(int start)
{
    // A half above the integer keeps float rounding inside it.
    return (float(start) + 0.5f) / kStartFactor;
}

GraphPanel BuildGraphPanel(const GraphPanelParts& parts)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    Level level(b);
    GraphPanel result;

    auto* param = static_cast<CInstEditFloatPreset*>(level.Make(CInstEditFloatPreset::kTypeId));
    level.Link(level.Text("EditSmallString", "Pw"), param, CInstEditFloatPreset::kNameInput);
    CInst* scaled = level.Make(kMultFloat);
    level.Link(param, scaled, 0);
    level.Link(level.Float(kStartFactor), scaled, 1);
    CInst* start = level.Apply(kFloatToInt, scaled);
    CInst* sine = level.Make(kGraph2);

    CInst* view = nullptr;
    auto draw = [&](CInst* element) { level.Link(view, element, 0); };
    if (parts.panel && parts.inDialog) {
        view = level.Make(kCustomDlg);
        level.Link(level.Float(float(kPanelWidth)), view, 0);
        level.Link(level.Float(float(kPanelHeight)), view, 1);
        level.Link(level.Int(kPanelGridSize), view, 2);
        auto* opener = level.Make(CInstEditFloatPreset::kTypeId);
        level.Link(level.Text("EditSmallString", "Open"), opener, CInstEditFloatPreset::kNameInput);
        level.Link(level.Apply(kFloatToTrigger, opener), view, 3);
    } else if (parts.panel) {
        view = level.View();
        level.Link(level.Area({0.0f, 0.0f, float(kPanelWidth), float(kPanelHeight)}), view, 0);
        level.Link(level.Int(kPanelGridSize), view, 1);
    }
    if (view) {
        result.view = view->instId;
        CInst* fill = level.Make(kDrawFill);
        level.Link(level.Colour(kPanelBackground), fill, 1);
        draw(fill);
    } else {
        result.floatBox = level.Apply(1, param)->instId;
    }
    auto graphOnPanel = [&](CInst* graph, const PanelArea& area, unsigned pen) {
        if (!view)
            return;
        CInst* element = level.Make(kDrawGraph);
        level.Link(graph, element, 1);
        level.Link(level.Area(area), element, 2);
        level.Link(level.Pen(pen), element, 3);
        draw(element);
    };

    if (parts.directGraph) {
        CInst* section = level.Section(sine, start, kDirectSectionPoints);
        result.directSection = section->instId;
        graphOnPanel(section, kDirectGraphArea, kDirectGraphPen);
    }
    if (parts.chainGraph) {
        CInst* section = level.Section(sine, start, kChainFirstPoints);
        result.chainSection = section->instId;
        CInst* norm = level.Apply(kGraphNorm, level.Apply(kGraphFFT, section));
        CInst* inner = level.Make(kGraphSection);
        level.Link(norm, inner, 0);
        level.Link(level.IntFromFloat(float(kChainSectionStart)), inner, 1);
        level.Link(level.IntFromFloat(float(kChainSectionPoints)), inner, 2);
        CInst* end = level.Apply(kGraphNorm, level.Apply(kGraphFFT, level.Apply(kGraphNorm, inner)));
        result.chainEnd = end->instId;
        graphOnPanel(end, kChainGraphArea, kChainGraphPen);
        level.Apply(kGraphNorm, section);
        level.Apply(kGraphNorm, section);
    }
    if (parts.longGraph) {
        CInst* longSection = level.Section(sine, start, kLongSectionPoints);
        result.longSection = longSection->instId;
        CInst* tail = level.Section(level.Apply(kGraphNorm, longSection), level.IntFromFloat(0.0f), kLongTailPoints);
        result.longEnd = tail->instId;
        graphOnPanel(tail, kLongGraphArea, kLongGraphPen);
    }
    if (parts.longBehindWorker) {
        CInst* norm = level.Apply(kGraphNorm, level.Section(sine, start, kDirectSectionPoints));
        CInst* longSection = level.Section(norm, level.IntFromFloat(0.0f), kLongSectionPoints);
        result.longBehindWorker = longSection->instId;
        level.Apply(kGraphNorm, longSection);
    }
    if (view && (parts.text || parts.edit)) {
        CInst* text = level.Apply(kFloatToString, param);
        result.text = text->instId;
        if (parts.text) {
            CInst* label = level.Make(kDrawText);
            CInst* font = level.Make(kFactoryFont);
            level.Link(level.Text("EditSmallString", "Arial"), font, 0);
            level.Link(level.Float(2.0f), font, 1);
            level.Link(level.Int(0), font, 2);
            level.Link(text, label, 1);
            level.Link(font, label, 2);
            level.Link(level.Area({2.0f, 38.0f, 27.0f, 4.0f}), label, 3);
            level.Link(level.Colour(0xFFFFFFFF), label, 4);
            draw(label);
        }
        if (parts.edit) {
            CInst* edit = level.Make(kDrawEdit);
            level.Link(level.Area({31.0f, 38.0f, 20.0f, 3.0f}), edit, 1);
            level.Link(text, edit, 2);
            draw(edit);
        }
    }
    result.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(false));
    return result;
}
