// CInstBitmap: holds one image, which travels inside its archive record as a PNG file,
// and offers it to the drawing elements and the bitmap converters.
#pragma once
#include "engine/Inst.h"

class CPlaneBitmap;

class CInstBitmap : public CInst {
public:
    CInstBitmap(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstBitmap() override;
    const char* GetClassName() const override { return "CInstBitmap"; }

    // Generic header, then u32 n and n bytes of PNG (n = 0: no image). A length beyond the
    // rest of the archive is an archive error; bytes that do not decode leave the
    // component without an image, and are consumed all the same.
    void LoadBin(CArchive& ar) override;
    // The image through GDI+'s PNG encoder; n = 0 without an image or without an encoder.
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 298;

    CPlaneBitmap* m_pImage = nullptr; // owned
};
