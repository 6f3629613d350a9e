// CInstDrawGrid: the front-panel element that draws grid lines over the whole panel.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawGrid : public CInstDrawBase {
public:
    CInstDrawGrid(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawGrid"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 212;
};
