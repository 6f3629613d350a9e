// CInstConvBmpToArgb: splits a bitmap into four byte planes: alpha, red, green and blue on
// outputs 0 to 3, which fire when a new stamp has made the planes.
// Its archive record is the generic component record, with no class data.
#pragma once
#include <memory>
#include "frontpanel/BytePlane.h"
#include "frontpanel/PlaneConverter.h"

class CInstConvBmpToArgb : public CInstPlaneConverter {
public:
    CInstConvBmpToArgb(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstConvBmpToArgb() override;
    const char* GetClassName() const override { return "CInstConvBmpToArgb"; }

    // The plane of the output (0 alpha, 1 red, 2 green, 3 blue), or null while input 0
    // has no bitmap.
    CBytePlane* GetArgbLeft(int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 299;

    std::unique_ptr<CBytePlane> m_pPlanes[4]; // alpha, red, green, blue

private:
    // The planes of the bitmap at input 0; without one the old planes stay.
    void MakeProduct() override;
};
