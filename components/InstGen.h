// CInstGen: the four-voice stream oscillators: a sine read from the sine table, or a band-limited
// sawtooth read from the note tables. Each code unit gets a data block for the shared tick
// routine of the type (InstGen.S).
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/TickTemplate.h"

// The oscillator's data blocks (four voices and single voice) are laid out in
// StreamBlockLayouts.h.

// The rows that every sine-table oscillator block shares: stamp, accumulator and output 0,
// the inputs' closures and speeds, the table and the wrap constants; and its lane records
// in the unit (accumulator and output reset on a note, the note-on flag).
void FillOscillatorBlock(CDynCode* unit, BYTE* block, const void* table, const CCodeClosure& freq,
                         const CCodeClosure& phase, short freqSpeed, short phaseSpeed);

extern "C" {
void GenSineTick();
void SineSyncTick();
void GenSawtoothTick();
void GenX87SineTick();
void GenX87SineConstTick();
void GenX87SinePhaseTick();
void GenX87SinePhaseConstTick();
void GenX87SawTick();
void GenX87SawConstTick();
void GenX87SawPhaseTick();
void GenX87SawPhaseConstTick();
}

class CInstGen : public CInstTickTemplate {
public:
    // The first sawtooth made with its synth and type record builds the note tables.
    CInstGen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstGen"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    // Whether the type key names the sawtooth: it picks the routine and the table.
    bool IsSawtooth() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;

protected:
    void Build(CDynCode* unit) override;

private:
    void BuildSse(CDynCode* unit);
    // The single-voice variant, for a synth whose SSE flag is clear.
    void BuildX87(CDynCode* unit);
};
