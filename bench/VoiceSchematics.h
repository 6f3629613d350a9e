// The demo's voice (band-limited sawtooth x envelope x volume, mixed down to both outputs)
// built twice with the tests' schematic builder and written as the plug-in's trailer holds
// it: once from the hand-written stream components, as the demo has it, and once as one
// Dyn group between a DynIn on the note frequency and a DynOut. The benchmarks load either
// archive into a synth as the plug-in loads it.
#pragma once
#include <vector>
#include "components/InstADSR.h"
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstEynSaw.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/InstFloatToPoly.h"
#include "components/InstGen.h"
#include "components/InstMultPoly.h"
#include "components/tables/WaveTables.h"
#include "engine/Synth.h"
#include "platform/File.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/demo/DemoSchematic.h"

enum class VoicePath { HandWritten, DynGroup };

namespace voice_schematics {

inline CInst* Float(SchematicBuilder& b, float value, bool dyn)
{
    CInst* stream = dyn ? static_cast<CInst*>(b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId)))
                        : b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
    b.Link(AddNumberBox(b, value), 0, stream, 0);
    return stream;
}

template <typename T>
CInst* Dyn(SchematicBuilder& b)
{
    return b.Add<T>(b.Root(), TableRecord(T::kTypeId));
}

inline CInst* Envelope(SchematicBuilder& b, CInst* envelope)
{
    const float settings[] = {kDemoAttack, kDemoDecay, kDemoSustain, kDemoRelease};
    for (int i = 0; i < 4; ++i)
        b.Link(AddNumberBox(b, settings[i]), 0, envelope, i);
    return envelope;
}

inline CInst* Mult(SchematicBuilder& b, CInst* x, CInst* y, bool dyn)
{
    CInst* product = dyn ? Dyn<CInstEynMult>(b) : b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"));
    b.Link(x, 0, product, 0);
    b.Link(y, 0, product, 1);
    return product;
}

template <typename T>
CInst* Op(SchematicBuilder& b, CInst* x, CInst* y = nullptr)
{
    CInst* op = Dyn<T>(b);
    b.Link(x, 0, op, 0);
    if (y)
        b.Link(y, 0, op, 1);
    return op;
}

// The Dyn voice: f = note frequency x pitch scale (cycles per tick); the phase accumulator
// wrap(delayed phase + f x 65536, 65536); the note table of the bin f x 1023; the saw of
// that table at the rounded phase, times the envelope and the volume.
inline CInst* DynVoice(SchematicBuilder& b, CInst* notes)
{
    CInst* in = Dyn<CInstEynIn>(b);
    b.Link(notes, CInstNoteToGF::kFreqOutput, in, 0);
    CInst* f = Mult(b, in, Float(b, kDemoPitchScale, true), true);
    CInst* tableUnits = Float(b, float(kWaveTableSize), true);
    CInst* increment = Mult(b, f, tableUnits, true);
    CInst* previous = Dyn<CInstEynDelay>(b);
    CInst* phase = Op<CInstEynWrap>(b, Op<CInstEynAdd>(b, previous, increment), tableUnits);
    b.Link(phase, 0, previous, 0);
    CInst* bin = Op<CInstEynToInt>(b, Mult(b, f, Float(b, float(kFreqToNoteBins - 1), true), true));
    CInst* saw = Op<CInstEynSaw>(b, Op<CInstEynToInt>(b, phase), Op<CInstEynFreqToTableIndex>(b, bin));
    CInst* shaped = Mult(b, saw, Envelope(b, Dyn<CInstEynADSR>(b)), true);
    return Op<CInstEynOut>(b, Mult(b, shaped, Float(b, kDemoVolume, true), true));
}

// The demo's voice from the hand-written components.
inline CInst* HandVoice(SchematicBuilder& b, CInst* notes)
{
    CInst* pitch = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"));
    b.Link(notes, CInstNoteToGF::kFreqOutput, pitch, 0);
    b.Link(Float(b, kDemoPitchScale, false), 0, pitch, 1);
    CInst* saw = b.Add<CInstGen>(b.Root(), TableRecord(121));
    b.Link(pitch, 0, saw, 0);
    CInst* envelope = Envelope(b, b.Add<CInstADSR>(b.Root(), ToolboxRecord("ADSR")));
    return Mult(b, Mult(b, saw, envelope, false), Float(b, kDemoVolume, false), false);
}

}  // namespace voice_schematics

inline std::vector<BYTE> VoiceArchive(VoicePath path)
{
    // The Dyn voice reads the note tables that a sawtooth oscillator builds.
    BuildNoteSawTablesOnce();
    SchematicBuilder b;
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* voice = path == VoicePath::DynGroup ? voice_schematics::DynVoice(b, chain.notes)
                                               : voice_schematics::HandVoice(b, chain.notes);
    b.Link(voice, 0, chain.mono, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

inline const char* VoicePathName(VoicePath path)
{
    return path == VoicePath::DynGroup ? "Dyn group" : "hand-written";
}
