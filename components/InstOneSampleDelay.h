// CInstOneSampleDelay: a four-lane stream that answers its input of the previous tick. It
// answers before it pulls its input, so a feedback loop through it ends within the tick
// (InstOneSampleDelay.S). Its types have no type record, so the class makes its own poly
// input and output.
#pragma once
#include "components/TickTemplate.h"

extern "C" {
void OneSampleDelayTick();
void OneSampleDelayX87Tick();
}

class CInstOneSampleDelay : public CInstTickTemplate {
public:
    // Without a type record: input 0 "polyBipolarInput" and output 0 "polyBipolarOutput".
    CInstOneSampleDelay(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstOneSampleDelay"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;

protected:
    void Build(CDynCode* unit) override;

private:
    // The input's closure; shows the message when it has no code or no data.
    CCodeClosure CheckedInput(CDynCode* unit);
};
