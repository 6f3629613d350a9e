// CInstEdit: the small edit boxes, one class for eight component types. Each box keeps one
// text with a float, an integer and a boolean read from it; what it does depends on its
// type, which it takes from its type record's key (or id). The two preset types enrol
// with the synth as the controls that state snapshots set.
#pragma once
#include "engine/Inst.h"

class CInstEdit : public CInst {
public:
    CInstEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Leaves the synth's preset-control list.
    ~CInstEdit() override;
    const char* GetClassName() const override { return "CInstEdit"; }

    // Two of the types have no type record, so a box made for one of them is told its
    // type here; it joins or leaves the preset controls as the new type requires. An id
    // that is not one of the eight changes nothing.
    void SelectType(WORD typeId);
    bool IsPresetType() const;

    // Generic header (version 1), then the text (escaped); the text also gives the float,
    // the integer and the boolean ("true").
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kSmallFloat = 1;
    static constexpr WORD kSmallString = 2;
    static constexpr WORD kSmallParam = 22;
    static constexpr WORD kSmallFormatFloat = 53;
    static constexpr WORD kSmallTriggerToParam = 57;
    static constexpr WORD kSmallBoolean = 123;
    static constexpr WORD kSmallFloatPreset = 148;
    static constexpr WORD kSmallIntPreset = 150;
    static constexpr WORD kNotPreset = 0xFFFF;

    WORD m_typeId = kSmallFloat; // the type the box serves and writes
    BYTE m_bWindowReady = 0;
    int m_nValue = 0;
    WORD m_presetIndex = kNotPreset; // position in the synth's preset-control list
    CString m_text;
    float m_fValue = 0.0f;
    BYTE m_bValue = 0;

private:
    void UpdatePresetEnrolment();
    bool m_bEnrolled = false;
};
