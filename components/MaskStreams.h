// CInstMaskStream: what the five mask converters share (their routines are in
// MaskStreamTicks.S): the block builds of the threshold converters, from a number stream
// to a sync or trigger stream, and of the readers of a mask stream. Their outputs tell no
// speed (-1).
#pragma once
#include "components/TickTemplate.h"

extern "C" {
void PolyToSyncTick();
void PolyToTrigTick();
void SyncToPolyTick();
void PTrigToPolyTick();
void SyncToPTrigTick();
}

constexpr DWORD kMaskAllOnes = 0xFFFFFFFF;  // sync true; trigger: none on this tick
constexpr DWORD kMaskNone = 0;              // sync false; trigger on this tick

class CInstMaskStream : public CInstTickTemplate {
public:
    using CInstTickTemplate::CInstTickTemplate;

protected:
    // Input 0's closure, the threshold pulled once from input 1 into all four lanes (0.0
    // without a link), the previous row 0.0 and the all-ones row. The result row starts
    // as `initial` in every lane, the answer of a tick before the first computed one.
    void BuildThreshold(CDynCode* unit, void (*routine)(), DWORD initial);
    // Input 0's closure, `missingText` shown when it has no code or no data; the 1.0 and
    // all-ones rows, the previous sync row false, the result row `initial`.
    void BuildReader(CDynCode* unit, void (*routine)(), int bytes, DWORD initial, const char* missingText);
};
