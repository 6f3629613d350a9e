/*
 * Builds the demo synth in memory and stores it as a schematic archive. BuildDemoSchematic makes
 * the root level, places the components and then links them; WriteDemoArchive finds that level
 * again through the synth's m_pRoot, so the build has to come first. The sound runs from MIDI
 * notes through a scaled pitch into the generator, is multiplied by the envelope and then by the
 * volume, and ends on both outputs. Two panel modules hang beside that path and form a loop around
 * the volume component.
 */
#include "tools/demo/DemoSchematic.h"

#include "catalogue/TypeTable.h"
#include "components/InstADSR.h"
#include "components/InstConv.h"
#include "components/InstFloatToPoly.h"
#include "components/InstGen.h"
#include "components/InstLeftOut.h"
#include "components/InstMidiExtIn.h"
#include "components/InstMultPoly.h"
#include "components/InstNoteToGF.h"
#include "components/InstPolyToMono.h"
#include "components/InstRightOut.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tools/demo/DemoPanel.h"

namespace {

// The archive header: format byte without a version, the reserved word, instrument, the
// editor allowed (it shows the front panel), no groups, no frame words. The root module's record and the closing byte follow.
constexpr BYTE kFormatNoVersion = 0xFF;
constexpr WORD kReservedWord = 1;
constexpr BYTE kInstrument = 1;
constexpr BYTE kNoEditor = 0;
constexpr BYTE kNoGroups = 0;
constexpr BYTE kNoFrame = 0;
constexpr BYTE kClosingByte = 0;

// The component joins the level's schematic here, and the returned pointer serves for linking and
// for setting fields. The record comes from the toolbox list by key, or by id for types that list
// does not hold.
template <typename T>
T* Place(CSynth& synth, CInstModule* root, CSymbol* record, int x, int y)
{
    T* inst = new T(&synth, root, record, x, y, 0, 0);
    root->GetSchematic()->AddInst(inst);
    return inst;
}

// A link's input is the receiving component's connector and its output the sending one's, so data
// flows from output "out" to input "in". Both connectors must exist already, and the owner is the
// module whose level holds the two components.
void Connect(CInstModule* owner, CInst* from, int out, CInst* to, int in)
{
    auto* link = new CLink(owner);
    link->SetInput(to->GetInput(in));
    link->SetOutput(from->GetOutput(out));
    owner->AddLink(link);
}

// %g keeps six significant digits and drops trailing zeros: 0.25 gives "0.25" and 1.0 gives "1".
CString Number(float value)
{
    CString text;
    text.Format("%g", double(value));
    return text;
}

// A small edit box holding a number (or a text), captioned.
CInstEdit* Box(CSynth& synth, CInstModule* root, const char* key, const CString& text, const char* caption, int x,
               int y)
{
    CInstEdit* box = Place<CInstEdit>(synth, root, FindToolboxSymbol(key), x, y);
    box->m_text = text;
    box->m_caption = caption;
    return box;
}

}  // namespace

