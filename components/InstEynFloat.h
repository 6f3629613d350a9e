// CInstEynFloat: a Dyn group leaf that brings an event-side float value into the group. It keeps
// its row in every unit it initialised, and a new value at its input goes to all of them.
#pragma once
#include <vector>
#include "components/InstEynBase.h"
#include "components/UnitRegistrations.h"

class CInstEynFloat : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    ~CInstEynFloat() override;
    const char* GetClassName() const override { return "CInstEynFloat"; }

    static constexpr WORD kTypeId = 167;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // A new value at input 0: written to the row of every unit, and kept as the row's
    // initial value for notes that start later. Holds EngineMutex.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;

    // One entry per unit initialised: the unit and where its row lies.
    struct CRowEntry {
        CDynCode* m_pUnit;  // not owned
        WORD m_dataStart;
        WORD m_resultSlot;
    };
    std::vector<CRowEntry> m_rows;

protected:
    CEynSpeedRule SpeedRule() const override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;

private:
    float ReadValue();
    CUnitRegistrations m_registrations;
};
