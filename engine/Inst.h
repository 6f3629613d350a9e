// CInst: the base class of every component of a schematic. It holds what every component
// has (ids, names, positions, parent, type record, connectors) and carries the whole
// virtual interface through which components pass values, events and requests, build
// code, draw, edit and persist. Every default is neutral: a request answers 0, false,
// 0.0, the empty string, null, -1 or speed -1; a notification is ignored.
//
// Argument conventions: `index` is the receiving connector's index (0 to 255) and comes
// last, except in GetMonoBlockLeft and the MIDI notifications; a DWORD is a 32-bit word
// whose meaning belongs to the classes that send and receive it; stamps are pass stamps.
#pragma once
#include <windows.h>
#include <atomic>
#include "platform/Arrays.h"
#include "platform/Object.h"
#include "platform/String.h"

class CArchive;
class CFile;
class CStdioFile;
class CXmlSink;
class CInst;
class CInstInput;
class CInstOutput;
class CInstModule;
class CLink;
class CSchematic;
class CSynth;
class CDynCode;
class CSymbol;
class CViewBase;
class CBytePlane;
class CPlaneBitmap;

namespace Gdiplus {
class Graphics;
class GraphicsPath;
class Region;
class Pen;
class Font;
class StringFormat;
}

using CInstArray = CArrayOf<CInst*>;
using CInstInputArray = CArrayOf<CInstInput*>;
using CInstOutputArray = CArrayOf<CInstOutput*>;
using CLinkArray = CArrayOf<CLink*>;

// Components alive in the process: every construction adds one and every destruction
// takes one away, so a count that comes back to where it was shows that a load, or a
// load cut short, freed everything it made.
extern std::atomic<int> LiveComponentCount;

