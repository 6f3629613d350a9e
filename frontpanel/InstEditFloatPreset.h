// CInstEditFloatPreset: an edit box for a float that is also one of the plug-in's host
// parameters. Its record keeps the value itself, not its text.
#pragma once
#include "frontpanel/InstEditBase.h"

class CInstEditFloatPreset : public CInstEditBase {
public:
    CInstEditFloatPreset(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY);
    // Empties its entry in the synth's parameter list, so that the host's later calls on
    // that index find no component and every other parameter keeps its index.
    ~CInstEditFloatPreset() override;
    const char* GetClassName() const override { return "CInstEditFloatPreset"; }

    // Generic header, then the value as f32; the text stays as it was.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 276;

    float m_value = 0.0f;
};
