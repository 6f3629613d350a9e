// CInstRightOut: the right audio output, one mono stream input. The render loop asks it
// once, on the first sample, for the closure of the stream that feeds it. The left output
// (CInstLeftOut) is the same component for the other channel.
#pragma once
#include "engine/Inst.h"

class CInstRightOut : public CInst {
public:
    static constexpr WORD kTypeId = 44;

    CInstRightOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Sets the synth's entry for its channel to none, whichever component it names.
    ~CInstRightOut() override;
    const char* GetClassName() const override { return "CInstRightOut"; }

    // The closure of the stream at input 0 in the unit; {0, 0} without a link.
    void GetInputPointers(CDynCode* unit, DWORD* pCode, DWORD* pData) override;

    void BuildCodeRight(CDynCode* unit, int index) override;
    // The audio request goes on to the producer at input 0; the second form does the same.
    void AudioLeft(DWORD word) override;
    void Audio2Left(DWORD word) override;
    void ReleaseDynCode(CDynCode* unit) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    enum class Channel { Left, Right };
    CInstRightOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY,
                  Channel channel);
    Channel m_channel;
};
