#include "tests/support/WorkerPanelSchematics.h"

#include <cstdio>
#include "catalogue/Catalogue.h"
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDrawEdit.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr short kMultFloat = 37, kFloatToInt = 197, kFloatToString = 26, kAreaFromFloats = 133;
constexpr short kGraph2 = 231, kGraphSection = 255, kGraphFFT = 185, kGraphNorm = 186;
constexpr short kDrawGraph = 230, kPen = 210, kColour = 196, kDrawText = 207, kDrawEdit = 211;
constexpr short kFactoryFont = 142, kDrawFill = 213;
constexpr int kStartScale = 40;

// The panel view writes no record of its own; this one writes what the level reader takes.
class CPanelViewRecord : public CInstCustomView {
public:
    using CInstCustomView::CInstCustomView;
    void SaveBin(CArchive& ar) override
    {
        SaveGenericRecord(ar, kVstViewTypeId);
        ar << BYTE(0);
    }
};

// Places the components of the root level on a grid as they are made.
class Parts {
public:
    explicit Parts(SchematicBuilder& b) : m_b(b) {}

    // A component of the type id as the archive reader makes it.
    CInst* Make(short id)
    {
        const CatalogueRow* row = FindCatalogueRow(id);
        CSymbol* record = row->madeBy == MadeBy::Table ? TableRecord(id) : ToolboxRecord(row->key);
        CInst* inst = row->construct(&m_b.Synth(), m_b.Root(), record, m_x, m_y);
        m_b.Root()->GetSchematic()->AddInst(inst);
        Advance();
        return inst;
    }
    template <typename T>
    T* Box(const char* key)
    {
        T* box = m_b.Add<T>(m_b.Root(), ToolboxRecord(key), m_x, m_y);
        Advance();
        return box;
    }
    CInst* Float(float value)
    {
        auto* box = Box<CInstEdit>("EditSmallFloat");
        box->m_text.Format("%.9g", double(value));
        return box;
    }
    CInst* Int(int value)
    {
        auto* box = Box<CInstEditInt>("EditSmallInt");
        box->m_value = value;
        return box;
    }
    CInst* Text(const char* text)
    {
        auto* box = Box<CInstEdit>("EditSmallString");
        box->m_text = text;
        return box;
    }
    CInst* ToInt(CInst* from)
    {
        CInst* toInt = Make(kFloatToInt);
        Link(from, 0, toInt, 0);
        return toInt;
    }
    CInst* Area(const float a[4])
    {
        CInst* area = Make(kAreaFromFloats);
        for (int i = 0; i < 4; ++i)
            Link(Float(a[i]), 0, area, i);
        return area;
    }
    CInst* Colour(int a, int r, int g, int b)
    {
        CInst* colour = Make(kColour);
        const int channels[] = {a, r, g, b};
        for (int i = 0; i < 4; ++i)
            Link(Int(channels[i]), 0, colour, i);
        return colour;
    }
    CInst* Pen(int r, int g, int b)
    {
        CInst* pen = Make(kPen);
        Link(Colour(255, r, g, b), 0, pen, 0);
        Link(Float(0.25f), 0, pen, 1);
        return pen;
    }
    CInst* Section(CInst* graph, CInst* start, int length)
    {
        CInst* section = Make(kGraphSection);
        Link(graph, 0, section, 0);
        Link(start, 0, section, 1);
        Link(ToInt(Float(float(length))), 0, section, 2);
        return section;
    }
    CInst* After(short workerId, CInst* from)
    {
        CInst* worker = Make(workerId);
        Link(from, 0, worker, 0);
        return worker;
    }
    void Link(CInst* from, int out, CInst* to, int in) { m_b.Link(from, out, to, in); }

private:
    void Advance()
    {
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

void AddGraphElement(Parts& p, CInst* view, CInst* graph, const float area[4], int r, int g, int b)
{
    CInst* element = p.Make(kDrawGraph);
    p.Link(view, 0, element, 0);
    p.Link(graph, 0, element, 1);
    p.Link(p.Area(area), 0, element, 2);
    p.Link(p.Pen(r, g, b), 0, element, 3);
}

}  // namespace

float WorkerPanelParameter(int i) { return (float(1 + i % 39) + 0.5f) / float(kStartScale); }

WorkerPanel BuildWorkerPanel(const WorkerPanelOptions& options)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    Parts p(b);
    WorkerPanel made;

