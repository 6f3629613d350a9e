// CInstConv: the generic converter: changes the kind of a value or event (numbers to text,
// values to triggers, MIDI to controller values, names to colours, floats to an area, mouse
// traffic to triggers), as its type says.
#pragma once
#include "engine/Inst.h"

class CInstConv : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConv"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The text of input 0's boolean, float or integer for the types that convert one, the
    // last MIDI text for the MIDI-to-text type, else the text field.
    CString GetString(int index) override;
    // The value field: the last controller value of the controller-to-float type.
    float GetFloat(UINT stamp, int index) override;
    // The state field: toggled by the trigger-to-boolean type.
    bool GetBool(int index) override;
    // The colour that input 0's string names; an unknown name gives all four bytes 0.
    void GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp, int index) override;
    // The floats of inputs 0 to 3, pulled with the request's stamp, in that order.
    void GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index) override;

    // Own relay; the trigger-to-boolean type toggles its state first.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Output 0 fires Trigger.
    void SetString(CString text, DWORD word, int index) override;
    // The MIDI-to-controller type passes (data 1, data 2) on as MidiText; the MIDI-to-text
    // type describes notes, controllers and pitch bends and fires.
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4,
                   int index) override;
    // The controller-to-float type takes the value of the controller its caption names.
    void MidiText(DWORD w1, DWORD w2, int index) override;
    // The mouse-event-to-trigger type fires; the others pass the event on.
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra,
                          int index) override;
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                         int zoom, int index) override;
    // Passed up through input 0 with the number the caption spells (0 when it spells none).
    void SetStringLeft(DWORD value, CString text, int index) override;

    CString m_text;
    CString m_midiText;
    float m_value = 0.0f;
    bool m_state = false;

private:
    bool Is(WORD typeId) const { return TypeId() == typeId; }
    void FireOwn(UINT stamp);
};
