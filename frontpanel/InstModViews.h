// CInstModViews: a router in a module's level: it passes the module's view events on to its
// chain only when they are meant for the view that its caption names ("front", "sch").
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstModViews : public CInst {
public:
    CInstModViews(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstModViews"; }

    // Passed on when the view name equals the caption.
    void HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index) override;
    void HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path,
                       int index) override;
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;
    // Passed on when the window's view name equals the caption, or it is the toolbox's and
    // the caption names the schematic.
    void ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int index) override;
    // Passed on by a router of the front view only.
    void ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int index) override;
    // Always: SetNamedValue(name, value x 270 as "%f") down output 0.
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
    // Always: Trigger down output 0; the text is dropped.
    void SetString(CString text, DWORD word, int index) override;
    CString GetString(int index) override { return CString(); }

    void WriteXmlPanel(CFile* file, int& depth) override;
    void WriteXml(CStdioFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 19;
};