class CInst : public CObject {
public:
    // The low byte of x, y, front x and front y is stored. A type record always comes with
    // a parent; only the root module is made without both.
    CInst(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInst() override;
    const char* GetClassName() const override { return "CInst"; }

    // Stores the tag in the component and in every output connector, in index order.
    void SetOwnerTag(void* tag);
    void SetFrontPos(BYTE x, BYTE y);

    // The generic component record that most classes share: u16 type id, u16 version 1,
    // u8 x, u8 y, u8 instance id, the caption; class data follows. The reader starts after
    // the type id (the level reader has consumed it) and skips the version.
    void LoadGenericRecord(CArchive& ar);
    void SaveGenericRecord(CArchive& ar, WORD typeId);

    // ---- The component interface, in declaration order ----
    virtual void Serialize(CArchive& ar);
    virtual void DestroyWindowControls();
    virtual void CreateWindowControls();
    virtual void DrawPanelGraphic(Gdiplus::Graphics* g, int scale);
    virtual void DrawPanelGraphicScaled(Gdiplus::Graphics* g, int scale, double sx, double sy);
    virtual void DrawPanelGraphic3(Gdiplus::Graphics* g, int scale, double sx, double sy);
    virtual void Draw(CViewBase* view, Gdiplus::Graphics* g, int scale);
    virtual void OnPanelGraphicDrawn(Gdiplus::Graphics* g, int scale);
    virtual void OnPanelGraphicDrawnScaled(Gdiplus::Graphics* g, int scale);
    virtual void OnPanelGraphicDrawn3(Gdiplus::Graphics* g, int scale);
    virtual void DrawShadow(Gdiplus::Graphics* g, int scale);
    virtual void DrawSymbol(Gdiplus::Graphics* g, int scale, int zoom, int ox, int oy);
    // The output's index stands fifth here, followed by the link's output-side number.
    virtual void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber,
                                  UINT stamp);
    virtual void AudioLeft(DWORD word);
    virtual void Audio2Left(DWORD word);
    // The MIDI notifications carry no input index.
    virtual void MidiRight(DWORD word);
    virtual void Midi2Right(DWORD word);
    virtual bool ToggleSelected();
    virtual bool HitTestPanelSymbol(int px, int py, int zoom);
    virtual bool HitTestPanelGraphic(int px, int py, int zoom);
    virtual bool HitTestSymbol(int px, int py, int zoom);
    virtual bool HitTestPanelBody(int px, int py, int zoom);
    virtual void DrawSelectionFrame(Gdiplus::Graphics* g, int scale);
    virtual void DrawMoveFrame(HDC dc, int zoom, int gx, int gy);
    virtual void DrawFrame(HDC dc, int zoom);
    virtual CInstInput* GetInput(int index);
    virtual CInstOutput* GetOutput(int index);
    virtual CInstInput* FindInputAt(int gx, int gy);
    virtual CInstOutput* FindOutputAt(int gx, int gy);
    virtual CInstInput* FindChildInputAt2(int gx, int gy);
    virtual CInstOutput* FindChildOutputAt2(int gx, int gy);
    virtual CInstInput* FindChildInputAt(int gx, int gy);
    virtual CInstOutput* FindChildOutputAt(int gx, int gy);
    virtual void DrawContent(Gdiplus::Graphics* g, int scale);
    virtual void OnSymbolDrawn(Gdiplus::Graphics* g, int scale, int zoom, int ox, int oy);
    virtual int GetLeft();
    virtual int GetTop();
    virtual int GetRight();
    virtual int GetBottom();
    virtual void DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py);
    virtual void ShowMessage(DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5);
    virtual void UpdateCursor(CViewBase* window, DWORD word, int px, int py, int zoom);
    // The editor calls it after moving a component: view, tool mode, pointer pixels, zoom.
    virtual void MoveWindowControls(CViewBase* view, int toolMode, int px, int py, int zoom);
    virtual void HitTestPanelHook(CViewBase* window, int px, int py, int zoom);
    virtual double GetFrontX();
    virtual double GetFrontY();
    virtual double GetFrontWidth();
    virtual double GetFrontHeight();
    virtual int GetInt(UINT stamp, int index);
    virtual CString GetString(int index);
    virtual bool GetBool(int index);
    virtual float GetFloat(UINT stamp, int index);
    virtual double GetVoiceFreq(int voice);
    virtual void Trigger(int index);
    // The most overridden operation: input `index` has a new value or event from `sender`
    // in the pass with that stamp.
    virtual void TriggerId(CInst* sender, UINT stamp, int index);
    virtual void SetFloat(DWORD w1, DWORD w2, int index);
    virtual void SetString(CString text, DWORD word, int index);
    // x, y: where the panel lies (grid units); zoom; the view's mode name; the path that
    // collects hit areas.
    virtual void HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path,
                              int index);
    virtual void HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path,
                               int index);
    virtual void SetNamedValue(CString name, CString value, DWORD word, int index);
    virtual void SetNamedValue2(CString name, float value, DWORD word, int index);
    virtual void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4,
                           int index);
    virtual void MidiText(DWORD w1, DWORD w2, int index);
    virtual void ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5,
                                int index);
    virtual void ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5,
                                 DWORD w6, int index);
    virtual void _HideWindowControls(int index);
    virtual void _ShowWindowControls(int index);
    virtual CInst* FindCtrlById(int controlId);
    virtual void WriteXmlPanel(CFile* file, int& depth);
    virtual void WriteXml(CStdioFile* file, int& depth);
    // The element in the sink's variant, for a component that writes all three variants
    // alike: WriteXml, WriteXmlPanel and WriteXmlText go through it unless overridden. By
    // default a placeholder in the two file variants and nothing in the string variant.
    virtual void WriteXmlTo(const CXmlSink& sink, int& depth);
    virtual int GetKindCode();
    virtual void RemoveDynCode(CDynCode* unit);
    virtual int GetFuncPassIndex(DWORD w1, DWORD w2, DWORD w3);
    virtual CString GetFullName();
    virtual CString GetName();
    virtual void ReservedBroadcastA();
    virtual void ReservedBroadcastB();
    virtual void RenderHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4);
    virtual CString GetInputName(int index);
    virtual void OnEditorIdle();
    virtual void OnCtrlChange(CViewBase* view);
    virtual void OnEditChange();
    virtual void OnComboChange();
    virtual bool IsInputPort();
    virtual bool IsOutputPort();
    virtual void SetOutIndex(int index);
    virtual void SetInIndex(int index);
    virtual void HideWindowControls();
    virtual void ShowWindowControls();
    virtual void DrawListRow(Gdiplus::Graphics* g, int& px, int& py);
    virtual CInst* HitTestListRow(int& px, int& py);
    virtual CInst* HitTestListBounds(int& px, int& py);
    virtual CInst* FindPanelInstAt(int px, int py, int zoom);
    virtual int GetEditKind();
    virtual int MapEditCode(int button);
    virtual void OnEditAction(int code, CViewBase* view);
    virtual void ReservedBroadcastC(DWORD w1, DWORD w2);
    virtual void ReservedBroadcastD(DWORD w1, DWORD w2);
    virtual void ReservedBroadcastE(DWORD w1, DWORD w2);
    virtual void OnMoved();
    virtual bool IsModule();
    // The after-load pass: read the inputs, send the first outputs.
    virtual void InitValues();
    virtual CString WriteXmlText(int& depth);
    virtual void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra,
                                  int index);
    virtual void RenameBroadcast();
    virtual bool HitTestFront(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    virtual bool HitTestFront2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    virtual CInst* FindFrontInstAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    virtual CInst* FindFrontInstAt2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    virtual void DrawPanelChildren(CViewBase* view, Gdiplus::Graphics* g, int zoom);
    virtual void ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int index);
    virtual void ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4);
    virtual void LoadBin(CArchive& ar);
    virtual void SaveBin(CArchive& ar);
    virtual void SetStringLeft(DWORD value, CString text, int index);
    virtual void SetPreset(DWORD value, CString text, int index);
    virtual void SetPreset2(DWORD w1, DWORD w2, int index);
    virtual void SetPreset3(DWORD word, int index);
    virtual void setParameterVSTRight(DWORD w1, DWORD w2, int index);
    virtual bool getParameterVSTRight(DWORD w1, DWORD w2, int index);
    // A new code unit travels downstream.
    virtual void BuildCodeRight(CDynCode* unit, int index);
    // The producer's closure for the unit: routine address and data-block address.
    virtual void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index);
    // A unit this component registered with is being released.
    virtual void ReleaseDynCode(CDynCode* unit);
    virtual CInst* GetSourceLeft(int* pIndex, int index);
    // -1 no stream, 0 per voice, 2 per sample.
    virtual short GetSpeedLeft(UINT stamp, int index);
    virtual float GetValueLeft(CDynCode* unit, UINT stamp, int index);
    virtual void InitMMX(DWORD w1, DWORD w2);
    virtual void GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp, int index);
    virtual void GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index);
    virtual float GetSampleLeft(UINT stamp, int index);
    virtual void ReservedBroadcastF();
    virtual void BuildCode2Right(CDynCode* unit, int index);
    virtual void GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int index);
    virtual void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                 int zoom, int index);
    // code: 0 down, 1 up, 2 end of a captured drag, 3 hover, 4 move; pt in view pixels;
    // gx, gy in grid units of the chain.
    virtual bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                 int zoom, int index);
    virtual void RedrawAreaLeft(Gdiplus::Region* region, int index);
    virtual void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index);
    virtual Gdiplus::Font* GetFontLeft(UINT stamp, int zoom, int index);
    virtual Gdiplus::StringFormat* GetStringFormatLeft(UINT stamp, int index);
    virtual void QueuedUpdate();
    virtual void DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index);
    virtual Gdiplus::Pen* GetPenLeft(UINT stamp, int zoom, int index);
    virtual void RedrawArea2Left(int index);
    virtual void AddToParamList(CObArray* list);
    virtual void SetDynDataStartLeft(UINT stamp, int dataStart, int index);
    virtual void GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index);
    virtual void GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int index);
    virtual void PrepareEbpsLeft(UINT stamp, int* pNextSlot, int index);
    virtual void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index);
    virtual int GetEbpOutLeft(int index);
    virtual void InitDataLeft(CDynCode* unit, int index);
    virtual int GetNPointsLeft(UINT stamp, int index);
    virtual void CaptureSample(UINT sampleStamp);
    virtual void Trigger2Right(DWORD w1, DWORD w2, int index);
    virtual bool IsDynCompiledRight(int index);
    virtual bool GetFileContentRight(CString text, DWORD word, int index);
    virtual void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index);
    virtual void* GetObjectLeft(DWORD word, int index);
    virtual void CloseWindowControls(DWORD word);
    virtual CPlaneBitmap* GetBitmapLeft(int index);
    virtual CBytePlane* GetArgbLeft(int index);
    virtual void ReleaseResources();

    // ---- What the synth asks of the components it keeps in its own fields and lists;
    // each default is neutral, the component that fills the role overrides it ----
    // The MIDI target: one host note or controller message to send on.
    virtual void SendMidi(int /*status*/, int /*channel*/, int /*data1*/, int /*data2*/) {}
    // An audio output: the closure of the stream that feeds it in the unit; the caller's
    // {0, 0} stays when the component has none.
    virtual void GetInputPointers(CDynCode* /*unit*/, DWORD* /*pCode*/, DWORD* /*pData*/) {}
    // An audio-input channel list member: the host's block, from the stamp of its first tick.
    virtual void FillBuffer(int /*count*/, const float* /*samples*/, UINT /*stamp*/) {}
    // A preset control: the value a stored state gives it.
    virtual void SetPresetValue(float /*value*/) {}

    // ---- What the engine core asks of the component classes above it ----
    // A view that is going away tells the component that holds its mouse capture.
    virtual void ForgetView(CViewBase* /*view*/) {}
    // A module deleting its level tells each of its components not to touch it any more.
    virtual void ForgetModule() {}
    // A module's ModStart: sends the module's front-panel hit tests down its chain; x, y:
    // where the module's panel lies, in grid units; the path collects hit areas.
    virtual void SendHitTest(float /*x*/, float /*y*/, int /*zoom*/, CString /*viewName*/,
                             Gdiplus::GraphicsPath* /*path*/) {}
    virtual void SendHitTest2(float /*x*/, float /*y*/, int /*zoom*/, CString /*viewName*/,
                              Gdiplus::GraphicsPath* /*path*/) {}
    // A module's ModStart2: the area of the module's panel; the values stay when it has none.
    virtual void GetArea(float* /*x*/, float* /*y*/, float* /*w*/, float* /*h*/) {}
    // Sends a mouse event down the front-panel chain that the component starts (a module:
    // its ModStart2's); false when nothing took it.
    virtual bool SendMouseEvent(CViewBase* /*view*/, int /*code*/, POINT /*pt*/, float /*gx*/, float /*gy*/,
                                Gdiplus::Graphics* /*g*/, int /*zoom*/)
    {
        return false;
    }

    // ---- Fields ----
    BYTE m_bPanelDrag = 0;     // a drag of the front-panel graphic is under way
    BYTE m_bPanelHook = 0;     // the component handles its own front-panel cursor
    int m_grabX = 0;           // grab point inside the panel graphic, grid units
    int m_grabY = 0;
    BYTE instId = 0;           // unique within the parent's level
    BYTE m_bIsModule = 0;
    BYTE nameVisible = 0;      // modules only
    BYTE isRoot = 0;
    BYTE m_bExpanded = 0;      // tree-list row expanded (modules)
    int controlId = -1;        // window control of an edit component; -1 none
    BYTE m_bSelected = 0;
    CSymbol* m_pPanelGraphic = nullptr; // not owned
    BYTE m_frontX = 0;         // front-panel position, grid units
    BYTE m_frontY = 0;
    int m_frontWidth = 0;
    int m_frontHeight = 0;
    CInstModule* m_pParent = nullptr;   // null for the root
    void* m_ownerTag = nullptr;
    CSymbol* m_pSymbol = nullptr;       // type record; may be null; not owned
    CInstInputArray m_inputs;           // entry i is input i; owned
    CInstOutputArray m_outputs;         // entry j is output j; owned
    BYTE m_x = 0;              // grid position in the schematic view
    BYTE m_y = 0;
    BYTE m_reserved1 = 0;      // read and written only by the module record
    BYTE m_reserved2 = 0;
    CString m_name;
    CString m_caption;
    CSynth* m_pSynth = nullptr;         // not owned
    // Modal dialogs now open on the component, or taken from the editor's list to open; the
    // editor deletes none while one is open. Read on other threads (a trigger from the host).
    std::atomic<int> m_openDialogs{0};

protected:
    // The front box test of the panel finders, edges included.
    bool HitTestFrontBox(int px, int py, int zoom) const;
    // Deletes the connectors, and their links with them, and empties both lists.
    void DeleteConnectors();

private:
    void NameInParent(CSymbol* symbol, CInstModule* parent);
    CSymbol* FindPanelGraphicRecord() const;
};
