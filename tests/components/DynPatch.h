// A Dyn synth's schematic for the tests that play it through the plug-in's entry: the
// number boxes, the note-to-voice component and a Dyn group per voice whose exit the
// mix-down adopts, as the schematic holds them. Members go into the level under
// construction, the root level unless a test moves it into a module.
#pragma once
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynOut.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

struct DynPatch {
    SchematicBuilder b;
    const VelocityChain ends = BuildVoiceEnds(b);
    CInstModule* level = b.Root();

    template <typename T>
    T* Dyn()
    {
        return b.Add<T>(level, TableRecord(T::kTypeId));
    }
    CInst* Value(float value)
    {
        CInstEynFloat* leaf = Dyn<CInstEynFloat>();
        b.Link(AddNumberBox(b, value, level), 0, leaf, 0);
        return leaf;
    }
    template <typename T>
    CInst* Op(CInst* x, CInst* y)
    {
        T* op = Dyn<T>();
        b.Link(x, 0, op, 0);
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
    CInstEynOut* Exit(CInst* input)
    {
        auto* out = Dyn<CInstEynOut>();
        b.Link(input, 0, out, 0);
        b.Link(out, 0, ends.mono, 0);
        return out;
    }

    ArchiveBytes Archive() { return WriteSchematicArchive(b.Root(), InstrumentHeader()); }
};
