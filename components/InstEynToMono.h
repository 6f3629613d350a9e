// CInstEynToMono: the exit of a Dyn group with a mono output. It adopts every code unit that
// reaches it, compiles the group into one routine in the process-wide DynToMonoCodeBuffer
// and answers a mono sample: the sum of the four lanes of every adopted unit.
#pragma once
#include "components/InstEynBase.h"

class CCodeBuffer;

class CInstEynToMono : public CInstEynBase {
public:
    // Makes sure the shared executable buffer exists before any exit builds into it.
    CInstEynToMono(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEynToMono"; }

    static constexpr WORD kTypeId = 261;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};

// The 5000-byte readable, writable and executable buffer shared by every DynToMono of the
// process; made on first use, never reset.
CCodeBuffer& DynToMonoCodeBuffer();