void BuildDemoSchematic(CSynth& synth)
{
    // The root has no parent module. It must exist before anything is placed, as Place adds to its
    // schematic.
    auto* root = new CInstModule(&synth, nullptr, nullptr, 10, 10, 0, 0);
    root->isRoot = 1;
    synth.m_pRoot = root;
    synth.m_pViewModule = root;

    auto* midi = Place<CInstMidiExtIn>(synth, root, FindToolboxSymbol("MidiExtIn"), 2, 4);
    auto* notes = Place<CInstNoteToGF>(synth, root, FindSymbolById(CInstNoteToGF::kTypeId), 10, 4);
    CInstEdit* scale = Box(synth, root, "EditSmallFloat", Number(kDemoPitchScale), "pitch", 2, 14);
    // The multiplier works on streams, so the single number from the box is turned into one before
    // it can scale the notes' frequency.
    auto* scaleStream = Place<CInstFloatToPoly>(synth, root, FindToolboxSymbol("FloatToPoly"), 16, 14);
    auto* pitch = Place<CInstMultPoly>(synth, root, FindToolboxSymbol("Mult"), 22, 4);
    auto* saw = Place<CInstGen>(synth, root, FindSymbolById(121), 30, 4);

    CInstEdit* attack = Box(synth, root, "EditSmallFloat", Number(kDemoAttack), "attack", 16, 20);
    CInstEdit* decay = Box(synth, root, "EditSmallFloat", Number(kDemoDecay), "decay", 16, 24);
    CInstEdit* sustain = Box(synth, root, "EditSmallFloat", Number(kDemoSustain), "sustain", 16, 28);
    CInstEdit* release = Box(synth, root, "EditSmallFloat", Number(kDemoRelease), "release", 16, 32);
    auto* envelope = Place<CInstADSR>(synth, root, FindToolboxSymbol("ADSR"), 30, 20);
    auto* shaped = Place<CInstMultPoly>(synth, root, FindToolboxSymbol("Mult"), 38, 8);

    auto* volume = Place<CInstEditFloatPreset>(synth, root, FindSymbolById(CInstEditFloatPreset::kTypeId), 30, 36);
    // This component holds its value as a number, unlike the boxes above, which hold text.
    volume->m_value = kDemoVolume;
    volume->m_caption = "volume";
    CInstEdit* volumeName = Box(synth, root, "EditSmallString", "Volume", "name", 14, 38);
    auto* volumeStream = Place<CInstFloatToPoly>(synth, root, FindToolboxSymbol("FloatToPoly"), 38, 36);
    auto* loud = Place<CInstMultPoly>(synth, root, FindToolboxSymbol("Mult"), 46, 8);

    auto* mono = Place<CInstPolyToMono>(synth, root, FindToolboxSymbol("PolyToMono"), 54, 8);
    auto* left = Place<CInstLeftOut>(synth, root, FindToolboxSymbol("LeftOut"), 62, 4);
    auto* right = Place<CInstRightOut>(synth, root, FindToolboxSymbol("RightOut"), 62, 12);

    Connect(root, midi, 0, notes, 0);
    Connect(root, notes, CInstNoteToGF::kFreqOutput, pitch, 0);
    Connect(root, scale, 0, scaleStream, 0);
    Connect(root, scaleStream, 0, pitch, 1);
    Connect(root, pitch, 0, saw, 0);
    Connect(root, attack, 0, envelope, 0);
    Connect(root, decay, 0, envelope, 1);
    Connect(root, sustain, 0, envelope, 2);
    Connect(root, release, 0, envelope, 3);
    Connect(root, saw, 0, shaped, 0);
    Connect(root, envelope, 0, shaped, 1);
    Connect(root, volumeName, 0, volume, CInstEditFloatPreset::kNameInput);
    Connect(root, volume, 0, volumeStream, 0);
    Connect(root, shaped, 0, loud, 0);
    Connect(root, volumeStream, 0, loud, 1);
    Connect(root, loud, 0, mono, 0);
    // One mono output feeds both sides, so left and right carry the same signal.
    Connect(root, mono, 0, left, 0);
    Connect(root, mono, 0, right, 0);

    // The panel shows the envelope's times and levels and the volume; a drag over its knob
    // sets the volume as the host would.
    CInstModule* panel = BuildDemoFrontPanel(synth, root, kDemoPanelModuleX, kDemoPanelModuleY);
    // The position in this array is the panel's input number, so the order must stay that of the
    // panel's ports: i = 4 links the volume to the input that turns the knob.
    CInst* shown[] = {attack, decay, sustain, release, volume};
    for (int i = 0; i < 5; ++i)
        Connect(root, shown[i], 0, panel, i);
    CInstModule* turn = BuildDemoKnobTurn(synth, root, kDemoPanelModuleX + 10, kDemoPanelModuleY);
    Connect(root, panel, 0, turn, 0);
    Connect(root, panel, 1, turn, 1);
    Connect(root, volume, 0, turn, 2);
    // This closes a loop, volume to knob turn and back. It does not feed on itself, because the
    // module latches the volume at the button-down and lets a result out only on a drag move. With
    // a volume of 0.5 and a press at height 27, a move to 23 gives 0.5 + 4 / 16 = 0.75; a move to
    // 11 gives 1.5, held to 1.
    Connect(root, turn, 0, volume, 0);
}

bool WriteDemoArchive(CSynth& synth, CFile& file)
{
    // A schematic the archive cannot hold is refused before the header is written.
    CInstModule* root = synth.m_pRoot;
    if (!root || !root->GetSchematic()->CanSaveBin())
        return false;
    CArchive ar(&file, CArchive::store);
    // The constants' types set the width of each field, so changing a BYTE to a WORD would shift
    // all that follows.
    ar << kFormatNoVersion << kReservedWord << kInstrument << kNoEditor << kNoGroups << kNoFrame;
    // The result is kept rather than returned at once, so that the closing byte is written and the
    // archive closed even when the record fails. The file then holds a partial schematic, and only
    // the return value tells.
    const bool written = root->WriteRecord(ar);
    ar << kClosingByte;
    ar.Close();
    return written;
}
