/*
 * Builds a root level in memory, fills its State component with seven link sets and writes the
 * level out as an archive. The same lists of Ends feed the live links, the stored snapshots and
 * the texts a test compares with RootLinkTexts, so the three stay in step. Components come first,
 * because the stored links use their ids and the stored positions their place in the level's list.
 * The extra components are added only after the snapshots are filled, which keeps them out of
 * every snapshot, and the archive is written last.
 */
#include "tests/support/SnapshotSchematic.h"

#include <cstdio>
#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "components/InstADSR.h"
#include "components/InstAdd.h"
#include "components/InstConv.h"
#include "components/InstFloatToInt.h"
#include "components/InstFloatToPoly.h"
#include "components/InstGen.h"
#include "components/InstLeftOut.h"
#include "components/InstMidiExtIn.h"
#include "components/InstMultFloat.h"
#include "components/InstMultPoly.h"
#include "components/InstNoteToGF.h"
#include "components/InstPolyToMono.h"
#include "components/InstRightOut.h"
#include "components/InstState.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstFileDialog.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kSawTypeId = 121;
// Stored as the end of the broken link, so no component of the level may have this id.
constexpr BYTE kMissingId = 250;
// The scale and the offset have to agree with the texts of the factor and offset boxes below,
// "200000" and "-40000", because SnapshotParameter undoes what those boxes compute.
constexpr float kScale = 200000.0f;
constexpr float kOffset = -40000.0f;

// One link by component and connector index, not yet made: b.Link turns it into a live link, Store
// into a snapshot entry.
struct Ends {
    CInst* from;
    int out;
    CInst* to;
    int in;
};

CInstEdit* Box(SchematicBuilder& b, const char* key, const char* text, int x, int y)
{
    auto* box = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol(key), x, y);
    box->m_text = text;
    return box;
}

// Formats expected and actual links alike, so that they compare as plain strings: output 0 of id 3
// into input 1 of id 7 gives "3.0 > 7.1".
LinkText TextOf(BYTE start, int out, BYTE end, int in)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d > %d.%d", int(start), out, int(end), in);
    return text;
}

// Appends one link; the four arrays share the index. The count is already raised on return, so the
// entry just written stands at m_linkCount - 1.
void Store(CState& state, const Ends& e)
{
    const int i = state.m_linkCount++;
    state.m_linkStart[i] = e.from->instId;
    state.m_linkOutput[i] = BYTE(e.out);
    state.m_linkEnd[i] = e.to->instId;
    state.m_linkInput[i] = BYTE(e.in);
}

// Six decimals, the form of the expected box texts: 0.001f gives "0.001000".
std::string FloatText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%f", double(value));
    return text;
}

}  // namespace

// Goes from each link through its connectors to their owners, so both ends of every link must be
// attached.
std::vector<LinkText> RootLinkTexts(CSynth* synth)
{
    std::vector<LinkText> texts;
    CLinkArray& links = synth->m_pRoot->GetSchematic()->m_links;
    for (int i = 0; i < links.GetSize(); ++i) {
        CLink* link = links.GetAt(i);
        texts.push_back(TextOf(link->m_pInstOutput->m_pOwner->instId, int(link->m_pInstOutput->m_index),
                               link->m_pInstInput->m_pOwner->instId, int(link->m_pInstInput->m_index)));
    }
    return texts;
}

// Inverts x * 200000 - 40000. For k = 3 it answers (3.25 + 40000) / 200000 = 0.20001625, which the
// level scales back to 3.25 and then turns into the int 3.
float SnapshotParameter(int k)
{
    // A quarter above the integer, so that float rounding on the way leaves it inside.
    return (float(k) + 0.25f - kOffset) / kScale;
}

