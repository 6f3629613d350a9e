// CInstConvArgbToBmp: builds a bitmap from four byte planes: alpha, red, green and blue at
// inputs 0 to 3. It makes it anew once per event stamp and when its rebuild flag is set
// (at construction and by ReleaseResources).
// Its archive record is the generic component record, with no class data.
#pragma once
#include <memory>
#include "engine/Inst.h"
#include "frontpanel/PlaneBitmap.h"

class CInstConvArgbToBmp : public CInst {
public:
    CInstConvArgbToBmp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstConvArgbToBmp() override;
    const char* GetClassName() const override { return "CInstConvArgbToBmp"; }

    // The bitmap record, made first when the rebuild flag is set; the record stays this
    // component's (see PlaneBitmap.h).
    CPlaneBitmap* GetBitmapLeft(int index) override;
    // A new stamp makes the record and fires output 0 with the sender and stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void ReleaseResources() override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 300;

    std::unique_ptr<CPlaneBitmap> m_pRecord;
    UINT m_lastStamp = 0xFFFFFFFFu;
    BYTE m_bRebuild = 1;

private:
    void MakeRecord();
};
