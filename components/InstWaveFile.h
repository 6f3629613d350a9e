// CInstWaveFile: a stereo sample buffer of up to 65536 frames, loaded from the wave file that
// its string input names and played as two mono streams. The samples travel in its record,
// so a saved schematic plays without the file.
#pragma once
#include <memory>
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/BlockMemory.h"
#include "engine/codegen/CodeContract.h"

class CMmioWaveFile;

class CInstWaveFile : public CInst {
public:
    CInstWaveFile(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Closes the reader of the last load and leaves every unit it registered with; the
    // sample arrays stay as long as a unit whose blocks read them.
    ~CInstWaveFile() override;
    const char* GetClassName() const override { return "CInstWaveFile"; }

    static constexpr WORD kTypeId = 309;
    static constexpr int kMaxFrames = 65536;
    static constexpr int kOutputs = 2;  // 0 left, 1 right

    // An event at input 0 loads the file it names (or the "WAVE"/"WAV" resource of that
    // name): the data is read as interleaved 16-bit stereo, at most kMaxFrames frames.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Output 0 plays the left array, output 1 the right one, locked to the tick stamp: tick t
    // plays frame t & 0xFFFF.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;

    // The generic record, then u32 n and n frames of f32 left, f32 right. A record may give
    // more frames than the arrays hold: it is read to its end and the first kMaxFrames kept.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Both arrays in one piece of memory, which the units whose blocks read it keep alive.
    CBlockMemoryOf<float> m_samples{size_t(kOutputs) * kMaxFrames};
    float* const m_left = m_samples.get();                // kMaxFrames, 0.0 at construction
    float* const m_right = m_samples.get() + kMaxFrames;  // kMaxFrames, 0.0 at construction
    int m_frameCount = 0; // frames the record saves, at most kMaxFrames
    std::unique_ptr<CMmioWaveFile> m_pReader;  // the reader of the last load, kept open
    CBuildRecord m_builds[kOutputs];
    UINT* m_pBlockStartSlots[kOutputs] = {};   // in the blocks built last; nothing writes them

private:
    void Load();
    CUnitRegistrations m_registrations;
};
