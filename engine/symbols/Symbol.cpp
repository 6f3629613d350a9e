/*
 * Builds the record of a component type and draws and hit-tests it for any instance. The Add
 * methods fill the owned lists in grid units, and drawing multiplies by the scale and adds the
 * instance's grid position, so one record serves components at different places. Hit tests, frames
 * and the caption width all use the extent, which SetExtent stores and which isn't derived from
 * the shapes. Captions and frames each get their pixel positions from one helper, so drawing
 * agrees with measuring and the selection frame with the GDI outline.
 */
#include "engine/symbols/Symbol.h"
#include <memory>
#include "engine/Drawing.h"
#include "engine/Registries.h"
#include "engine/Truncate.h"
#include "engine/symbols/Float4.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/SymbolArea.h"
#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolFillRect.h"
#include "engine/symbols/SymbolLine.h"
#include "engine/symbols/SymbolRoundRect.h"
#include "engine/symbols/SymbolText.h"
#include "platform/MessageBox.h"

// The selection frame: opaque red, 0.2 grid units wide.
constexpr double kSelectionPenWidth = 0.2;

CSymbol::CSymbol() = default;

CSymbol::~CSymbol()
{
    // The record owns everything in these lists, but the kinds its pins point to belong to the
    // registry and are left alone. Deleting a null caption label does nothing.
    DeleteAllObjects(m_shapes);
    DeleteAllObjects(m_inputs);
    DeleteAllObjects(m_outputs);
    DeleteAllObjects(m_areas);
    delete m_pCaptionLabel;
}

// A pin takes the kind of its registry entry and its position, not the names.
static void CopyNameRecord(const CConnectorNameSymbol& entry, CConnectorNameSymbol* pin, float x, float y)
{
    // The kind is shared by pointer, so it has to outlive the pins that draw with it.
    pin->m_pKind = entry.m_pKind;
    pin->m_pAttached = entry.m_pAttached;
    pin->m_dwSpare = entry.m_dwSpare;
    pin->m_x = x;
    pin->m_y = y;
}

// The position in m_inputs is the connector index, so a name that isn't found moves the later pins
// down: with the second of three missing, the third gets index 1. m_key should be set before pins
// are added, since the message uses it to name the type.
void CSymbol::AddInput(const CString& connectorName, float x, float y)
{
    CInputConnectorSymbol* entry = FindInputConnectorName(connectorName);
    if (!entry) {
        CString text;
        text.Format("Error trying to find input symbol %s for symbol %s", connectorName.GetString(),
                    m_key.GetString());
        AfxMessageBox(text, MB_OK);
        return;
    }
    auto pin = std::make_unique<CInputConnectorSymbol>();
    CopyNameRecord(*entry, pin.get(), x, y);
    // The pin is held by the smart pointer until this line hands it to the list, and the
    // destructor deletes it from there.
    m_inputs.Add(pin.release());
}

void CSymbol::AddOutput(const CString& connectorName, float x, float y)
{
    COutputConnectorSymbol* entry = FindOutputConnectorName(connectorName);
    if (!entry) {
        CString text;
        text.Format("Symbol %s: output symbole %s not found", m_key.GetString(), connectorName.GetString());
        AfxMessageBox(text, MB_OK);
        return;
    }
    auto pin = std::make_unique<COutputConnectorSymbol>();
    CopyNameRecord(*entry, pin.get(), x, y);
    m_outputs.Add(pin.release());
}

void CSymbol::AddText(const CString& text, const CString& fontName, float size, const CFloat4& rect,
                      const CFloat4& background, const CFloat4& textColor)
{
    auto shape = new CSymbolText;
    shape->m_text = text;
    shape->m_fontName = fontName;
    shape->m_size = size;
    // A CFloat4 is read here as x, y, width, height and below as A, R, G, B. The compiler can't
    // tell the two uses apart, so the argument order matters.
    shape->m_x = rect.m_a;
    shape->m_y = rect.m_b;
    shape->m_width = rect.m_c;
    shape->m_height = rect.m_d;
    shape->m_background = ColorFromFloat4(background);
    shape->m_textColor = ColorFromFloat4(textColor);
    m_shapes.Add(shape);
}

void CSymbol::AddFilledEllipse(float x, float y, float diameter, const CFloat4& color, BYTE flag)
{
    auto shape = new CSymbolFillEllipse;
    // The diameter serves as both width and height, which makes the shape a circle.
    shape->SetBox(x, y, diameter, diameter, ColorFromFloat4(color));
    shape->m_flag = flag;
    m_shapes.Add(shape);
}

void CSymbol::AddRoundRect(float x, float y, float width, float height, const CFloat4& color)
{
    auto shape = new CSymbolRoundRect;
    shape->m_x = x;
    shape->m_y = y;
    shape->m_width = width;
    shape->m_height = height;
    shape->m_color = ColorFromFloat4(color);
    m_shapes.Add(shape);
}

