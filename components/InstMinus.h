// CInstMinus: minus its float input.
#pragma once
#include "components/Inst11.h"

class CInstMinus : public CInst11 {
public:
    using CInst11::CInst11;
    const char* GetClassName() const override { return "CInstMinus"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Minus input 0's float, computed once per pass stamp (request stamp B, value slot A).
    float GetFloat(UINT stamp, int index) override;

    // One empty element named by the type key, with the name and grid position.
    void WriteXml(CStdioFile* file, int& depth) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;

private:
    CString TypeKey() const;
};
