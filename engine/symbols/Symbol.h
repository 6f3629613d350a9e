// The record of one component type: its identity, its input and output pins, the shapes
// of its box in the schematic view, its named areas, its extent and caption position, and
// a counter of the instances made from it. Registration builds records; afterwards they
// are read only, except for the counter.
#pragma once
#include "platform/Arrays.h"
#include "platform/GdiPlus.h"
#include "platform/String.h"

class CFloat4;
class CInst;
class CInputConnectorSymbol;
class CInstInput;
class CInstOutput;
class COutputConnectorSymbol;
class CSymbolArea;
class CSymbolShape;
class CSymbolText;

class CSymbol : public CObject {
public:
    CSymbol();
    CSymbol(const CSymbol&) = delete;
    CSymbol& operator=(const CSymbol&) = delete;
    ~CSymbol() override; // deletes shapes, pins, areas and the caption label
    const char* GetClassName() const override { return "CSymbol"; }

    // Builders, called in drawing order. Coordinates are grid units relative to the
    // component's position; colours are CFloat4 A, R, G, B.
    // A pin whose connector name is not registered is reported and left out.
    void AddInput(const CString& connectorName, float x, float y);
    void AddOutput(const CString& connectorName, float x, float y);
    void AddText(const CString& text, const CString& fontName, float size, const CFloat4& rect,
                 const CFloat4& background, const CFloat4& textColor);
    void AddFilledEllipse(float x, float y, float diameter, const CFloat4& color, BYTE flag);
    void AddRoundRect(float x, float y, float width, float height, const CFloat4& color);
    void AddLine(float x, float y, float dx, float dy, const CFloat4& color, float penWidth);
    void AddFilledRect(float x, float y, float width, float height, const CFloat4& color, BYTE flag);
    // An area named "editArea", its numbers truncated to whole grid units.
    void AddArea(float x, float y, float width, float height);
    void SetExtent(float x, float y, float width, float height);

    // The first area with exactly this name, or null.
    CSymbolArea* FindArea(const CString& name) const;

    // Make the owner's connectors from the pin lists: connector i comes from pin i. They are
    // defined with the connector classes.
    void CreateInputs(CInst* owner, CArrayOf<CInstInput*>& connectors, int gx, int gy) const;
    void CreateOutputs(CInst* owner, CArrayOf<CInstOutput*>& connectors, int gx, int gy) const;

    // Whether a point, in pixels relative to the component's origin, lies in the extent or
    // in the panel box at scale pixels per grid unit; the edges are inside.
    bool HitTest(int px, int py, int scale) const;
    bool HitTestPanelBox(int px, int py, int scale) const;

    // Union of the shapes' integer bounds in grid units: 1000, 1000, -1000 and -1000
    // without shapes that report one.
    int GetShapesLeft() const;
    int GetShapesTop() const;
    int GetShapesRight() const;
    int GetShapesBottom() const;

    // Drawing at scale pixels per grid unit, at the component's grid position (gx, gy).
    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& caption, DWORD unused1 = 0,
              DWORD unused2 = 0);
    void DrawSelected(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& caption);
    void DrawSelectionFrame(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    void DrawPanelShapes(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& label,
                         DWORD unused1 = 0, DWORD unused2 = 0);
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    // At the pixel origin (px, py).
    void DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD unused, int px, int py);
    void DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t);
    // A component's caption at the caption position: black in a font of 1.2 grid units on a
    // box of the background colour; a caption wider than the extent overhangs it equally on
    // both sides. MeasureCaption gives that box in pixels.
    void DrawCaption(Gdiplus::Graphics* graphics, const Gdiplus::Color& background, int scale, int gx, int gy,
                     const CString& caption) const;
    Gdiplus::RectF MeasureCaption(Gdiplus::Graphics* graphics, int scale, int gx, int gy,
                                  const CString& caption) const;
    // The extent's outline with a GDI pen, drawn and erased while a component is dragged.
    void DrawOutlineGdi(HDC dc, int scale, int gx, int gy);

    CSymbolText* m_pCaptionLabel = nullptr; // owned; no registration attaches one
    CObArray m_shapes;                      // CSymbolShape*, owned, drawn in order
    CObArray m_inputs;                      // CInputConnectorSymbol*, owned; index = connector index
    CObArray m_outputs;                     // COutputConnectorSymbol*, owned; index = connector index
    int m_titleX = 0;                       // title box in grid units; nothing sets it
    int m_titleY = 0;
    int m_titleWidth = 0;
    int m_titleHeight = 0;
    BYTE m_bShowTitle = 0;
    CObArray m_areas; // CSymbolArea*, owned
    DWORD m_instanceCount = 1;
    DWORD m_dwWord = 0; // written by the catalogue, read by nothing
    WORD m_typeId = 0;
    WORD m_wWord = 32; // written by the catalogue, read by nothing
    CString m_key;
    CString m_label;
    CString m_category;
    CString m_section;
    double m_extentX = 0.0; // the box of hit tests and frames, relative to the position
    double m_extentY = 0.0;
    double m_extentWidth = 0.0;
    double m_extentHeight = 0.0;
    double m_captionX = 0.0; // where the component draws its caption
    double m_captionY = 0.0;
    // Read only by the panel hit test and set by nothing: a negative size never hits.
    double m_panelX = 0.0;
    double m_panelY = 0.0;
    double m_panelWidth = -1.0;
    double m_panelHeight = -1.0;

private:
    void DrawShapes(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    void DrawCaptionLabel(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& text);
    struct CaptionPlace {
        int x, y, fontSize, width;
    };
    CaptionPlace PlaceCaption(int scale, int gx, int gy) const;
    void FrameCorners(int scale, int gx, int gy, int* x0, int* y0, int* x1, int* y1) const;
};
