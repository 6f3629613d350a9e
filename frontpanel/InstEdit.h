// CInstEdit: the small edit boxes, one class for eight component types. Each box owns a
// single-line edit control over its box in the schematic view and keeps one text with a
// float, an integer and a boolean read from it; what it does with an event depends on its
// type, which it takes from its type record's key (or id), and for two types also on its
// caption. What differs between the types is one row per type (TypeRow, in InstEdit.cpp).
// The two preset types enrol with the synth as the controls that state snapshots set.
#pragma once
#include "engine/Inst.h"
#include "frontpanel/EditWindow.h"

class CInstEdit : public CInst {
public:
    CInstEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Leaves the synth's preset-control list, destroys the control and gives its id back.
    ~CInstEdit() override;
    const char* GetClassName() const override { return "CInstEdit"; }

    // Two of the types have no type record, so a box made for one of them is told its
    // type here; it joins or leaves the preset controls as the new type requires. An id
    // that is not one of the eight changes nothing.
    void SelectType(WORD typeId);
    bool IsPresetType() const;

    // ---- Window controls ----
    // Keeps the control's text, then throws the control away; the next draw makes a new one.
    void DestroyWindowControls() override;
    // Throws the control away and makes a new one under the window the old one stood in;
    // without one, the next draw makes it.
    void CreateWindowControls() override;
    // Makes the control on the first draw (under the view's window, with an id from the
    // id table), draws the box and places the control over it at the view's zoom.
    void Draw(CViewBase* view, Gdiplus::Graphics* g, int scale) override;
    void ShowMessage(DWORD, DWORD, DWORD, DWORD, DWORD) override {}
    void MoveWindowControls(CViewBase* view, int toolMode, int px, int py, int zoom) override;
    void HideWindowControls() override;
    void ShowWindowControls() override;
    // The control's text changed (Algorithms of the box types below). A text that another
    // thread had the control show changes nothing here: that thread did the change's work
    // when it gave the text.
    void OnEditChange() override;

    // ---- Values offered on the outputs ----
    double GetFrontX() override;
    double GetFrontY() override;
    double GetFrontWidth() override;
    double GetFrontHeight() override;
    int GetInt(UINT stamp, int index) override;
    // A format box answers its float formatted with its text; every other box its text,
    // refreshed from the control.
    CString GetString(int index) override;
    // True when the text is "true".
    bool GetBool(int index) override;
    // A float box captioned "_max" or "_min" bounds input 0 by its typed number; every
    // other box answers its float.
    float GetFloat(UINT stamp, int index) override;

    // ---- Events ----
    void Trigger(int) override {}
    // A value or event arrived; what the box does depends on its type. Every event is
    // handled, whatever its stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // w1 holds the bits of a float.
    void SetFloat(DWORD w1, DWORD w2, int index) override;
    void SetString(CString text, DWORD word, int index) override;
    // Name and value pairs: shown, passed on, filtered or renamed by a parameter box as
    // its caption says; a trigger-to-parameter box shows the value of its own name.
    void SetNamedValue(CString name, CString value, DWORD word, int index) override;
    void ViewEventRight(CViewBase*, DWORD, DWORD, DWORD, DWORD, DWORD, int) override {}
    void ViewEvent2Right(CViewBase*, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, int) override {}
    // The after-load pass: a boolean box reads its text; a parameter box sends its pair.
    void InitValues() override;
    void RenameBroadcast() override;
    // Generic header (version 1), then the text (escaped); the text also gives the float,
    // the integer and the boolean ("true").
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // value: the preset number a float preset box answers to (its caption); text: the value.
    void SetPreset(DWORD value, CString text, int index) override;
    // w1: an index, w2: a CStringArray* that receives the text there.
    void SetPreset2(DWORD w1, DWORD w2, int index) override;
    void setParameterVSTRight(DWORD, DWORD, int) override {}
    // w1: a float* that receives the text read as a number.
    bool getParameterVSTRight(DWORD w1, DWORD w2, int index) override;

    // A state snapshot's value for this preset control: a float preset box keeps it with
    // its "%f" text, an integer preset box keeps it truncated toward zero with its "%d"
    // text; other boxes ignore it. Neither the control nor the output is touched.
    void SetPresetValue(float value) override;

    bool HasEditWindow() const { return m_control.HasWindow(); }
    CEdit* GetEdit() const { return m_control.Edit(); }

    // What one of the served types does where the types differ.
    struct TypeRow;

    static constexpr WORD kSmallFloat = 1;
    static constexpr WORD kSmallString = 2;
    static constexpr WORD kSmallParam = 22;
    static constexpr WORD kSmallFormatFloat = 53;
    static constexpr WORD kSmallTriggerToParam = 57;
    static constexpr WORD kSmallBoolean = 123;
    static constexpr WORD kSmallFloatPreset = 148;
    static constexpr WORD kSmallIntPreset = 150;
    static constexpr WORD kNotPreset = 0xFFFF;
    static constexpr int kLongestFormat = 1000; // widths and precisions of a format box

    WORD m_typeId = kSmallFloat; // the type the box serves and writes
    int m_nValue = 0;
    WORD m_presetIndex = kNotPreset; // position in the synth's preset-control list
    CString m_text;
    float m_fValue = 0.0f;
    BYTE m_bValue = 0;

private:
    void TakeType(const TypeRow& type);
    void UpdatePresetEnrolment();
    void MakeEditWindow(HWND parent);
    // What a change of the control's text does, once the text is in m_text (Algorithms of
    // the box types); ReadValuesFromText reads the float and the integer from it first.
    void TextChanged();
    void ReadValuesFromText();
    // False when a boolean box's text is neither "true" nor "false": the boolean stays as
    // it was and the change fires nothing. Every other box takes any text.
    bool TakeTypedText();
    // Shows the text in the control, if there is one. On the control's thread the control
    // reports the change and OnEditChange runs from it; from another thread nothing waits
    // for the control's thread: the control shows the text when that thread next takes
    // its messages, and the change's work runs here at once, as the report would run it.
    void ShowInControl(const CString& text);
    // Shows m_text in the control; true when the change fired output 0.
    bool ShowText();
    bool IsBoundCaption() const { return m_caption == "_max" || m_caption == "_min"; }
    bool SendsNamedPair() const { return m_caption != "name==" && m_caption != "rename"; }
    void FireOutput(CInst* sender, UINT stamp);
    void TakeNumberAtInput(UINT stamp);

    const TypeRow* m_pType = nullptr; // the row of m_typeId
    bool m_bEnrolled = false;
    EditBoxControl m_control;
    BYTE m_bSent = 0;           // output 0 fired from the control's notification
};

// The text of a format box as a format for one float: at most one conversion, which is
// f, e, E, g or G with flags, width and precision, besides any "%%". False for any other
// text, which the box then answers unchanged.
bool IsFloatFormat(const CString& format);
