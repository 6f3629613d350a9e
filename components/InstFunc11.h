// CInstFunc11: the negation of its boolean input.
#pragma once
#include "engine/Inst.h"

class CInstFunc11 : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstFunc11"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Not input 0 (an unlinked input gives true).
    bool GetBool(int index) override;
    // Minus input 0's float for the float minus type, 0.0 otherwise.
    float GetFloat(UINT stamp, int index) override;
    CString GetString(int index) override;
    // Own relay: every event fires output 0 with this component as sender.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // A text event fires Trigger on output 0; a mouse event travels on unchanged.
    void SetString(CString text, DWORD word, int index) override;
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;
};
