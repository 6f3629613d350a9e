// CInstArgbSave: writes the bitmap at input 0 as a PNG file to the path at input 1 when
// input 2 fires. Saves can fire on the audio thread, so a path that names no file or
// cannot be written is reported to nobody; the failure stays in the bitmap's last status.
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

private:
    void Save();
};
