// CInstModStart: a module's entry point for its own panel. It takes the settings that
// place and size the module's panel and boxes, redraws the module's panel on request, and
// sends the module's front-panel hit tests and view requests down its output to the
// module-view components.
#pragma once
#include "engine/Inst.h"

class CInstModStart : public CInst {
public:
    CInstModStart(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstModStart"; }

    // x, y: where the module's panel lies, in grid units; the path collects hit areas.
    void SendHitTest(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path) override;
    void SendHitTest2(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path) override;

    // The string field, which stays empty.
    CString GetString(int index) override { return m_text; }
    // Output 1 and 2 would answer the module's front-panel x and y; output 0 answers 0.
    float GetFloat(UINT stamp, int index) override;
    // Input 1 redraws the module's panel in the schematic view when the module's level or
    // the one above it is shown; input 2 asks for the module's front view.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Fires Trigger on output 0; the text is dropped.
    void SetString(CString text, DWORD word, int index) override;
    // Sets one module property by name from the value text (a decimal number in the C form; integers truncated).
    void SetNamedValue(CString name, CString value, DWORD word, int index) override;
    // Sends SetNamedValue(name, value x 270 as "%f") on output 0.
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
    void ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    void WriteXml(CStdioFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static const WORD kTypeId = 4;
    static constexpr int kSchematicRedrawInput = 1;
    static constexpr int kFrontRedrawInput = 2;

    CString m_text;
    CInstModule* m_pModule; // the parent at construction; not owned
};
