// CInstPen: the producer of a GDI+ pen from a colour and a thickness. It owns one pen and
// answers every request with it, set anew from its inputs, so all its consumers share it.
// Its archive record is the generic component record, with no class data.
#pragma once
#include <memory>
#include "engine/Inst.h"

class CInstPen : public CInst {
public:
    CInstPen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstPen() override;
    const char* GetClassName() const override { return "CInstPen"; }

    // The pen with the colour of input 0 (an unlinked input keeps the pen's colour) and
    // the width zoom x Thick (input 1; unlinked gives 0).
    Gdiplus::Pen* GetPenLeft(UINT stamp, int zoom, int index) override;
    // Any input: fires output 0 with a fresh stamp, so that the elements drawn with the pen
    // redraw.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 210;
    static constexpr unsigned kInitialColour = 0x80FF0000; // red, alpha 128
    static constexpr float kInitialWidth = 2.0f;

    // Made at the first request, when GDI+ is sure to run; until then a request would see
    // the initial colour and width.
    std::unique_ptr<Gdiplus::Pen> m_pPen;
};
