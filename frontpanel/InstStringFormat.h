// CInstStringFormat: the producer of a GDI+ string format from its flags and its horizontal
// and vertical alignment. It owns one format and answers every request with it, set anew
// from its inputs.
// Its archive record is the generic component record, with no class data.
#pragma once
#include <memory>
#include "engine/Inst.h"

class CInstStringFormat : public CInst {
public:
    CInstStringFormat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstStringFormat() override;
    const char* GetClassName() const override { return "CInstStringFormat"; }

    // The format with Flags (input 0) as they are and Align and LAlign (inputs 1 and 2) as
    // alignments: 0 near, 1 centre, 2 far, anything else centre.
    Gdiplus::StringFormat* GetStringFormatLeft(UINT stamp, int index) override;
    // Any input: fires output 0 with a fresh stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 208;
    static constexpr int kInitialFlags = 2; // vertical text

    // Made at the first request, with the initial flags and the neutral language.
    std::unique_ptr<Gdiplus::StringFormat> m_pFormat;
};
