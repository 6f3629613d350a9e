// CInstMessageBox: a message box that a schematic may hold; it answers no request and fires
// no event. Made without a type record, it has no connectors.
#pragma once
#include "engine/Inst.h"

class CInstMessageBox : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMessageBox"; }

    static constexpr WORD kTypeId = 55;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // <MessageBox name="..." x="..." y="..." />, without its caption.
    void WriteXml(CStdioFile* file, int& depth) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    // Shows the caption, once the synth has read its schematic; the words are not used.
    void ShowMessage(DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5) override;
};
