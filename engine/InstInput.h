// CInstInput: an input connector, where links arrive at a component. It carries its
// owner's requests upstream to the producer behind its links (the first link, or every
// link for the few requests that visit all), hands the notifications that arrive over a
// link to its owner with its own index added, keeps its links and draws its glyph.
#pragma once
#include <windows.h>
#include "engine/Inst.h"

class CInputConnectorSymbol;

class CInstInput : public CObject {
public:
    CInstInput(CInst* owner, int offsetX, int offsetY, const CString& name);
    // Every link at the input detaches from its output and its level and is deleted.
    ~CInstInput() override;
    const char* GetClassName() const override { return "CInstInput"; }

    // Appends the link; answers the position it got.
    int AddLink(CLink* link);
    // Removes the first occurrence and renumbers the input-side numbers of the rest.
    void RemoveLink(CLink* link);
    int GetLinkCount() const { return m_links.GetSize(); }
    CLink* GetLink(int i) const { return m_links.GetAt(i); }

    // Grid position: the owner's position plus the offset, computed on every use.
    int GetX() const;
    int GetY() const;
    void DrawGlyphShadow(Gdiplus::Graphics* g, int scale, int x, int y);
    void DrawGlyph(Gdiplus::Graphics* g, float scale, float x, float y);
    double GetLinkOffsetX() const;
    double GetLinkOffsetY() const;

    // ---- Requests from the owner, upstream ----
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

    // ---- Notifications from a link, downstream to the owner ----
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

    CString m_name;
    int m_offsetX;
    int m_offsetY;
    CLinkArray m_links;            // in attach order; not owned (the level owns them)
    BYTE m_index = 0;
    CInst* m_pOwner;
    CInputConnectorSymbol* m_pSymbInput = nullptr; // the pin record; not owned

private:
    CLink* FirstLink() const { return m_links.GetAt(0); }
};
