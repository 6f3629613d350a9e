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
    // rest of the archive is an archive error. Bytes that do not decode, an image beyond
    // the image limits (BytePlane.h) or a length beyond kMaxImageBytes leave the component
    // without an image; the bytes are consumed all the same.
    void LoadBin(CArchive& ar) override;
    // The image through GDI+'s PNG encoder; n = 0 without an image or without an encoder.
    void SaveBin(CArchive& ar) override;

    // Output 0: the image, or null. Outputs 1 and 2: its width and height in pixels (0
    // without an image, and at any other output).
    CPlaneBitmap* GetBitmapLeft(int index) override;
    int GetInt(UINT stamp, int index) override;
    // With an image, outputs 0, 1 and 2 fire in that order, each with a stamp of its own.
    void InitValues() override;

    static constexpr WORD kTypeId = 298;
    static constexpr int kImageOutput = 0;
    static constexpr int kWidthOutput = 1;
    static constexpr int kHeightOutput = 2;
    // The largest PNG a record may hold: more than the largest image allowed needs.
    static constexpr DWORD kMaxImageBytes = 64u * 1024 * 1024;

    CPlaneBitmap* m_pImage = nullptr; // owned
};
