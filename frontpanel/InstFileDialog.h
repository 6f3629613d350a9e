// CInstFileDialog: asks the user for a file path in the platform's file dialog when input
// 0 fires; the path confirmed is its string output. The dialog is owned by the editor
// window and runs on its thread: a trigger on another thread (the host's audio or MIDI
// thread), or on that thread where nobody may wait (a host parameter, which holds the
// engine lock), is posted there, and without an editor window no dialog opens.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CWnd;

class CInstFileDialog : public CInst {
public:
    CInstFileDialog(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // A posted dialog that has not run yet is dropped.
    ~CInstFileDialog() override;
    const char* GetClassName() const override { return "CInstFileDialog"; }

    // Input 0 runs the dialog; input 1 changes nothing.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Output 0: the last path confirmed.
    CString GetString(int index) override;
    // In the schematic editor: edit kind 3; hover codes 0, 1 and 2 give actions 1, 2 and 5.
    int GetEditKind() override { return 3; }
    int MapEditCode(int button) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The modal dialog under the owner, which has counted it open (m_openDialogs); the count
    // ends with the dialog. A confirmed path becomes output 0, which fires once with a fresh
    // stamp; a cancel changes nothing.
    void RunDialog(CWnd* owner);
    // The filter the dialog offers: input 1's text, or the default when it is empty or
    // holds no description with its pattern.
    CString Filter();

    static constexpr WORD kTypeId = 228;
    static constexpr int kTriggerInput = 0;
    static constexpr int kFilterInput = 1;
    static constexpr const char* kDefaultFilter = "All files (*.*)|*.*||";
    static constexpr const char* kInitialFileName = "filename";
    static constexpr const char* kTitle = "Output File";

    CString m_path; // the last path confirmed
};
