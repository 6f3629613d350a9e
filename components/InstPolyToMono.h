// CInstPolyToMono: the mono mix-down. It adopts every four-voice unit announced at its
// input, keeps that unit's voice closure and lane mask in its tables, and per tick sums
// the sounding lanes of all adopted units into one mono stream. The block its outputs play
// is the first one asked for; a further unit that asks for its output (a voice whose code
// reads the sum back) gets a block that answers the played block's total of the tick
// before.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/Closure.h"
#include "engine/codegen/CodeContract.h"

class CInstPolyToMono : public CInst {
public:
    static constexpr WORD kTypeId = 42;

    // The mix-down's data block (StreamBlockLayouts.h), carved from the unit its output is
    // asked for.
    static constexpr int kBlockBytes = kMixDownBlockBytes;
    static constexpr int kScratchRowOffset = kMixDownScratchRow;
    static constexpr int kTableAddressOffset = kMixDownPairTable;
    static constexpr int kCountOffset = kMixDownPairCount;
    static constexpr int kSumRowOffset = kMixDownSumRow;
    static constexpr int kZeroRowOffset = kMixDownZeroRow;
    static constexpr int kMaskTableAddressOffset = kMixDownMaskTable;
    static constexpr int kPreviousRowOffset = kMixDownPreviousRow;
    // A further block (StreamBlockLayouts.h), carved from a further unit.
    static constexpr int kFedBackBlockBytes = kMixDownFedBackBlockBytes;
    static constexpr int kFedBackPlayedOffset = kMixDownFedBackPlayed;
    static constexpr int kFedBackRowOffset = kMixDownFedBackRow;

    // Both tables lie in regions of the component from their first 16-byte boundary on;
    // the voice table then has room for 99 pairs, and adoption stops there.
    static constexpr int kTableRegionBytes = 800;
    static constexpr int kMaxPairs = 99;

    CInstPolyToMono(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstPolyToMono() override;
    const char* GetClassName() const override { return "CInstPolyToMono"; }

    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;
    void ReleaseResources() override;
    bool ToggleSelected() override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The table count of the played block; 0 while none is built.
    int Count() const { return m_pCount ? *m_pCount : 0; }
    // The further blocks that live, one per unit, in building order.
    const CArrayOf<CBuildRecord>& FedBackBlocks() const { return m_fedBack; }
    const CCodeClosure* VoiceTable() const { return m_pPairs; }
    DWORD* const* LaneMaskTable() const { return m_pMasks; }

    CArrayOf<CDynCode*> m_adopted;  // in adoption order, parallel to the tables; not owned
    CBuildRecord m_build;  // the played block
    volatile int* m_pCount = nullptr;  // the count word of the played block

private:
    void BuildBlock(CDynCode* unit);
    CBuildRecord BuildFedBackBlock(CDynCode* unit);
    int FindFedBackBlock(DWORD unitId) const;
    // Points every further block at no played block, and forgets them.
    void DropFedBackBlocks();
    void LetGoAdopted();
    void RemoveEntry(int index);
    void RefuseUnit(CDynCode* unit, const char* message);

    CArrayOf<CBuildRecord> m_fedBack;
    CUnitRegistrations m_registrations;
    CCodeClosure* m_pPairs;
    DWORD** m_pMasks;
    int m_maxPairs;
    alignas(8) BYTE m_pairSpace[kTableRegionBytes];
    alignas(8) BYTE m_maskSpace[kTableRegionBytes];
};
