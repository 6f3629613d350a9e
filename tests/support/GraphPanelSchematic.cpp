/*
 * Builds a front-panel schematic in memory and returns its archive bytes together with the ids of
 * the instruments a test watches. The parameter chain and the sine graph are made first, then the
 * panel's head, then the graphs and texts asked for, which take their data from that one
 * parameter. Two lambdas join drawing elements to the head, so the head must be chosen before the
 * first element is made. The archive is written last, when all links exist.
 */
#include "tests/support/GraphPanelSchematic.h"

#include "catalogue/Registration.h"
#include "engine/Schematic.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/LevelParts.h"
#include "tests/support/SchematicBuilder.h"

namespace {

constexpr short kGraph2 = 231, kGraphSection = 255, kGraphFFT = 185, kGraphNorm = 186;
constexpr short kMultFloat = 37, kFloatToInt = 197, kFloatToString = 26;
constexpr short kFactoryFont = 142, kDrawFill = 213, kDrawGraph = 230;
constexpr short kDrawText = 207, kDrawEdit = 211, kCustomDlg = 287, kFloatToTrigger = 29;
// Used both by the schematic's multiplication and by GraphPanelParameter, so the two stay inverse
// when the value changes.
constexpr float kStartFactor = 64.0f;

}  // namespace

// Start 5 gives 5.5 / 64 = 0.0859375, which the schematic multiplies back to 5.5. The highest
// start, 63, gives 0.9921875, still below 1.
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
    LevelParts level(b);
    auto areaOf = [&](const PanelArea& a) { return level.Area(a.x, a.y, a.w, a.h); };
    GraphPanel result;

    auto* param = static_cast<CInstEditFloatPreset*>(level.Make(CInstEditFloatPreset::kTypeId));
    level.Link(level.Text("EditSmallString", "Pw"), param, CInstEditFloatPreset::kNameInput);
    CInst* scaled = level.Make(kMultFloat);
    level.Link(param, scaled, 0);
    level.Link(level.Float(kStartFactor), scaled, 1);
    CInst* start = level.Apply(kFloatToInt, scaled);
    CInst* sine = level.Make(kGraph2);

    // Stays null without a panel, which graphOnPanel and the text part test for. The lambda holds
    // view by reference and so links to whichever head is chosen below.
    CInst* view = nullptr;
    auto draw = [&](CInst* element) { level.Link(view, element, 0); };
    // inDialog counts only together with panel; without a panel it is ignored and the float box is
    // made.
    if (parts.panel && parts.inDialog) {
        view = level.Make(kCustomDlg);
        // The dialog takes width and height as two floats where the view takes one area, so the
        // grid size goes to input 2 here and to input 1 there.
        level.Link(level.Float(float(kPanelWidth)), view, 0);
        level.Link(level.Float(float(kPanelHeight)), view, 1);
        level.Link(level.Int(kPanelGridSize), view, 2);
        auto* opener = level.Make(CInstEditFloatPreset::kTypeId);
        level.Link(level.Text("EditSmallString", "Open"), opener, CInstEditFloatPreset::kNameInput);
        level.Link(level.Apply(kFloatToTrigger, opener), view, 3);
    } else if (parts.panel) {
        view = level.PanelView();
        level.Link(level.Area(0.0f, 0.0f, float(kPanelWidth), float(kPanelHeight)), view, 0);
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
    // Without a head this returns before making a DrawGraph: the sections and workers of the parts
    // asked for are still built, but no drawing element reads them.
    auto graphOnPanel = [&](CInst* graph, const PanelArea& area, unsigned pen) {
        if (!view)
            return;
        CInst* element = level.Make(kDrawGraph);
        level.Link(graph, element, 1);
        level.Link(areaOf(area), element, 2);
        level.Link(level.Pen(pen, 0.2f), element, 3);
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
        // Nested calls read from the inside out: the section goes through GraphFFT first, then
        // through GraphNorm.
        CInst* norm = level.Apply(kGraphNorm, level.Apply(kGraphFFT, section));
        CInst* inner = level.Make(kGraphSection);
        level.Link(norm, inner, 0);
        level.Link(level.IntFromFloat(float(kChainSectionStart)), inner, 1);
        level.Link(level.IntFromFloat(float(kChainSectionPoints)), inner, 2);
        CInst* end = level.Apply(kGraphNorm, level.Apply(kGraphFFT, level.Apply(kGraphNorm, inner)));
        result.chainEnd = end->instId;
        graphOnPanel(end, kChainGraphArea, kChainGraphPen);
        // Nothing is linked to the outputs of these two and their ids are not kept; they add
        // workers that read the same section as the chain's GraphFFT.
        level.Apply(kGraphNorm, section);
        level.Apply(kGraphNorm, section);
    }
    if (parts.longGraph) {
        // The worker gets 2097152 points but the tail passes on only 16, so the drawing stays
        // small however long the normalisation takes.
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
    // One converter serves both the label and the edit, so it is made when either is wanted.
    // Without a head neither is made and result.text stays 0.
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
            // The label spans 2 to 29 across and the edit 31 to 51; both start at 38, below the
            // lower graphs, which end at 22 + 14 = 36.
            level.Link(level.Area(2.0f, 38.0f, 27.0f, 4.0f), label, 3);
            level.Link(level.Colour(0xFFFFFFFF), label, 4);
            draw(label);
        }
        if (parts.edit) {
            CInst* edit = level.Make(kDrawEdit);
            level.Link(level.Area(31.0f, 38.0f, 20.0f, 3.0f), edit, 1);
            level.Link(text, edit, 2);
            draw(edit);
        }
    }
    result.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(false));
    return result;
}
