// CInstEynTable: a Dyn group member that reads one cycle of a sine or cosine, or an exponential
// curve, at each lane's integer index (taken modulo 65,536). The first one made in the process
// builds the tables.
#pragma once
#include "components/InstEynOneInput.h"

class CInstEynTable : public CInstEynOneInput {
public:
    CInstEynTable(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEynTable"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    // The table its code reads.
    const float* Table() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void EmitStep(CDynCode* unit, BYTE* buffer, int* pPosition) override;
};
