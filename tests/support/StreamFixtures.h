// Fixtures for tests of the stream components and the render loop: the catalogue's real
// type records, a probe routine that counts its computations, and the small schematic
// that plays the velocities of the sounding voices.
#pragma once
#include <vector>
#include <windows.h>
#include "components/InstLeftOut.h"
#include "components/InstMidiExtIn.h"
#include "components/InstNoteToGF.h"
#include "components/InstPolyToMono.h"
#include "components/InstRightOut.h"
#include "engine/codegen/Closure.h"
#include "platform/vst/AEffect.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

// The record of a type as the level reader finds it: the toolbox record of the key, or
// for the types made by the factory the type table's record of the id.
CSymbol* ToolboxRecord(const char* key);
CSymbol* TableRecord(short typeId);

// A data block for the counting routine: stamp -1, count 0, result row given.
struct alignas(16) CountingBlock {
    DWORD stamp = 0xFFFFFFFF;
    DWORD count = 0;
    DWORD unused[2] = {0, 0};
    float row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
const void* CountingRoutine();
// Runs a single-voice (x87) routine for one tick and answers its st(0).
extern "C" float CallClosureX87(const void* closure, DWORD stamp);
// Runs a four-lane routine for one tick into out and answers what it broke of the tick
// convention: kKeptEcx, kKeptEsi, kKeptEbp, kKeptFpuStack bits; 0 for none.
extern "C" DWORD CallClosureChecked(const void* closure, DWORD stamp, float* out);
constexpr DWORD kKeptEcx = 1, kKeptEsi = 2, kKeptEbp = 4, kKeptFpuStack = 8;
// A recording component whose mono output answers the counting routine over the block.
CRecordingInst* AddCountingSource(SchematicBuilder& b, CountingBlock* block);

// MIDI input -> note-to-voice; the velocity output -> mix-down -> both audio outputs;
// the synth's MIDI target and outputs set as the level reader sets them.
struct VelocityChain {
    CInstMidiExtIn* midi = nullptr;
    CInstNoteToGF* notes = nullptr;
    CInstPolyToMono* mono = nullptr;
    CInstLeftOut* left = nullptr;
    CInstRightOut* right = nullptr;
};
VelocityChain BuildVelocityChain(SchematicBuilder& b);
// The same chain without the link from the note-to-voice component to the mix-down: the
// voice path between them is the caller's.
VelocityChain BuildVoiceEnds(SchematicBuilder& b);
// Spreads the chain out on the grid, as the editor tests click it: the MIDI input at (2, 2),
// the note-to-voice component at (2, 14), the mix-down at (mixX, 14) and the outputs at
// (outX, 8) and (outX, 20).
void PlaceVoiceEnds(const VelocityChain& chain, int mixX, int outX);

// A one-sample delay without an input feeding both audio outputs: the first tick builds
// it, and it reports its missing input with this text.
extern const char kFirstTickMessage[];
void BuildFirstTickMessage(SchematicBuilder& b);

// An edit box of the catalogue that holds the number, as a float source of the schematic:
// its text and value as a box read from an archive has them after the load. In the root
// level unless another level is given.
CInst* AddNumberBox(SchematicBuilder& b, float value, CInstModule* level = nullptr);
// One MIDI event through the plug-in's effProcessEvents, as a host sends it.
void SendMidi(AEffect* effect, int status, int data1, int data2);

// Renders one block of n samples with processReplacing's mode into left and right.
void RenderReplacing(CSynth& synth, int n, float* left, float* right);
// The same block's left channel, checked against the right one.
std::vector<float> RenderLeft(CSynth& synth, int n);

// How often the component stands in one of the synth's lists.
int CountOf(const CInstArray& list, const CInst* inst);
