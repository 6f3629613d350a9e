// CInstAudioInput: one channel of the host's audio input as a mono stream; the channel,
// 0 to 15, comes from its integer input, and the synth feeds the component's list.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/BlockMemory.h"
#include "engine/codegen/CodeContract.h"

class CInstAudioInput : public CInst {
public:
    static constexpr WORD kTypeId = 281;
    static constexpr int kBufferSamples = 65536;
    static constexpr DWORD kIndexMask = 0xFFFF;  // the buffer index of a count or tick
    // The data block (StreamBlockLayouts.h).
    static constexpr int kBlockBytes = kAudioInputBlockBytes;
    static constexpr int kBlockStartOffset = kAudioInputBlockStart;
    static constexpr int kScratchRowOffset = kAudioInputScratchRow;
    static constexpr int kBufferAddressOffset = kAudioInputBuffer;

    CInstAudioInput(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int w, int h);
    // Leaves the synth's list of the channel it joined last and every unit it registered with.
    // The buffer, fed no more, turns silent and stays as long as a unit whose blocks read it.
    ~CInstAudioInput() override;
    const char* GetClassName() const override { return "CInstAudioInput"; }

    void InitValues() override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // The synth's feed of one block: the stamp of the block's first tick and its samples
    // from index 0; a null sample pointer is a silent block.
    void FillBuffer(int count, const float* samples, UINT stamp) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;
    void ReleaseResources() override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    const float* Buffer() const { return m_buffer.get(); }

    // Carves and fills a block of this layout for the unit over a 65536-sample buffer:
    // stamp -1, result row 0.0, block start 0. Null when the unit has no room left.
    static BYTE* BuildBlock(CDynCode* unit, const float* samples);

    DWORD m_channel = 0;      // the channel whose list the component joined last
    UINT m_blockStart = 0;    // the stamp of the first tick of the last block fed
    CBuildRecord m_build;
    UINT* m_pBlockStartSlot = nullptr;  // in the block built last; null until built

private:
    int ReadChannel();
    void ResetBuild();
    CBlockMemoryOf<float> m_buffer{kBufferSamples};
    CUnitRegistrations m_registrations;
};
