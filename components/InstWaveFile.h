// CInstWaveFile: a stereo sample buffer of up to 65536 frames, loaded from the wave file that
// its string input names and played as two mono streams. The samples travel in its record,
// so a saved schematic plays without the file.
#pragma once
#include "engine/Inst.h"

class CInstWaveFile : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstWaveFile"; }

    static constexpr WORD kTypeId = 309;
    static constexpr int kMaxFrames = 65536;

    // The generic record, then u32 n and n frames of f32 left, f32 right. A record may give
    // more frames than the arrays hold: it is read to its end and the first kMaxFrames kept.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    float m_left[kMaxFrames] = {};
    float m_right[kMaxFrames] = {};
    int m_frameCount = 0; // frames the record saves, at most kMaxFrames
};
