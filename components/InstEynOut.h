// CInstEynOut: the usual exit of a Dyn group. It compiles the group into one routine in the
// process-wide DynOutCodeBuffer and hands that routine out, with a group block per code unit,
// as an ordinary poly stream; its second output carries the routine's listing.
#pragma once
#include "components/InstEynBase.h"

class CCodeBuffer;

class CInstEynOut : public CInstEynBase {
public:
    // Makes sure the shared executable buffer exists before any exit builds into it.
    CInstEynOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEynOut"; }

    static constexpr WORD kTypeId = 164;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};

// The 5000-byte readable, writable and executable buffer shared by every DynOut of the
// process; made on first use, never reset.
CCodeBuffer& DynOutCodeBuffer();
