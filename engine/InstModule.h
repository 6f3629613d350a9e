// CInstModule: a component that contains a whole module level. Seen from its parent level
// it is an ordinary component whose connectors are rebuilt from the ports inside it;
// values, events and requests that reach those connectors cross into the level and back
// out through the ports. The engine owns the top module, "root".
#pragma once
#include <windows.h>
#include "engine/ConnectorOps.h"
#include "engine/Inst.h"

class CInstAllIn;
class CInstAllOut;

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
    float GetFrontAbsX() const;
    float GetFrontAbsY() const;
    CInst* FindInstAt(int px, int py, int zoom);
    CInst* FindModuleAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    // Makes the module's connectors from the ports of its level and pairs them.
    void RebuildConnectors();
    // The module's record with its whole level (SaveBin); false, with nothing written, when
    // the level would not read back as it stands (CSchematic::CanSaveBin).
    bool WriteRecord(CArchive& ar);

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
    // The module's element; the panel variant adds the front-panel place.
    void WriteXmlTo(const CXmlSink& sink, int& depth) override;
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
    bool SendMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                        int zoom) override;

    // ---- Boundary forwarding ----
    // A notification entering at a module input goes on from output 0 of the paired input
    // port; a request at a module output is answered by input 0 of the paired output port.
    // The rows marked PASSES in the operations' table; those with a rule of their own:
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber, UINT stamp) override;
    bool GetBool(int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    CONNECTOR_DECLARE_##module(result, name, params)
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    CONNECTOR_DECLARE_##module(result, name, params)
#include "engine/ConnectorOps.def"

    // The connector of an inner port, or null when the index or the entry is missing.
    CInstOutput* InnerOutputFor(int moduleInput) const;  // output 0 of the input port
    CInstInput* InnerInputFor(int moduleOutput) const;   // input 0 of the output port

    static const int kBoxWidth = 6;

private:
    void SizeBox(int fallbackHeight);
    bool HitTestFrontRegion(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom, bool second);
    void RemoveConnectors();
    CInst* HitTestLevelRows(int& px, int& py, CInst* (CSchematic::*test)(int&, int&));

public:
    // A level holds at most this many components: instance ids and counts are bytes.
    static const int kMaxLevelSize = 255;

    BYTE panelVisible = 1;
    int m_boxHeight = 4;
    CInst* m_pProps = nullptr;            // the Props component, set by the factory
    CInst* m_pAreaOut = nullptr;          // the AreaExtOut component that gives the box's area
    CInst* m_pModStart = nullptr;         // the ModStart component: hit tests, view requests
    CInst* m_pPanelStart = nullptr;       // the ModStart2 component: panel drawing, mouse, area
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
