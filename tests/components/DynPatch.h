// A Dyn patch as a schematic holds it, for tests that play it through the plug-in's entry:
// the number boxes, the note-to-voice component and the mix-down, and Dyn members made in
// the level given, or else in `level` (the root unless a test moves it into a module),
// whose exit the mix-down adopts.
#pragma once
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstEynWrap.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

struct DynPatch {
    SchematicBuilder b;
    const VelocityChain ends = BuildVoiceEnds(b);
    CInstModule* level = b.Root();

    template <typename T>
    T* Dyn(CInstModule* in = nullptr, short typeId = T::kTypeId)
    {
        return b.Add<T>(in ? in : level, TableRecord(typeId));
    }
    // A DynFloat that holds the value.
    CInst* Value(float value, CInstModule* in = nullptr)
    {
        CInstEynFloat* leaf = Dyn<CInstEynFloat>(in);
        b.Link(AddNumberBox(b, value, in ? in : level), 0, leaf, 0);
        return leaf;
    }
    // A member reading x at input 0 and y at input 1; an input without one stays unlinked.
    template <typename T>
    T* Op(CInst* x, CInst* y = nullptr, CInstModule* in = nullptr)
    {
        T* op = Dyn<T>(in);
        if (x)
            b.Link(x, 0, op, 0);
        if (y)
            b.Link(y, 0, op, 1);
        return op;
    }
    // An entry of the lane frequency, Hz / 22050.
    CInstEynIn* FrequencyEntry()
    {
        auto* frequency = Dyn<CInstEynIn>();
        b.Link(ends.notes, CInstNoteToGF::kFreqOutput, frequency, 0);
        return frequency;
    }
    // The lane's phase in cycles (half the lane frequency a tick): wrap(delayed phase +
    // step, 1), the delay fed back from the wrap.
    CInst* Phase(CInst* frequency)
    {
        auto* previous = Dyn<CInstEynDelay>();
        CInst* step = Op<CInstEynMult>(frequency, Value(0.5f));
        CInst* phase = Op<CInstEynWrap>(Op<CInstEynAdd>(previous, step), Value(1.0f));
        b.Link(phase, 0, previous, 0);
        return phase;
    }
    CInstEynOut* Exit(CInst* input)
    {
        auto* out = Dyn<CInstEynOut>();
        b.Link(input, 0, out, 0);
        b.Link(out, 0, ends.mono, 0);
        return out;
    }

    ArchiveBytes Archive() { return WriteSchematicArchive(b.Root(), InstrumentHeader()); }
};
