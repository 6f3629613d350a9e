// CInstEynToMono: the exit of a Dyn group with a mono output. It adopts every code unit that
// reaches it, compiles the group into one routine in the process-wide DynToMonoCodeBuffers
// and answers a mono sample: the sum of the four lanes of every adopted unit.
#pragma once
#include "components/InstEynBase.h"
#include "components/UnitRegistrations.h"
#include "engine/codegen/Closure.h"

class CCodeBufferList;

class CInstEynToMono : public CInstEynBase {
public:
    // Makes sure the shared executable buffer exists before any exit builds into it.
    CInstEynToMono(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstEynToMono() override;
    const char* GetClassName() const override { return "CInstEynToMono"; }

    static constexpr WORD kTypeId = 261;
    static constexpr int kMaxPairs = 98;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Adopts the unit (once per unit id, holding EngineMutex): builds for it and keeps
    // {routine, group block}. A unit is refused, with a message, when its build gives no
    // pair or the table is full; it then stays unadopted.
    void BuildCodeRight(CDynCode* unit, int index) override;
    // The sum of the lanes of every adopted unit at the tick; then the units whose lanes have
    // all ended are released.
    float GetSampleLeft(UINT stamp, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;

    int Count() const { return m_count; }
    const CCodeClosure* Pairs() const { return m_pPairs; }

    CArrayOf<CDynCode*> m_units;  // in adoption order, parallel to the pairs; not owned
    CEynExitRecord m_exit;
    // The buffers it compiles into: the process-wide DynToMonoCodeBuffers (a test may give
    // a list of its own before the first build).
    CCodeBufferList* m_pCodeBuffers;

protected:
    bool IsExit() const override { return true; }
    CEynSpeedRule SpeedRule() const override;

private:
    void RemoveEntry(int index);

    CUnitRegistrations m_registrations;
    CCodeClosure* m_pPairs;  // on the first 16-byte boundary of the space
    int m_count = 0;
    BYTE m_pairSpace[kMaxPairs * sizeof(CCodeClosure) + 16];
};

// The 5000-byte readable, writable and executable buffers shared by every DynToMono of the
// process; the first made on first use, none reset or freed before the library unloads.
CCodeBufferList& DynToMonoCodeBuffers();
