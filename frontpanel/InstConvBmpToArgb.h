// CInstConvBmpToArgb: splits a bitmap into four byte planes: alpha, red, green and blue on
// outputs 0 to 3. It makes them anew once per event stamp and when its rebuild flag is set
// (at construction and by ReleaseResources).
// Its archive record is the generic component record, with no class data.
#pragma once
#include <memory>
#include "engine/Inst.h"
#include "frontpanel/BytePlane.h"

class CInstConvBmpToArgb : public CInst {
public:
    CInstConvBmpToArgb(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstConvBmpToArgb() override;
    const char* GetClassName() const override { return "CInstConvBmpToArgb"; }

    // The plane of the output (0 alpha, 1 red, 2 green, 3 blue), or null while input 0
    // has no bitmap.
    CBytePlane* GetArgbLeft(int index) override;
    // A new stamp makes the planes and fires outputs 0 to 3 with the sender and stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void ReleaseResources() override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 299;

    std::unique_ptr<CBytePlane> m_pPlanes[4]; // alpha, red, green, blue
    UINT m_lastStamp = 0xFFFFFFFFu;
    BYTE m_bRebuild = 1;

private:
    // The planes of the bitmap at input 0; without one the old planes stay.
    void MakePlanes();
};
