// CInstFactoryFont: the producer of a GDI+ font from a face name, a size and a style. Each
// request makes a new font from its inputs; the font it replaces lives on until no draw
// pass can hold it.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstFactoryFont : public CInst {
public:
    CInstFactoryFont(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstFactoryFont() override;
    const char* GetClassName() const override { return "CInstFactoryFont"; }

    // A font of the face named at input 0 ("Arial" when empty) at em size zoom x the size
    // at input 1, in pixels, with the style bits at input 2 (1 bold, 2 italic, 4 underline,
    // 8 strikeout). A face that is not installed gives the fallback sans-serif family; a
    // font that cannot be made at all is answered as it failed, and draws nothing.
    Gdiplus::Font* GetFontLeft(UINT stamp, int zoom, int index) override;
    // Any input: fires output 0 with a fresh stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 142;

    Gdiplus::Font* m_pFont = nullptr; // owned; the last one answered
};
