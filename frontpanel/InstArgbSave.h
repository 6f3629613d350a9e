// CInstArgbSave: writes the bitmap at input 0 as a PNG file to the path at input 1 when
// input 2 fires. Writing to the path the schematic gives is its job; an empty path is
// refused with a message. A file that cannot be written is reported to nobody.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstArgbSave : public CInst {
public:
    CInstArgbSave(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbSave"; }

    // An event at input 2 saves; other inputs do nothing. Nothing is fired.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 308;
    static constexpr int kBitmapInput = 0;
    static constexpr int kPathInput = 1;
    static constexpr int kSaveInput = 2;
    static constexpr const char* kEmptyPathMessage = "CInstArgbSave::Save> no file path: nothing saved";

private:
    void Save();
};