    auto* param = static_cast<CInstEditFloatPreset*>(p.Make(CInstEditFloatPreset::kTypeId));
    p.Link(p.Text("Pw"), 0, param, CInstEditFloatPreset::kNameInput);
    CInst* scaled = p.Make(kMultFloat);
    p.Link(param, 0, scaled, 0);
    p.Link(p.Float(float(kStartScale)), 0, scaled, 1);
    CInst* start = p.ToInt(scaled);
    CInst* sine = p.Make(kGraph2);

    CInst* a = p.Section(sine, start, kSectionAPoints);
    made.sectionA = a->instId;
    CInst* firstShown = nullptr;
    CInst* secondShown = a;
    if (options.workers) {
        CInst* norm1 = p.After(kGraphNorm, p.After(kGraphFFT, a));
        CInst* b2 = p.Section(norm1, p.ToInt(p.Float(0.0f)), kSectionBPoints);
        made.sectionB = b2->instId;
        CInst* norm3 = p.After(kGraphNorm, p.After(kGraphFFT, p.After(kGraphNorm, b2)));
        p.After(kGraphNorm, a);
        p.After(kGraphNorm, a);
        firstShown = norm3;
        secondShown = norm1;
        made.lastNorm = norm3->instId;
        made.firstNorm = norm1->instId;
    } else {
        CInst* b2 = p.Section(a, p.ToInt(p.Float(0.0f)), kSectionBPoints);
        made.sectionB = b2->instId;
        firstShown = b2;
    }
    if (options.bigSection) {
        CInst* big = p.Section(sine, start, kBigSectionPoints);
        made.big = big->instId;
        if (options.workers)
            p.After(kGraphNorm, big);
    }

    if (options.panel) {
        auto* view = b.Add<CPanelViewRecord>(b.Root(), ToolboxRecord("VSTView"), 2, 200);
        const float whole[4] = {0.0f, 0.0f, float(kWorkerPanelWidth), float(kWorkerPanelHeight)};
        p.Link(p.Area(whole), 0, view, 0);
        p.Link(p.Int(kWorkerPanelZoom), 0, view, 1);
        CInst* fill = p.Make(kDrawFill);
        p.Link(view, 0, fill, 0);
        p.Link(p.Colour(255, 16, 24, 32), 0, fill, 1);
        AddGraphElement(p, view, firstShown, made.firstArea, 255, 200, 40);
        AddGraphElement(p, view, secondShown, made.secondArea, 60, 220, 255);
        if (options.textAndEdit) {
            CInst* asText = p.Make(kFloatToString);
            p.Link(param, 0, asText, 0);
            CInst* text = p.Make(kDrawText);
            p.Link(view, 0, text, 0);
            p.Link(asText, 0, text, 1);
            CInst* font = p.Make(kFactoryFont);
            p.Link(p.Text("Arial"), 0, font, 0);
            p.Link(p.Float(3.0f), 0, font, 1);
            p.Link(p.Int(0), 0, font, 2);
            p.Link(font, 0, text, 2);
            p.Link(p.Area(made.textArea), 0, text, 3);
            p.Link(p.Colour(255, 255, 255, 255), 0, text, 4);
            made.text = text->instId;
            auto* edit = static_cast<CInstDrawEdit*>(p.Make(kDrawEdit));
            p.Link(view, 0, edit, 0);
            p.Link(p.Area(made.editArea), 0, edit, CInstDrawEdit::kAreaInput);
            p.Link(asText, 0, edit, CInstDrawEdit::kTextInput);
            made.edit = edit->instId;
        }
    }
    // The graph elements' ids, found by class in the level's order.
    CSchematic* level = b.Root()->GetSchematic();
    int graphs = 0;
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        CInst* inst = level->m_insts.GetAt(i);
        if (inst->m_pSymbol && inst->m_pSymbol->m_typeId == kDrawGraph)
            (graphs++ == 0 ? made.firstGraph : made.secondGraph) = inst->instId;
    }
    made.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(!options.panel));
    return made;
}
