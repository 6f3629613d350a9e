/*
 * Builds a schematic in which one host parameter drives the start of section A, and through it the
 * graphs that the panel draws. BuildWorkerPanel makes the components and links from source to
 * display, choosing on the way which two graphs are shown, then adds the optional panel and writes
 * the archive. The instance ids it records in WorkerPanel let a caller find the components again,
 * and an id left at 0 marks a part that the options left out.
 */
#include "tests/support/WorkerPanelSchematics.h"

#include "catalogue/Registration.h"
#include "engine/Schematic.h"
#include "frontpanel/InstDrawEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/LevelParts.h"
#include "tests/support/SchematicBuilder.h"

namespace {

constexpr short kMultFloat = 37, kFloatToInt = 197, kFloatToString = 26;
constexpr short kGraph2 = 231, kGraphFFT = 185, kGraphNorm = 186;
constexpr short kDrawGraph = 230, kDrawText = 207, kDrawEdit = 211;
constexpr short kFactoryFont = 142, kDrawFill = 213;
constexpr int kStartScale = 40;
// This is 1 / kWorkerPanelZoom, 1 / 8, and has to change with it.
constexpr float kPenThick = 0.125f;  // one pixel at the panel's zoom

CInst* AreaOf(LevelParts& p, const float a[4]) { return p.Area(a[0], a[1], a[2], a[3]); }

// The element's inputs are, in order, the view, the graph, the area and the pen.
void AddGraphElement(LevelParts& p, CInst* view, CInst* graph, const float area[4], unsigned pen)
{
    CInst* element = p.Make(kDrawGraph);
    p.Link(view, element, 0);
    p.Link(graph, element, 1);
    p.Link(AreaOf(p, area), element, 2);
    p.Link(p.Pen(pen, kPenThick), element, 3);
}

}  // namespace

// The added half keeps the scaled value midway between whole numbers, so float rounding cannot
// move it to another start. For i = 0 it is 1.5 / 40 = 0.0375, for i = 38 it is 39.5 / 40 =
// 0.9875, and i = 39 gives 0.0375 again.
float WorkerPanelParameter(int i) { return (float(1 + i % 39) + 0.5f) / float(kStartScale); }

WorkerPanel BuildWorkerPanel(const WorkerPanelOptions& options)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    LevelParts p(b);
    WorkerPanel made;

    CInst* param = p.Make(CInstEditFloatPreset::kTypeId);
    p.Link(p.Text("EditSmallString", "Pw"), param, CInstEditFloatPreset::kNameInput);
    CInst* scaled = p.Make(kMultFloat);
    p.Link(param, scaled, 0);
    p.Link(p.Float(float(kStartScale)), scaled, 1);
    CInst* start = p.Apply(kFloatToInt, scaled);
    CInst* sine = p.Make(kGraph2);

    CInst* a = p.Section(sine, start, kSectionAPoints);
    made.sectionA = a->instId;
    CInst* firstShown = nullptr;
    CInst* secondShown = a;
    if (options.workers) {
        CInst* norm1 = p.Apply(kGraphNorm, p.Apply(kGraphFFT, a));
        CInst* b2 = p.Section(norm1, p.IntFromFloat(0.0f), kSectionBPoints);
        made.sectionB = b2->instId;
        // The nested calls run from the inside out: section B goes through a Norm, an FFT and the
        // last Norm.
        CInst* norm3 = p.Apply(kGraphNorm, p.Apply(kGraphFFT, p.Apply(kGraphNorm, b2)));
        // Nothing is linked to the outputs of these two Norms; they add load on section A beside
        // the five workers of the chain.
        p.Apply(kGraphNorm, a);
        p.Apply(kGraphNorm, a);
        firstShown = norm3;
        secondShown = norm1;
        made.lastNorm = norm3->instId;
        made.firstNorm = norm1->instId;
    } else {
        // Here the sections are drawn directly, so lastNorm and firstNorm stay 0.
        CInst* b2 = p.Section(a, p.IntFromFloat(0.0f), kSectionBPoints);
        made.sectionB = b2->instId;
        firstShown = b2;
    }
    if (options.bigSection) {
        // Sharing sine and start with section A makes one change of the parameter reach both
        // sections.
        CInst* big = p.Section(sine, start, kBigSectionPoints);
        made.big = big->instId;
        if (options.workers)
            p.Apply(kGraphNorm, big);
    }

    if (options.panel) {
        CInst* view = p.PanelView();
        p.Link(p.Area(0.0f, 0.0f, float(kWorkerPanelWidth), float(kWorkerPanelHeight)), view, 0);
        p.Link(p.Int(kWorkerPanelZoom), view, 1);
        CInst* fill = p.Make(kDrawFill);
        p.Link(view, fill, 0);
        p.Link(p.Colour(0xFF101820), fill, 1);
        AddGraphElement(p, view, firstShown, made.firstArea, 0xFFFFC828);
        AddGraphElement(p, view, secondShown, made.secondArea, 0xFF3CDCFF);
        // This is tested only inside the panel branch, so textAndEdit without panel adds nothing.
        if (options.textAndEdit) {
            CInst* asText = p.Apply(kFloatToString, param);
            CInst* text = p.Make(kDrawText);
            p.Link(view, text, 0);
            p.Link(asText, text, 1);
            CInst* font = p.Make(kFactoryFont);
            p.Link(p.Text("EditSmallString", "Arial"), font, 0);
            p.Link(p.Float(3.0f), font, 1);
            p.Link(p.Int(0), font, 2);
            p.Link(font, text, 2);
            p.Link(AreaOf(p, made.textArea), text, 3);
            p.Link(p.Colour(0xFFFFFFFF), text, 4);
            made.text = text->instId;
            CInst* edit = p.Make(kDrawEdit);
            p.Link(view, edit, 0);
            p.Link(AreaOf(p, made.editArea), edit, CInstDrawEdit::kAreaInput);
            p.Link(asText, edit, CInstDrawEdit::kTextInput);
            made.edit = edit->instId;
        }
    }
    // The graph elements' ids, found by class in the level's order.
    CSchematic* level = b.Root()->GetSchematic();
    int graphs = 0;
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        CInst* inst = level->m_insts.GetAt(i);
        // The first match becomes firstGraph and a later one secondGraph, so this relies on the
        // list keeping the order in which the two elements were added above. Without a panel
        // nothing matches and both ids stay 0.
        if (inst->m_pSymbol && inst->m_pSymbol->m_typeId == kDrawGraph)
            (graphs++ == 0 ? made.firstGraph : made.secondGraph) = inst->instId;
    }
    // The archive is written last, when all components and links are in place.
    made.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(!options.panel));
    return made;
}
