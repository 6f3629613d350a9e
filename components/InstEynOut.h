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
    static constexpr int kListingOutput = 1;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Builds for the unit if needed (holding EngineMutex) and answers {routine, group block};
    // {0, 0} when the routine or the block was refused. The same for either output.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    CString GetString(int index) override;

    CEynExitRecord m_exit;
    CString m_listing;
    // The buffer it compiles into: the process-wide DynOutCodeBuffer (a test may give one of
    // its own before the first build).
    CCodeBuffer* m_pCodeBuffer;

protected:
    bool IsExit() const override { return true; }
    short Speed(UINT stamp) override;
};

// The 5000-byte readable, writable and executable buffer shared by every DynOut of the
// process; made on first use, never reset.
CCodeBuffer& DynOutCodeBuffer();
