// CInstEditFloatPreset: an edit box for a float that is also one of the plug-in's host
// parameters. The host sets and reads its value; the parameter's name, display and label
// are the texts at its inputs 1 "Name", 2 "Disp" and 3 "Label". Its record keeps the
// value itself, not its text.
#pragma once
#include "frontpanel/InstEditNumber.h"

class CInstEditFloatPreset : public CInstEditNumber<float> {
public:
    CInstEditFloatPreset(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY);
    // Empties its entry in the synth's parameter list, so that the host's later calls on
    // that index find no component and every other parameter keeps its index.
    ~CInstEditFloatPreset() override;
    const char* GetClassName() const override { return "CInstEditFloatPreset"; }

    // The value, whatever the stamp and the output.
    float GetFloat(UINT stamp, int index) override;
    // Once per stamp over all inputs; only a value at input 0 goes on, as in the edit base.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Generic header, then the value as f32, which the text shows as "%f".
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // Appends the component: it is one of the host parameters.
    void AddToParamList(CObArray* list) override;

    // ---- The host parameter ----
    // The host's value: stored, its "%f" text kept, and output 0 fired with this
    // component as the sender and a fresh stamp, before the call returns. The control
    // keeps the text it shows.
    void SetParameter(float value);
    float GetParameter() const { return m_value; }
    // The texts at inputs 1, 2 and 3, pulled anew at every call; "" when unlinked.
    CString GetParameterName();
    CString GetParameterDisplay();
    CString GetParameterLabel();
    // The parameter at the index of a synth's parameter list; null outside the list or
    // for an entry emptied by a destroyed component.
    static CInstEditFloatPreset* ParameterAt(const CObArray& params, int index);

    static constexpr WORD kTypeId = 276;
    static constexpr int kNameInput = 1;
    static constexpr int kDisplayInput = 2;
    static constexpr int kLabelInput = 3;

    UINT m_presetStamp = 0xFFFFFFFFu; // stamp of the last event at any input

private:
    CString InputText(int index);
};
