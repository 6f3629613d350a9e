// CInstLeftOut: the left audio output. It is the right output's component for channel 0,
// and also passes the second kind of code request upstream.
#pragma once
#include "components/InstRightOut.h"

class CInstLeftOut : public CInstRightOut {
public:
    static constexpr WORD kTypeId = 43;

    CInstLeftOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstLeftOut"; }

    void BuildCode2Right(CDynCode* unit, int index) override;
};
