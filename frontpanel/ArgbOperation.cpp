/*
 * Computes a byte plane on request and keeps the latest one as the component's result. GetArgbLeft
 * runs the subclass's Compute, which can draw on the pull helpers and CombineInputs. The pointer
 * handed out stays valid only until a later computation succeeds or the component's plane is
 * deleted.
 */
#include "frontpanel/ArgbOperation.h"

#include <algorithm>
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

CArgbOperation::CArgbOperation(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

// A pass may still read the plane; the component may go with the engine lock held, which
// waits for no pass.
CArgbOperation::~CArgbOperation() { DeleteAfterPasses(m_pResult.release()); }

CBytePlane* CArgbOperation::GetArgbLeft(int)
{
    CGuiLock lock;
    std::unique_ptr<CBytePlane> result = Compute();
    if (!result)
        return nullptr;
    // The move frees the previous plane, so it waits until Compute has succeeded.
    m_pResult = std::move(result);
    return m_pResult.get();
}

CBytePlane* CArgbOperation::PullPlane(int input)
{
    CInstInput* in = GetInput(input);
    return in ? in->GetArgbLeft() : nullptr;
}

std::unique_ptr<CBytePlane> CArgbOperation::PullPlaneCopy(int input)
{
    return CBytePlane::Copy(PullPlane(input));
}

std::unique_ptr<CBytePlane> CArgbOperation::CombineInputs(int (*pick)(int a, int b))
{
    std::unique_ptr<CBytePlane> a = PullPlaneCopy(0);
    const CBytePlane* b = PullPlane(1);
    if (!a || !b)
        return a ? std::move(a) : CBytePlane::Copy(b);
    // Planes of 4x2 and 3x5 give 4x5; at (3, 4) both read 0.
    std::unique_ptr<CBytePlane> result =
        CBytePlane::Make(std::max(a->m_width, b->m_width), std::max(a->m_height, b->m_height));
    if (!result)
        return nullptr;
    for (int y = 0; y < result->m_height; ++y) {
        BYTE* row = result->Row(y);
        // The cast keeps the low eight bits: a pick of 300 is stored as 44.
        for (int x = 0; x < result->m_width; ++x)
            row[x] = BYTE(pick(a->Get(x, y), b->Get(x, y)));
    }
    return result;
}

void FireFirstOutput(CInst& inst, CInst* sender, UINT stamp)
{
    if (CInstOutput* out = inst.GetOutput(0))
        out->TriggerId(sender, stamp);
}
