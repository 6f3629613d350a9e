// CInstGen: the four-voice stream oscillators: a sine read from the sine table, or a band-limited
// sawtooth read from the note tables. Each code unit gets a data block for the shared tick
// routine of the type (InstGen.S).
#pragma once
#include "components/TickTemplate.h"

// The oscillator's data block, in bytes from the block's start; rows are 16-byte aligned.
constexpr int kGenBlockBytes = 480;
constexpr int kGenAccumulatorRow = 0x010;     // phase per lane in table units
constexpr int kGenOutputRow = 0x020;          // the result of the last tick
constexpr int kGenFreqClosure = 0x030;
constexpr int kGenPhaseClosure = 0x038;
constexpr int kGenTableBase = 0x050;          // four copies of the table's address
constexpr int kGenScaleRow = 0x060;           // 65,536.0: cycles to table units
constexpr int kGenMapPointer = 0x0F0;
constexpr int kGenLowerWrapRow = 0x140;       // -65,536.0
constexpr int kGenTickOffsetRow = 0x160;
constexpr int kGenLatchedIncrementRow = 0x170;
constexpr int kGenLatchedOffsetRow = 0x180;
constexpr int kGenNoteOnFlag = 0x190;         // set by every note-on of the unit
constexpr int kGenFreqSpeed = 0x194;
constexpr int kGenPhaseSpeed = 0x198;
constexpr int kGenNoteRow = 0x1A0;            // sawtooth: the note table of each lane
constexpr int kGenFreqAsReadRow = 0x1B0;      // sawtooth: the frequency as read
constexpr int kGenBinsRow = 0x1C0;            // 1,023.0: frequency to map bin
constexpr int kGenBinRow = 0x1D0;             // sawtooth: the map bin whose note each lane has

// The single-voice (x87) variant's block: lane 0 only, words at 4-byte steps. It is carved
// as six rows so that the blocks after it stay on 16-byte boundaries.
constexpr int kGenX87BlockBytes = 96;
constexpr int kGenX87Accumulator = 0x04;
constexpr int kGenX87Output = 0x08;
constexpr int kGenX87Freq = 0x0C;             // the closure, or the constant value
constexpr int kGenX87TableBase = 0x18;
constexpr int kGenX87Scale = 0x1C;            // 65,536.0
constexpr int kGenX87Note = 0x20;
constexpr int kGenX87Map = 0x28;
constexpr int kGenX87Bins = 0x2C;             // 1,023.0
constexpr int kGenX87Phase = 0x34;
constexpr int kGenX87LowerWrap = 0x3C;        // -65,536.0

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