void CSymbol::AddLine(float x, float y, float dx, float dy, const CFloat4& color, float penWidth)
{
    auto shape = new CSymbolLine;
    shape->SetStroke(x, y, dx, dy, penWidth, ColorFromFloat4(color));
    m_shapes.Add(shape);
}

void CSymbol::AddFilledRect(float x, float y, float width, float height, const CFloat4& color, BYTE flag)
{
    auto shape = new CSymbolFillRect;
    shape->SetBox(x, y, width, height, ColorFromFloat4(color));
    shape->m_flag = flag;
    m_shapes.Add(shape);
}

void CSymbol::AddArea(float x, float y, float width, float height)
{
    auto area = new CSymbolArea;
    // The conversion drops the fraction toward zero: 2.9 becomes 2 and -0.5 becomes 0.
    area->m_x = int(x);
    area->m_y = int(y);
    area->m_width = int(width);
    area->m_height = int(height);
    area->m_spare = 255;
    area->m_name = "editArea";
    m_areas.Add(area);
}

void CSymbol::SetExtent(float x, float y, float width, float height)
{
    m_extentX = x;
    m_extentY = y;
    m_extentWidth = width;
    m_extentHeight = height;
}

CSymbolArea* CSymbol::FindArea(const CString& name) const
{
    // Areas made by AddArea share one name, so after several calls a search for it finds the one
    // added first.
    for (int i = 0; i < m_areas.GetSize(); ++i) {
        auto area = static_cast<CSymbolArea*>(m_areas.GetAt(i));
        if (area && area->m_name == name)
            return area;
    }
    return nullptr;
}

static bool InBox(int px, int py, int scale, double x, double y, double w, double h)
{
    const double s = scale;
    // The box is scaled up rather than the point scaled down, so no precision is lost in whole
    // pixels. At scale 10, a box at x 1 with width 2 takes px from 10 to 30, both included. A
    // negative size puts the far edge before the near one, so no point fits at a positive scale.
    return s * x <= px && px <= (x + w) * s && s * y <= py && py <= (y + h) * s;
}

bool CSymbol::HitTest(int px, int py, int scale) const
{
    return InBox(px, py, scale, m_extentX, m_extentY, m_extentWidth, m_extentHeight);
}

bool CSymbol::HitTestPanelBox(int px, int py, int scale) const
{
    return InBox(px, py, scale, m_panelX, m_panelY, m_panelWidth, m_panelHeight);
}

template <typename Bound>
static int UnionOfBounds(const CObArray& shapes, int start, bool smallest, Bound bound)
{
    // The start value is the answer for an empty list and must lie beyond real bounds, since a
    // shape replaces it only by being strictly smaller or larger. Left edges 3 and -2 starting
    // from 1000 give -2.
    int result = start;
    ForEachShape(shapes, [&](CSymbolShape* shape) {
        int value = bound(shape);
        if (smallest ? value < result : value > result)
            result = value;
    });
    return result;
}

int CSymbol::GetShapesLeft() const
{
    return UnionOfBounds(m_shapes, kNoShapeLeft, true, [](CSymbolShape* s) { return s->GetLeft(); });
}

int CSymbol::GetShapesTop() const
{
    return UnionOfBounds(m_shapes, kNoShapeTop, true, [](CSymbolShape* s) { return s->GetTop(); });
}

int CSymbol::GetShapesRight() const
{
    // Right and bottom look for the largest value, so they start from a very low number.
    return UnionOfBounds(m_shapes, kNoShapeRight, false, [](CSymbolShape* s) { return s->GetRight(); });
}

int CSymbol::GetShapesBottom() const
{
    return UnionOfBounds(m_shapes, kNoShapeBottom, false, [](CSymbolShape* s) { return s->GetBottom(); });
}

void CSymbol::DrawShapes(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    ForEachShape(m_shapes, [&](CSymbolShape* shape) { shape->Draw(graphics, scale, gx, gy); });
}

void CSymbol::DrawCaptionLabel(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& text)
{
    if (!m_pCaptionLabel)
        return;
    // The label belongs to the type and is shared by its instances, so the text must be set again
    // before each drawing.
    m_pCaptionLabel->m_text = text;
    m_pCaptionLabel->Draw(graphics, scale, gx, gy);
}

CSymbol::CaptionPlace CSymbol::PlaceCaption(int scale, int gx, int gy) const
{
    // The grid position and the offset are added and scaled before the fraction is dropped, which
    // keeps the caption within a pixel of its place. At scale 8, gx 4 and an offset of 0.2 give
    // 4.2 * 8 = 33.6, so x is 33, and the font size is 9.6 cut to 9.
    return {TruncToInt((gx + m_captionX) * scale), TruncToInt((gy + m_captionY) * scale), TruncToInt(1.2 * scale),
            TruncToInt(m_extentWidth * scale)};
}

