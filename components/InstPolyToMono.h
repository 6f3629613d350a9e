// CInstPolyToMono: the mono mix-down. It adopts every four-voice unit announced at its
// input, keeps that unit's voice closure and lane mask in its tables, and per tick sums
// the sounding lanes of all adopted units into one mono stream. Its output may be asked
// for with several units (the synth's own, and a voice unit whose code reads the sum
// back): each gets a block of its own, and every block sums the one table.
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

    // The table count that every block holds; 0 while no block lives.
    int Count() const { return m_blocks.IsEmpty() ? 0 : m_count; }
    // The blocks that live, one per unit they were built in, in building order.
    const CArrayOf<CBuildRecord>& Blocks() const { return m_blocks; }
    const CCodeClosure* VoiceTable() const { return m_pPairs; }
    DWORD* const* LaneMaskTable() const { return m_pMasks; }

    CArrayOf<CDynCode*> m_adopted;  // in adoption order, parallel to the tables; not owned
    CBuildRecord m_build;  // the block built last

private:
    void BuildBlock(CDynCode* unit);
    int FindBlock(DWORD unitId) const;
    // Writes the count into every living block.
    void SetCount(int count);
    void LetGoAdopted();
    void RemoveEntry(int index);
    void RefuseUnit(CDynCode* unit, const char* message);

    CArrayOf<CBuildRecord> m_blocks;
    int m_count = 0;  // entries of the tables that the blocks sum

    CUnitRegistrations m_registrations;
    CCodeClosure* m_pPairs;
    DWORD** m_pMasks;
    int m_maxPairs;
    alignas(8) BYTE m_pairSpace[kTableRegionBytes];
    alignas(8) BYTE m_maskSpace[kTableRegionBytes];
};
