// CInstModule: a component that contains a whole module level. Seen from its parent level
// it is an ordinary component whose connectors are rebuilt from the ports inside it;
// values, events and requests that reach those connectors cross into the level and back
// out through the ports. The engine owns the top module, "root".
#pragma once
#include <windows.h>
#include "engine/Inst.h"

class CInstAllIn;
class CInstAllOut;
class CInstModStart;
class CInstModStart2;
class CInstAreaExtOut;

class CInstModule : public CInst {
public:
    CInstModule(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstModule() override;
    const char* GetClassName() const override { return "CInstModule"; }

    // ---- Operations the module appends to the component interface ----
    virtual void AddInst(CInst* inst);
    virtual void DrawSchematic(CViewBase* view, Gdiplus::Graphics* g, int zoom);
    virtual CSchematic* GetSchematic();

    // ---- The module's own operations ----
    void AddLink(CLink* link);
    void RemoveLink(CLink* link);
    bool IsNameInUse(const CString& name) const;
    // The smallest free instance id, counting 1 … 255 and then 0; 0 (with a message)
    // when all 256 are taken.
    BYTE FindFreeInstId() const;
    bool IsIdFree(BYTE id) const;
    CInst* FindInstById(BYTE id) const;
    void DeleteSelected();
    CInst* FindControl(int controlId);
    void HideLevelControls();
    void ShowLevelControls();
    void DrawPanel(CViewBase* view, float dx, float dy, Gdiplus::Graphics* g, int zoom);
    bool SendMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom);
    float GetFrontAbsX() const;
    float GetFrontAbsY() const;
    CInst* FindInstAt(int px, int py, int zoom);
    CInst* FindModuleAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    // Makes the module's connectors from the ports of its level and pairs them.
    void RebuildConnectors();

    // ---- Overrides: identity, broadcasts, persistence, drawing, hit tests ----
    bool IsModule() override { return true; }
    int GetEditKind() override { return 3; }
    int MapEditCode(int button) override;
    CString GetName() override;
    CString GetFullName() override;
    void DestroyWindowControls() override;
    void CreateWindowControls() override;
    void InitValues() override;
    CInst* FindCtrlById(int controlId) override;
    void ReservedBroadcastA() override;
    void ReservedBroadcastB() override;
    void ReservedBroadcastC(DWORD w1, DWORD w2) override;
    void ReservedBroadcastD(DWORD w1, DWORD w2) override;
    void ReservedBroadcastE(DWORD w1, DWORD w2) override;
    void RenameBroadcast() override;
    void ReservedBroadcastF() override;
    void AddToParamList(CObArray* list) override;
    void CloseWindowControls(DWORD word) override;
    void OnEditAction(int code, CViewBase* view) override {}
    void HideWindowControls() override {}
    void ShowWindowControls() override {}
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void WriteXml(CStdioFile* file, int& depth) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;
    void Draw(CViewBase* view, Gdiplus::Graphics* g, int scale) override;
    void DrawContent(Gdiplus::Graphics* g, int scale) override;
    void DrawPanelChildren(CViewBase* view, Gdiplus::Graphics* g, int zoom) override;
    void DrawFrame(HDC dc, int zoom) override;
    void DrawMoveFrame(HDC dc, int zoom, int gx, int gy) override;
    int GetLeft() override;
    int GetTop() override;
    int GetRight() override;
    int GetBottom() override;
    void DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py) override;
    void DrawListRow(Gdiplus::Graphics* g, int& px, int& py) override;
    CInst* HitTestListRow(int& px, int& py) override;
    CInst* HitTestListBounds(int& px, int& py) override;
    bool HitTestSymbol(int px, int py, int zoom) override;
    bool HitTestPanelSymbol(int px, int py, int zoom) override;
    CInst* FindPanelInstAt(int px, int py, int zoom) override;
    CInstInput* FindChildInputAt(int gx, int gy) override;
    CInstOutput* FindChildOutputAt(int gx, int gy) override;
    CInstInput* FindChildInputAt2(int gx, int gy) override;
    CInstOutput* FindChildOutputAt2(int gx, int gy) override;
    bool HitTestFront(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom) override;
    bool HitTestFront2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom) override;
    CInst* FindFrontInstAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom) override;
    CInst* FindFrontInstAt2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom) override;
    void ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4) override;

    // ---- Boundary forwarding: notifications entering at a module input ----
    void Trigger(int index) override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void SetString(CString text, DWORD word, int index) override;
    void HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index) override;
    void HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index) override;
    void SetNamedValue(CString name, CString value, DWORD word, int index) override;
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4, int index) override;
    void ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int index) override;
    void ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6,
                         int index) override;
    void _HideWindowControls(int index) override;
    void _ShowWindowControls(int index) override;
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;
    void ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int index) override;
    void SetPreset(DWORD value, CString text, int index) override;
    void SetPreset2(DWORD w1, DWORD w2, int index) override;
    void SetPreset3(DWORD word, int index) override;
    void setParameterVSTRight(DWORD w1, DWORD w2, int index) override;
    bool getParameterVSTRight(DWORD w1, DWORD w2, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom,
                         int index) override;
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;
    void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index) override;
    void DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index) override;

    // ---- Boundary forwarding: requests at a module output ----
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber, UINT stamp) override;
    int GetInt(UINT stamp, int index) override;
    CString GetString(int index) override;
    bool GetBool(int index) override;
    float GetFloat(UINT stamp, int index) override;
    void SetStringLeft(DWORD value, CString text, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    CInst* GetSourceLeft(int* pIndex, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    void GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index) override;
    float GetSampleLeft(UINT stamp, int index) override;
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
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

    // The connector of an inner port, or null when the index or the entry is missing.
    CInstOutput* InnerOutputFor(int moduleInput) const;  // output 0 of the input port
    CInstInput* InnerInputFor(int moduleOutput) const;   // input 0 of the output port

    static const int kBoxWidth = 6;

private:
    void SizeBox(int fallbackHeight);
    bool HitTestFrontRegion(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom, bool second);
    void RemoveConnectors();

public:
    // A level holds at most this many components: instance ids and counts are bytes.
    static const int kMaxLevelSize = 255;

    BYTE panelVisible = 1;
    int m_boxHeight = 4;
    CInst* m_pProps = nullptr;            // the Props component, set by the factory
    CInstAreaExtOut* m_pAreaOut = nullptr;
    CInstModStart* m_pModStart = nullptr;
    CInstModStart2* m_pPanelStart = nullptr;
    CInst* m_pDev = nullptr;
    CInst* m_pHelpInput = nullptr;        // set by the help-input component; nothing reads it
    CSchematic* m_pSchematic = nullptr;   // owned
    CArrayOf<CInstAllOut*> m_outPorts;    // entry j stands for output j; not owned
    CArrayOf<CInstAllIn*> m_inPorts;      // entry i stands for input i; not owned
    int m_box[4] = {-1, 0, kBoxWidth, 6}; // left, top, width, height, relative to (x, y)
    int m_panelSymbolRect[4] = {0, 0, -1, -1};
    // Properties that the ModStart component sets; nothing in the engine reads them.
    float m_frontBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int m_schHitBox[4] = {0, 0, 0, 0};
    BYTE m_bTestMode = 0;
};
