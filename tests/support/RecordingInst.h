// CRecordingInst: a probe component for tests. It records every travelling operation
// that reaches it, with its arguments and the connector index, and answers requests with
// values the test sets. Its connectors come from the type record it is made with.
#pragma once
#include <string>
#include <vector>
#include "engine/Inst.h"

// Gives tests a component whose side of each conversation is fully in their hands. A test sets the
// public answer fields, lets the network run, then reads m_calls or Last() to see which operations
// arrived and in what order. The overrides feed the log as text, with the Arg overloads turning
// values into strings and Record taking the finished pieces. Log and answers are independent
// state, so one can be reset without the other. CInst's constructors are inherited, so a probe is
// created with the same arguments as a plain CInst.
class CRecordingInst : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CRecordingInst"; }

    // One line per call: "Name(arg,arg,...) @index", without " @index" for the operations
    // that carry none.
    std::vector<std::string> m_calls;
    // The text of one argument as the calls record it.
    static std::string Arg(DWORD v);
    // DWORD, int and UINT are three distinct types to overload resolution even where they have the
    // same size. With one of them gone, a call with that type would be ambiguous among the
    // remaining arithmetic overloads. A bool, BYTE or short promotes to int and lands here.
    static std::string Arg(int v);
    static std::string Arg(UINT v);
    static std::string Arg(float v);
    // A string literal does not come here: its conversion to const void* is a standard one and
    // beats the user-defined conversion to CString. Text has to be a CString already to be
    // recorded as text.
    static std::string Arg(const CString& v);
    // Takes object pointers of every type, since they convert implicitly to const void*.
    static std::string Arg(const void* p);
    static std::string Arg(POINT p);
    // Empties the log only. The answers and m_blockComputations keep their values, so a test can
    // clear between two steps without setting up the probe again.
    void Clear() { m_calls.clear(); }
    // The check matters because back() on an empty vector is undefined; an empty string therefore
    // means that no call has been recorded since the last Clear().
    std::string Last() const { return m_calls.empty() ? std::string() : m_calls.back(); }

    // Answers.
    int m_intAnswer = 0;
    CString m_stringAnswer;
    bool m_boolAnswer = false;
    float m_floatAnswer = 0.0f;
    // Starts at -1, unlike the zeros of the other numeric answers, so a test that counts on 0 has
    // to set it.
    short m_speedAnswer = -1;
    // A plain pointer, and this class declares no destructor, so destroying the probe does not
    // delete the object.
    CInst* m_sourceAnswer = nullptr;
    // Carries no type, and nothing checks the use: it must be read back as the same type that it
    // was stored from.
    void* m_pointerAnswer = nullptr;
    DWORD m_codeAnswer = 0;
    DWORD m_dataAnswer = 0;
    float m_area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // GetMonoBlockLeft writes base + k * step into element k.
    float m_blockBase = 0.0f;
    // With base 1 and step 0.5 a block of four elements is 1, 1.5, 2, 2.5. A step of 0 gives a
    // constant block.
    float m_blockStep = 0.0f;
    // Not reset by Clear(): a test that counts over one stretch sets it to 0 itself or compares
    // the values before and after.
    int m_blockComputations = 0;

    // The override on each operation makes the compiler reject a signature that no longer matches
    // CInst. A virtual operation newly added to CInst gives no such error, and goes unrecorded
    // until it gets an override here.
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber, UINT stamp) override;
    // This operation and the next two have no index parameter, so their log lines end at the
    // closing bracket.
    void AudioLeft(DWORD word) override;
    void MidiRight(DWORD word) override;
    void Midi2Right(DWORD word) override;
    int GetInt(UINT stamp, int index) override;
    CString GetString(int index) override;
    bool GetBool(int index) override;
    float GetFloat(UINT stamp, int index) override;
    void Trigger(int index) override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void SetFloat(DWORD w1, DWORD w2, int index) override;
    void SetString(CString text, DWORD word, int index) override;
    void HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index) override;
    void HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index) override;
    void SetNamedValue(CString name, CString value, DWORD word, int index) override;
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4, int index) override;
    void MidiText(DWORD w1, DWORD w2, int index) override;
    void ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int index) override;
    void ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6, int index) override;
    void _HideWindowControls(int index) override;
    void _ShowWindowControls(int index) override;
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;
    void ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int index) override;
    void SetStringLeft(DWORD value, CString text, int index) override;
    void SetPreset(DWORD value, CString text, int index) override;
    void SetPreset2(DWORD w1, DWORD w2, int index) override;
    void SetPreset3(DWORD word, int index) override;
    void setParameterVSTRight(DWORD w1, DWORD w2, int index) override;
    bool getParameterVSTRight(DWORD w1, DWORD w2, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    // Two different indices meet here: index is passed by value, while pIndex lets the call hand
    // back a second result beside the returned pointer.
    CInst* GetSourceLeft(int* pIndex, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    void GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp, int index) override;
    void GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index) override;
    float GetSampleLeft(UINT stamp, int index) override;
    void BuildCode2Right(CDynCode* unit, int index) override;
    void GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom, int index) override;
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom, int index) override;
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
    void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index) override;
    Gdiplus::Font* GetFontLeft(UINT stamp, int zoom, int index) override;
    Gdiplus::StringFormat* GetStringFormatLeft(UINT stamp, int index) override;
    void DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index) override;
    Gdiplus::Pen* GetPenLeft(UINT stamp, int zoom, int index) override;
    void RedrawArea2Left(int index) override;
    void SetDynDataStartLeft(UINT stamp, int dataStart, int index) override;
    void GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
    void GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
    void PrepareEbpsLeft(UINT stamp, int* pNextSlot, int index) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
    int GetEbpOutLeft(int index) override;
    void InitDataLeft(CDynCode* unit, int index) override;
    int GetNPointsLeft(UINT stamp, int index) override;
    void Trigger2Right(DWORD w1, DWORD w2, int index) override;
    bool IsDynCompiledRight(int index) override;
    bool GetFileContentRight(CString text, DWORD word, int index) override;
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index) override;
    CPlaneBitmap* GetBitmapLeft(int index) override;
    CBytePlane* GetArgbLeft(int index) override;

protected:
    // Arguments must be strings by now, hence the Arg calls come first. The name "SetPreset3" with
    // the one text "7" and index 2 makes the line "SetPreset3(7) @2".
    void Record(const char* name, std::initializer_list<std::string> args, int index);
};
