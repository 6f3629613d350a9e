// CLink: a link from an output connector to an input connector of one module level.
// It carries every request from its input end to its output end and every notification
// the other way, reads and writes its archive record, writes its text-form element and
// draws itself on the schematic view.
#pragma once
#include <windows.h>
#include "engine/Inst.h"

class CLink : public CObject {
public:
    explicit CLink(CInstModule* owner);
    const char* GetClassName() const override { return "CLink"; }

    // Leaves the present output's list, then joins the new one (when not null); the
    // output-side number becomes the position it got.
    void SetOutput(CInstOutput* output);
    void SetInput(CInstInput* input);
    // Called by a dying input (output): the link leaves the other end's list and its
    // level and deletes itself. The dying connector's own list is left alone.
    void DetachFromOutputEnd(CInstInput* dyingInput);
    void DetachFromInputEnd(CInstOutput* dyingOutput);

    // Grid positions of the ends; 5 without an output end, 6 without an input end.
    int GetStartX() const;
    int GetStartY() const;
    int GetEndX() const;
    int GetEndY() const;

    // Reads the record and attaches the link; a missing end leaves it attached to neither.
    void LoadBin(CArchive& ar);
    void SaveBin(CArchive& ar);
    void WriteXml(CStdioFile* file, int& depth);
    void WriteXmlPanel(CFile* file, int& depth);
    CString WriteXmlText(int& depth);
    void Draw(Gdiplus::Graphics* g, int zoom);

    // ---- Requests, from the input end to the output end ----
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, UINT stamp);
    void AudioLeft(DWORD word);
    int GetInt(UINT stamp);
    CString GetString();
    bool GetBool();
    float GetFloat(UINT stamp);
    void SetStringLeft(DWORD value, CString text);
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData);
    void GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData);
    CInst* GetSourceLeft(int* pIndex);
    short GetSpeedLeft(UINT stamp);
    float GetValueLeft(CDynCode* unit, UINT stamp);
    void GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp);
    void GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp);
    float GetSampleLeft(UINT stamp);
    void RedrawAreaLeft(Gdiplus::Region* region);
    void RedrawArea2Left();
    Gdiplus::Font* GetFontLeft(UINT stamp, int zoom);
    Gdiplus::StringFormat* GetStringFormatLeft(UINT stamp);
    Gdiplus::Pen* GetPenLeft(UINT stamp, int zoom);
    void SetDynDataStartLeft(UINT stamp, int dataStart);
    void GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition);
    void GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition);
    void PrepareEbpsLeft(UINT stamp, int* pNextSlot);
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition);
    int GetEbpOutLeft();
    void InitDataLeft(CDynCode* unit);
    int GetNPointsLeft(UINT stamp);
    CPlaneBitmap* GetBitmapLeft();
    CBytePlane* GetArgbLeft();

    // ---- Notifications, from the output end to the input end ----
    void MidiRight(DWORD word);
    void Midi2Right(DWORD word);
    void Trigger();
    void TriggerId(CInst* sender, UINT stamp);
    void Trigger2Right(DWORD w1, DWORD w2);
    void SetFloat(DWORD w1, DWORD w2);
    void SetString(CString text, DWORD word);
    void SetNamedValue(CString name, CString value, DWORD word);
    void HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path);
    void HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path);
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4);
    void MidiText(DWORD w1, DWORD w2);
    void ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5);
    void ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6);
    void _HideWindowControls();
    void _ShowWindowControls();
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra);
    void ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4);
    void SetPreset(DWORD value, CString text);
    void SetPreset2(DWORD w1, DWORD w2);
    void SetPreset3(DWORD word);
    void BuildCodeRight(CDynCode* unit);
    void BuildCode2Right(CDynCode* unit);
    void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale);
    void DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom);
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom);
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom);
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom);
    bool IsDynCompiledRight();
    bool GetFileContentRight(CString text, DWORD word);
    void setParameterVSTRight(DWORD w1, DWORD w2);
    bool getParameterVSTRight(DWORD w1, DWORD w2);

    BYTE m_outNumber = 0;      // output-side number (record index, or list position)
    BYTE m_inNumber = 0;       // input-side number
    CInstModule* m_pOwner;     // the module whose level holds the link
    CInstInput* m_pInstInput = nullptr;
    CInstOutput* m_pInstOutput = nullptr;
};
