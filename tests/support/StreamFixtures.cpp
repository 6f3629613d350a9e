/*
 * Supplies type records, small playable schematics and the means to drive them with MIDI events
 * and rendered blocks. The record lookups register names and toolbox on each call, so a test can
 * start with any fixture. The schematic fixtures add components, link them and set the synth's end
 * points; after that SendMidi goes through the effect's dispatcher and the render helpers through
 * ProcessBlock.
 */
#include "tests/support/StreamFixtures.h"

#include <gtest/gtest.h>

#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "components/InstOneSampleDelay.h"
#include "engine/Registries.h"
#include "frontpanel/InstEdit.h"

// Declared without parameters because only its address is taken here; it is run through a closure.
extern "C" void CountingRoutineEntry();

CSymbol* ToolboxRecord(const char* key)
{
    EnsureConnectorNames();
    RegisterToolbox();
    return FindToolboxSymbol(key);
}

CSymbol* TableRecord(short typeId)
{
    EnsureConnectorNames();
    RegisterToolbox();
    return FindSymbolById(typeId);
}

const void* CountingRoutine()
{
    return reinterpret_cast<const void*>(&CountingRoutineEntry);
}

// The closure ties the counting routine to the caller's block, so the block has to live as long as
// the source is played.
CRecordingInst* AddCountingSource(SchematicBuilder& b, CountingBlock* block)
{
    CRecordingInst* source = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {}, {"monoBipolarOutput"}));
    const CCodeClosure closure = MakeClosure(CountingRoutine(), block);
    source->m_codeAnswer = closure.code;
    source->m_dataAnswer = closure.data;
    source->m_speedAnswer = 2;
    return source;
}

// Adds to BuildVoiceEnds the one link it leaves open, so the mix-down receives velocities where a
// voice would otherwise feed it.
VelocityChain BuildVelocityChain(SchematicBuilder& b)
{
    VelocityChain c = BuildVoiceEnds(b);
    b.Link(c.notes, CInstNoteToGF::kVelOutput, c.mono, 0);
    return c;
}

VelocityChain BuildVoiceEnds(SchematicBuilder& b)
{
    VelocityChain c;
    CInstModule* root = b.Root();
    c.midi = b.Add<CInstMidiExtIn>(root, ToolboxRecord("MidiExtIn"));
    c.notes = b.Add<CInstNoteToGF>(root, TableRecord(CInstNoteToGF::kTypeId));
    c.mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"));
    c.left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"));
    c.right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"));
    b.Link(c.midi, 0, c.notes, 0);
    b.Link(c.mono, 0, c.left, 0);
    b.Link(c.mono, 0, c.right, 0);
    // Nothing is loaded from an archive here, so the fixture sets the synth's end points itself.
    b.Synth().m_pMidiTarget = c.midi;
    b.Synth().m_pLeftOut = c.left;
    b.Synth().m_pRightOut = c.right;
    return c;
}

const char kFirstTickMessage[] = "CInstOneSampleDelay::GetPointersLeft> pInputFunc==NULL";

void BuildFirstTickMessage(SchematicBuilder& b)
{
    CInstModule* root = b.Root();
    // Without a type record, as the loader makes it.
    auto* delay = b.Add<CInstOneSampleDelay>(root, nullptr);
    auto* left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"), 10, 0);
    auto* right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"), 10, 4);
    b.Link(delay, 0, left, 0);
    b.Link(delay, 0, right, 0);
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;
}

// Changes positions only and leaves the links alone. Coordinates are cut to a byte, so mixX and
// outX must lie in 0 to 255: 300 would become 44.
void PlaceVoiceEnds(const VelocityChain& chain, int mixX, int outX)
{
    const struct {
        CInst* inst;
        int x, y;
    } places[] = {{chain.midi, 2, 2}, {chain.notes, 2, 14}, {chain.mono, mixX, 14}, {chain.left, outX, 8},
                  {chain.right, outX, 20}};
    for (const auto& p : places) {
        p.inst->m_x = BYTE(p.x);
        p.inst->m_y = BYTE(p.y);
    }
}

// Each match adds 1: a component listed twice gives 2, an absent one 0.
int CountOf(const CInstArray& list, const CInst* inst)
{
    int n = 0;
    for (int i = 0; i < list.GetSize(); ++i)
        n += list.GetAt(i) == inst;
    return n;
}

CInst* AddNumberBox(SchematicBuilder& b, float value, CInstModule* level)
{
    CInstEdit* box = b.Add<CInstEdit>(level ? level : b.Root(), ToolboxRecord("EditSmallFloat"));
    // %g keeps six significant digits, so 0.1234567 reads "0.123457" in the text while m_fValue
    // keeps the full float.
    box->m_text.Format("%g", double(value));
    // As the after-load pass leaves a box read from its record.
    box->m_fValue = value;
    return box;
}

void SendMidi(AEffect* effect, int status, int data1, int data2)
{
    // The fields not set below stay zero, deltaFrames among them, so the event falls on the first
    // sample of the block.
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.midiData[0] = char(status);
    e.midiData[1] = char(data1);
    e.midiData[2] = char(data2);
    // An event list with room for a single pointer. List and event live on this stack frame, so
    // the receiver has to copy what it needs before the dispatcher returns.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&e)}};
    effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
}

// Passes no input channels; left and right must each have room for n samples.
void RenderReplacing(CSynth& synth, int n, float* left, float* right)
{
    float* outputs[2] = {left, right};
    synth.ProcessBlock(nullptr, outputs, n, BlockMode::Replacing);
}

std::vector<float> RenderLeft(CSynth& synth, int n)
{
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    RenderReplacing(synth, n, left.data(), right.data());
    // A difference is reported without ending the test, and the left channel is still returned.
    EXPECT_EQ(left, right);
    return left;
}
