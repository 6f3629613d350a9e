// CInstEditInt: an edit box for an integer (EditSmallInt). Its record keeps the value;
// records of the earlier version keep the text instead.
#pragma once
#include "frontpanel/InstEditNumber.h"

class CInstEditInt : public CInstEditNumber<int> {
public:
    CInstEditInt(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditInt"; }

    // The value, whatever the stamp and the output.
    int GetInt(UINT stamp, int index) override;
    // Version 2: generic header, then the value as i32, whose "%d" text the box shows.
    // Version 1: generic header, then the text (escaped), read as an integer for the value.
    // Any other version cannot be read in step with the rest of the archive: the reader
    // reports it and throws the archive exception, which ends the load.
    void LoadBin(CArchive& ar) override;
    // Always version 2.
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 65;
    static constexpr WORD kTextVersion = 1;
    static constexpr WORD kValueVersion = 2;
};
