// A Dyn group under test: its members made from the catalogue's type records in one level,
// poly probes and float sources at its edges, its exits compiling into code buffers of the
// test's own, and the unit and ticks of the stream fixture to run the routine.
#pragma once
#include <array>
#include <cmath>
#include "components/InstEynIn.h"
#include "components/InstEynOut.h"
#include "components/InstEynToMono.h"
#include "engine/codegen/CodeBuffer.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

class DynGroup : public StreamFixture {
public:
    template <typename T>
    T* Member()
    {
        return Add<T>(TableRecord(T::kTypeId));
    }
    template <typename T>
    T* Member(short typeId)
    {
        return Add<T>(TableRecord(typeId));
    }
    CInstEynOut* Out(CInst* input)
    {
        CInstEynOut* out = Member<CInstEynOut>();
        out->m_pCodeBuffers = &m_codeBuffers;
        if (input)
            Link(input, out, 0);
        return out;
    }
    CInstEynToMono* ToMono(CInst* input)
    {
        CInstEynToMono* mono = Member<CInstEynToMono>();
        mono->m_pCodeBuffers = &m_monoCodeBuffers;
        if (input)
            Link(input, mono, 0);
        return mono;
    }
    // A DynIn fed by a probe that returns the row.
    CInstEynIn* In(std::array<float, 4> row, CStreamProbe** pProbe = nullptr)
    {
        CStreamProbe* probe = Probe(2, 0.0f);
        probe->SetRow(row);
        if (pProbe)
            *pProbe = probe;
        CInstEynIn* in = Member<CInstEynIn>();
        Link(probe, in, 0);
        return in;
    }
    // A component whose float output answers the value, linked to input i of the member.
    CRecordingInst* FloatSource(float value, CInst* member, int input)
    {
        CRecordingInst* source = Add<CRecordingInst>(Builder().Record("Value", {}, {"floatOutput"}));
        source->m_floatAnswer = value;
        Builder().Link(source, 0, member, input);
        return source;
    }
    template <typename T>
    T* Op(CInst* a, CInst* b = nullptr)
    {
        T* op = Member<T>();
        if (a)
            Link(a, op, 0);
        if (b)
            Link(b, op, 1);
        return op;
    }

    CCodeBufferList m_codeBuffers;
    CCodeBufferList m_monoCodeBuffers;
    // The first buffer of each list, where the routines go while they fit.
    CCodeBuffer& m_code = m_codeBuffers.GetAt(0);
    CCodeBuffer& m_monoCode = m_monoCodeBuffers.GetAt(0);
};

// Takes the link away as the editor does when its end is dropped on empty space.
inline void TakeLinkAway(CLink* link)
{
    link->m_pOwner->RemoveLink(link);
    link->SetInput(nullptr);
    link->SetOutput(nullptr);
    delete link;
}

// Within the relative error of the processor's estimate instructions (1.5 x 2^-12), which
// differ between vendors.
inline bool NearEstimate(float value, float expected)
{
    return std::fabs(value - expected) <= std::fabs(expected) * 1.5f / 4096.0f;
}
