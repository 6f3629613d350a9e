// CInstEynOut: the usual exit of a Dyn group. It compiles the group into one routine in the
// process-wide DynOutCodeBuffers and hands that routine out, with a group block per code unit,
// as an ordinary poly stream; its second output carries the routine's listing.
#pragma once
#include "components/InstEynBase.h"

class CCodeBufferList;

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
    // The buffers it compiles into: the process-wide DynOutCodeBuffers (a test may give a
    // list of its own before the first build).
    CCodeBufferList* m_pCodeBuffers;

protected:
    bool IsExit() const override { return true; }
    CEynSpeedRule SpeedRule() const override;
};

// The 5000-byte readable, writable and executable buffers shared by every DynOut of the
// process; the first made on first use, none reset or freed before the library unloads.
CCodeBufferList& DynOutCodeBuffers();
