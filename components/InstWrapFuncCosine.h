// CInstWrapFuncCosine: cos(2 pi x) of a four-lane stream x in cycles, read from the cosine
// table; x wraps at whole cycles. Its tick (InstWrapFuncCosine.S) rounds the table index,
// its per-voice value truncates it.
#pragma once
#include "components/TickTemplate.h"

extern "C" {
void CosineWrapTick();
void CosineWrapX87Tick();
}

class CInstWrapFuncCosine : public CInstTickTemplate {
public:
    // Fills the cosine table the first time one is made in the process.
    CInstWrapFuncCosine(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstWrapFuncCosine"; }

    static constexpr WORD kTypeId = 119;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The fixed value 0.99, whatever the input.
    float GetFloat(UINT stamp, int index) override;
    // Input 0's speed, asked once per pass stamp.
    short GetSpeedLeft(UINT stamp, int index) override;
    // The cosine of input 0's value at the truncated index, pulled once per pass stamp.
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;

    // The table index of x cycles, truncated toward zero and wrapped to the table; a value
    // that no integer holds (NaN, infinite) gives index 0.
    static int TruncatedIndex(float x);

    UINT m_stamp = 0xFFFFFFFFu;  // of the last speed or value pull; the two share it
    short m_speed = 2;
    float m_value = 0.0f;

protected:
    void Build(CDynCode* unit) override;

private:
    // The single-voice variant, for a synth whose SSE flag is clear.
    void BuildX87(CDynCode* unit);
};
