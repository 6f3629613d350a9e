// CInstConvArgbToBmp: builds a bitmap from four byte planes: alpha, red, green and blue at
// inputs 0 to 3; output 0 fires when a new stamp has made the bitmap.
// Its archive record is the generic component record, with no class data.
#pragma once
#include <memory>
#include "frontpanel/PlaneBitmap.h"
#include "frontpanel/PlaneConverter.h"

class CInstConvArgbToBmp : public CInstPlaneConverter {
public:
    CInstConvArgbToBmp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstConvArgbToBmp() override;
    const char* GetClassName() const override { return "CInstConvArgbToBmp"; }

    // The bitmap record, made first when the rebuild flag is set; the record stays this
    // component's (see PlaneBitmap.h).
    CPlaneBitmap* GetBitmapLeft(int index) override;
    // Makes the record from the planes as they are now, as a new event stamp does.
    void QueuedUpdate() override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 300;

    std::unique_ptr<CPlaneBitmap> m_pRecord;

private:
    void MakeProduct() override;
};