void CSymbol::DrawCaption(Gdiplus::Graphics* graphics, const Gdiplus::Color& background, int scale, int gx, int gy,
                          const CString& caption) const
{
    const CaptionPlace at = PlaceCaption(scale, gx, gy);
    DrawTextBoxHalf(graphics, background, caption, at.x, at.y, at.fontSize, at.width);
}

Gdiplus::RectF CSymbol::MeasureCaption(Gdiplus::Graphics* graphics, int scale, int gx, int gy,
                                       const CString& caption) const
{
    const CaptionPlace at = PlaceCaption(scale, gx, gy);
    return MeasureTextBoxHalf(graphics, caption, at.x, at.y, at.fontSize, at.width);
}

void CSymbol::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& caption, DWORD, DWORD)
{
    // Order decides what stays visible: the shapes, then the label, then the white title box over
    // both. The box is filled whatever m_bShowTitle says, but with its default size of 0 it paints
    // nothing.
    DrawShapes(graphics, scale, gx, gy);
    DrawCaptionLabel(graphics, scale, gx, gy, caption);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    graphics->FillRectangle(&white, (m_titleX + gx) * scale, (m_titleY + gy) * scale - 1, m_titleWidth * scale,
                            m_titleHeight * scale);
}

void CSymbol::DrawSelected(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString&)
{
    DrawShapes(graphics, scale, gx, gy);
    // Unlike in Draw, the title box depends on the flag, and the caption label isn't drawn. The
    // frame comes last so that nothing covers it.
    if (m_bShowTitle) {
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        graphics->FillRectangle(&white, (m_titleX + gx) * scale, (m_titleY + gy) * scale,
                                m_titleWidth * scale - 1, m_titleHeight * scale - 1);
    }
    DrawSelectionFrame(graphics, scale, gx, gy);
}

void CSymbol::FrameCorners(int scale, int gx, int gy, int* x0, int* y0, int* x1, int* y1) const
{
    // The far corner is computed from the sum of position and size, not from the near corner's
    // rounded pixel, so rounding doesn't add up. At scale 10 and gx 0, an extent at 0.25 with
    // width 1.25 gives x0 = 2 and x1 = 15, where adding the rounded width would give 14.
    const double s = scale;
    *x0 = int(s * m_extentX + double(scale * gx));
    *y0 = int(s * m_extentY + double(scale * gy));
    *x1 = int((m_extentX + m_extentWidth) * s + double(scale * gx));
    *y1 = int((m_extentY + m_extentHeight) * s + double(scale * gy));
}

void CSymbol::DrawSelectionFrame(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    int x0, y0, x1, y1;
    FrameCorners(scale, gx, gy, &x0, &y0, &x1, &y1);
    // The pen grows with the zoom: at scale 10 it is 2 pixels wide.
    Gdiplus::Pen red(Gdiplus::Color(255, 255, 0, 0), float(kSelectionPenWidth * scale));
    // The four sides are separate lines without joins, so the round caps fill the corners.
    red.SetStartCap(Gdiplus::LineCapRound);
    red.SetEndCap(Gdiplus::LineCapRound);
    graphics->DrawLine(&red, x0, y0, x1, y0);
    graphics->DrawLine(&red, x1, y0, x1, y1);
    graphics->DrawLine(&red, x1, y1, x0, y1);
    graphics->DrawLine(&red, x0, y1, x0, y0);
}

void CSymbol::DrawPanelShapes(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& label, DWORD,
                              DWORD)
{
    // Draws what Draw does, but without the white title box.
    DrawShapes(graphics, scale, gx, gy);
    DrawCaptionLabel(graphics, scale, gx, gy, label);
}

void CSymbol::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    ForEachShape(m_shapes, [&](CSymbolShape* shape) { shape->DrawShadow(graphics, scale, gx, gy); });
}

void CSymbol::DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD unused, int px, int py)
{
    // The origin is already in pixels, so it must not be multiplied by the scale; the scale only
    // sizes the shapes.
    ForEachShape(m_shapes, [&](CSymbolShape* shape) { shape->DrawAt(graphics, scale, unused, px, py); });
}

void CSymbol::DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    ForEachShape(m_shapes, [&](CSymbolShape* shape) { shape->DrawBlend(graphics, scale, gx, gy, t); });
}

void CSymbol::DrawOutlineGdi(HDC dc, int scale, int gx, int gy)
{
    int x0, y0, x1, y1;
    // Equal arguments give equal corners, so the call that erases the outline follows the same
    // path as the one that drew it.
    FrameCorners(scale, gx, gy, &x0, &y0, &x1, &y1);
    DrawGdiFrame(dc, x0, y0, x1, y1);
}