SnapshotSchematic BuildSnapshotSchematic(int extraComponents, HostDialog dialog)
{
    // Registration has to come before the first lookup, as the components below are built on the
    // records found.
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    // The synth and its components go with the builder when the function returns, so the result
    // carries ids as text and archive bytes, no component pointers.
    SchematicBuilder b;
    CInstModule* root = b.Root();

    auto* midi = b.Add<CInstMidiExtIn>(root, FindToolboxSymbol("MidiExtIn"), 2, 4);
    auto* notes = b.Add<CInstNoteToGF>(root, FindSymbolById(CInstNoteToGF::kTypeId), 10, 4);
    CInstEdit* scale = Box(b, "EditSmallFloat", "0.5", 2, 14);
    auto* scaleStream = b.Add<CInstFloatToPoly>(root, FindToolboxSymbol("FloatToPoly"), 16, 14);
    auto* pitch = b.Add<CInstMultPoly>(root, FindToolboxSymbol("Mult"), 22, 4);
    auto* saw = b.Add<CInstGen>(root, FindSymbolById(kSawTypeId), 30, 4);
    auto* saw2 = b.Add<CInstGen>(root, FindSymbolById(kSawTypeId), 30, 12);
    // Braces evaluate left to right, so the boxes are created in the order of the envelope's
    // inputs 0 to 3, which is also the order of the four values in a snapshot.
    CInstEdit* times[4] = {
        Box(b, "EditSmallFloatPreset", "0.005", 16, 20), Box(b, "EditSmallFloatPreset", "0.3", 16, 24),
        Box(b, "EditSmallFloatPreset", "0.4", 16, 28), Box(b, "EditSmallFloatPreset", "0.25", 16, 32)};
    auto* envelope = b.Add<CInstADSR>(root, FindToolboxSymbol("ADSR"), 30, 20);
    auto* shaped = b.Add<CInstMultPoly>(root, FindToolboxSymbol("Mult"), 38, 8);
    CInstEdit* level = Box(b, "EditSmallFloat", "0.5", 30, 30);
    auto* levelStream = b.Add<CInstFloatToPoly>(root, FindToolboxSymbol("FloatToPoly"), 38, 30);
    auto* loud = b.Add<CInstMultPoly>(root, FindToolboxSymbol("Mult"), 46, 8);
    auto* mono = b.Add<CInstPolyToMono>(root, FindToolboxSymbol("PolyToMono"), 54, 8);
    auto* left = b.Add<CInstLeftOut>(root, FindToolboxSymbol("LeftOut"), 62, 4);
    auto* right = b.Add<CInstRightOut>(root, FindToolboxSymbol("RightOut"), 62, 12);

    auto* param = b.Add<CInstEditFloatPreset>(root, FindSymbolById(CInstEditFloatPreset::kTypeId), 2, 40);
    CInstEdit* name = Box(b, "EditSmallString", "Switch", 2, 48);
    CInstEdit* factor = Box(b, "EditSmallFloat", "200000", 10, 44);
    CInstEdit* offset = Box(b, "EditSmallFloat", "-40000", 18, 48);
    auto* scaled = b.Add<CInstMultFloat>(root, FindToolboxSymbol("MultFloat"), 18, 40);
    auto* shifted = b.Add<CInstAdd>(root, FindToolboxSymbol("AddFloat"), 26, 40);
    auto* toInt = b.Add<CInstFloatToInt>(root, FindSymbolById(CInstFloatToInt::kTypeId), 34, 40);
    auto* state = b.Add<CInstState>(root, FindToolboxSymbol("State"), 42, 40);

    // Every snapshot keeps the parameter's path first, so that a broken one still leaves
    // the State reachable.
    const std::vector<Ends> parameterPath = {
        {name, 0, param, CInstEditFloatPreset::kNameInput},
        {param, 0, scaled, 0}, {factor, 0, scaled, 1}, {scaled, 0, shifted, 0},
        {offset, 0, shifted, 1}, {shifted, 0, toInt, 0}, {toInt, 0, state, 0}};
    // Stays empty without a dialog; keptPath is then the parameter's path alone.
    std::vector<Ends> dialogPath;
    if (dialog != HostDialog::None) {
        auto* opener = b.Add<CInstEditFloatPreset>(root, FindSymbolById(CInstEditFloatPreset::kTypeId), 2, 56);
        CInstEdit* openerName = Box(b, "EditSmallString", "Dialog", 2, 64);
        auto* trigger = b.Add<CInstConv>(root, ToolboxRecord("ConvFloatToTrigger"), 10, 56);
        dialogPath = {{openerName, 0, opener, CInstEditFloatPreset::kNameInput}, {opener, 0, trigger, 0}};
        if (dialog == HostDialog::File) {
            auto* file = b.Add<CInstFileDialog>(root, TableRecord(CInstFileDialog::kTypeId), 18, 56);
            dialogPath.push_back({trigger, 0, file, CInstFileDialog::kTriggerInput});
        } else {
            auto* custom = b.Add<CInstCustomDlg>(root, TableRecord(CInstCustomDlg::kTypeId), 26, 56);
            CInstEdit* width = Box(b, "EditSmallFloat", "30", 10, 62);
            CInstEdit* height = Box(b, "EditSmallFloat", "20", 10, 66);
            CInstEdit* grid = Box(b, "EditSmallFloat", "8", 10, 70);
            // The grid size goes into the dialog through an int converter, while width and height
            // are linked straight from their float boxes.
            auto* gridInt = b.Add<CInstFloatToInt>(root, FindSymbolById(CInstFloatToInt::kTypeId), 18, 70);
            dialogPath.insert(dialogPath.end(), {{trigger, 0, custom, CInstCustomDlg::kOpenInput},
                                                 {width, 0, custom, CInstCustomDlg::kWidthInput},
                                                 {height, 0, custom, CInstCustomDlg::kHeightInput},
                                                 {grid, 0, gridInt, 0},
                                                 {gridInt, 0, custom, CInstCustomDlg::kGridSizeInput}});
        }
    }
    // Every snapshot keeps the dialog's path after the parameter's.
    const std::vector<Ends> keptPath = [&] {
        // Run at once, so that the joined list can be const. The live links and all snapshots
        // start with it.
        std::vector<Ends> kept = parameterPath;
        kept.insert(kept.end(), dialogPath.begin(), dialogPath.end());
        return kept;
    }();
    // The voice's links for snapshot k: even k play saw, odd k play saw2. Twelve links are common
    // to all, followed by three through the volume and two to the outputs, 17 in total; snapshot 5
    // has one in place of the three and so 15.
    auto voicePath = [&](int k) {
        CInst* osc = k % 2 ? saw2 : saw;
        // Snapshot 3 plays without the envelope, snapshot 5 without the volume.
        CInst* gain = k == 3 ? static_cast<CInst*>(levelStream) : envelope;
        // In snapshot 3 levelStream feeds both shaped and loud, so the level is applied twice. The
        // envelope keeps its four time links even there, though its output is unused.
        std::vector<Ends> links = {
            {midi, 0, notes, 0}, {notes, CInstNoteToGF::kFreqOutput, pitch, 0}, {scale, 0, scaleStream, 0},
            {scaleStream, 0, pitch, 1}, {pitch, 0, osc, 0}, {osc, 0, shaped, 0}, {gain, 0, shaped, 1},
            {times[0], 0, envelope, 0}, {times[1], 0, envelope, 1}, {times[2], 0, envelope, 2},
            {times[3], 0, envelope, 3}, {level, 0, levelStream, 0}};
        if (k == 5) {
            // loud is left without links here, while level still feeds levelStream.
            links.push_back({shaped, 0, mono, 0});
        } else {
            links.push_back({shaped, 0, loud, 0});
            links.push_back({levelStream, 0, loud, 1});
            links.push_back({loud, 0, mono, 0});
        }
        // The output links close the list for each k; the broken snapshot counts its cut from this
        // end.
        links.push_back({mono, 0, left, 0});
        links.push_back({mono, 0, right, 0});
        return links;
    };
    // The live level gets the links of snapshot 0 in the order in which they are stored, the kept
    // ones first.
    for (const Ends& e : keptPath)
        b.Link(e.from, e.out, e.to, e.in);
    for (const Ends& e : voicePath(0))
        b.Link(e.from, e.out, e.to, e.in);

    SnapshotSchematic result;
    CInstArray& insts = root->GetSchematic()->m_insts;
    for (int k = 0; k < kSnapshotCount; ++k) {
        // Handed over to the State's list at the end of the pass and not deleted here.
        auto* s = new CState;
        std::vector<Ends> links = keptPath;
        const std::vector<Ends> voice = voicePath(k);
        links.insert(links.end(), voice.begin(), voice.end());
        // Without a dialog snapshot 6 has 7 + 17 = 24 links, so kept is 21: the links up to
        // levelStream into loud count, and those from loud to mono and from mono to both outputs
        // fall behind the break. In the other snapshots kept equals the size and the test for i ==
        // kept is never true.
        const size_t kept = k == kBrokenSnapshot ? links.size() - 3 : links.size();
        for (size_t i = 0; i < links.size(); ++i) {
            if (i == kept) {
                // The stored link whose end is missing: what follows it is never built.
                Store(*s, Ends{mono, 0, left, 0});
                // Store has raised the count already, hence the - 1. Only the end is replaced; the
                // start stays valid.
                s->m_linkEnd[s->m_linkCount - 1] = kMissingId;
            }
            // Links behind the break are stored too, 25 entries with the broken one, but the
            // expected list ends before it.
            Store(*s, links[i]);
            if (i < kept)
                result.links[k].push_back(TextOf(links[i].from->instId, links[i].out, links[i].to->instId,
                                                 links[i].in));
        }
        // Each snapshot moves the voice's components a little down and sets its own times.
        for (int i = 0; i < insts.GetSize(); ++i) {
            // Positions go by index in the level's list, not by id. In snapshot 2 the first eight
            // components are stored 2 lower and the others where they stand.
            s->m_posX[i] = insts.GetAt(i)->m_x;
            s->m_posY[i] = BYTE(insts.GetAt(i)->m_y + (i < 8 ? k : 0));
        }
        // Counts the components placed so far; the extra ones do not exist yet.
        s->m_posCount = short(insts.GetSize());
        // Snapshot 2, for example, gets 0.003, 0.2, 0.4 and 0.14.
        const float values[4] = {0.001f * float(k + 1), 0.1f + 0.05f * float(k), 0.3f + 0.05f * float(k),
                                 0.1f + 0.02f * float(k)};
        for (int i = 0; i < 4; ++i) {
            s->m_values[i] = values[i];
            // The broken snapshot stores its values as well, but has no fixed texts to expect: the
            // boxes keep whatever they showed before it.
            if (k != kBrokenSnapshot)
                result.texts[k].push_back(FloatText(values[i]));
        }
        s->m_valueCount = 4;
        state->m_states.Add(s);
    }
    // Agrees with the live links made from voicePath(0). The time boxes still hold their own first
    // texts, 0.005 to 0.25, not the values of snapshot 0.
    state->m_currentIndex = 0;
    result.texts[kBrokenSnapshot].clear();

    // A busy level: plain components in rows below the voice, each linked from the previous.
    CInst* previous = nullptr;
    for (int i = 0; i < extraComponents; ++i) {
        // Sixteen to a row: i = 17 lands in column 1 of row 1, at (78, 8).
        auto* extra = b.Add<CInstAdd>(root, FindToolboxSymbol("AddFloat"), 70 + 8 * (i % 16), 2 + 6 * (i / 16));
        // The first one has no predecessor and keeps its inputs open.
        if (previous)
            b.Link(previous, 0, extra, 0);
        previous = extra;
    }
    // Written after everything is in place, so the archive holds the extra components and the
    // filled State.
    result.archive = WriteSchematicArchive(root, InstrumentHeader(false));
    return result;
}
