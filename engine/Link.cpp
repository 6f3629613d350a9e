#include "engine/Link.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include "engine/Truncate.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "platform/GdiPlus.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/XmlWriter.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

CLink::CLink(CInstModule* owner) : m_pOwner(owner) {}

void CLink::SetOutput(CInstOutput* output)
{
    if (m_pInstOutput)
        m_pInstOutput->RemoveLink(this);
    m_pInstOutput = output;
    if (output)
        m_outNumber = BYTE(output->AddLink(this));
}

void CLink::SetInput(CInstInput* input)
{
    if (m_pInstInput)
        m_pInstInput->RemoveLink(this);
    m_pInstInput = input;
    if (input)
        m_inNumber = BYTE(input->AddLink(this));
}

void CLink::DetachFromOutputEnd(CInstInput*)
{
    if (m_pInstOutput)
        m_pInstOutput->RemoveLink(this);
    m_pInstOutput = nullptr;
    m_pInstInput = nullptr;
    if (m_pOwner)
        m_pOwner->RemoveLink(this);
    delete this;
}

void CLink::DetachFromInputEnd(CInstOutput*)
{
    if (m_pInstInput)
        m_pInstInput->RemoveLink(this);
    m_pInstInput = nullptr;
    m_pInstOutput = nullptr;
    if (m_pOwner)
        m_pOwner->RemoveLink(this);
    delete this;
}

int CLink::GetStartX() const { return m_pInstOutput ? m_pInstOutput->GetX() : 5; }
int CLink::GetStartY() const { return m_pInstOutput ? m_pInstOutput->GetY() : 5; }
int CLink::GetEndX() const { return m_pInstInput ? m_pInstInput->GetX() : 6; }
int CLink::GetEndY() const { return m_pInstInput ? m_pInstInput->GetY() : 6; }

void CLink::LoadBin(CArchive& ar)
{
    // All five fields are read before anything is looked up, so the archive stays in step.
    WORD version = 0;
    BYTE startId = 0, endId = 0;
    ar >> version >> startId >> m_outNumber >> endId >> m_inNumber;

    CInst* start = m_pOwner ? m_pOwner->FindInstById(startId) : nullptr;
    CInst* end = m_pOwner ? m_pOwner->FindInstById(endId) : nullptr;
    if (!start) {
        CString text;
        text.Format("CLink::LoadBin> pStart==NULL startInstId=%d", int(startId));
        AfxMessageBox(text, MB_OK);
    }
    if (!end) {
        CString text;
        text.Format("CLink::LoadBin> pEnd==NULL startCaption=%s endInstId=%d",
                    start ? start->m_caption.GetString() : "", int(endId));
        AfxMessageBox(text, MB_OK);
    }
    if (!start || !end)
        return;

    CInstInput* input = end->GetInput(m_inNumber);
    CInstOutput* output = start->GetOutput(m_outNumber);
    if (!input || !output)
        return;
    // The numbers stay the record's connector indices; the list positions are not kept.
    m_pInstOutput = output;
    m_pInstInput = input;
    output->AddLink(this);
    input->AddLink(this);
}

void CLink::SaveBin(CArchive& ar)
{
    BYTE startId = 0, outIndex = 0, endId = 0, inIndex = 0;
    if (m_pInstOutput) {
        outIndex = m_pInstOutput->m_index;
        if (m_pInstOutput->m_pOwner)
            startId = m_pInstOutput->m_pOwner->instId;
    }
    if (m_pInstInput) {
        inIndex = m_pInstInput->m_index;
        if (m_pInstInput->m_pOwner)
            endId = m_pInstInput->m_pOwner->instId;
    }
    ar << WORD(1) << startId << outIndex << endId << inIndex;
}

namespace {

// The start and end texts of a link's element, "A:Out0" and "B:In2"; false when the link
// lacks an end or an end has no owner.
bool LinkEndTexts(const CLink& link, CString& start, CString& end)
{
    if (!link.m_pInstOutput || !link.m_pInstInput)
        return false;
    CInst* from = link.m_pInstOutput->m_pOwner;
    CInst* to = link.m_pInstInput->m_pOwner;
    if (!from || !to)
        return false;
    start.Format("%s:Out%d", from->GetName().GetString(), int(link.m_pInstOutput->m_index));
    end.Format("%s:In%d", to->GetName().GetString(), int(link.m_pInstInput->m_index));
    return true;
}

}

void CLink::WriteXml(CStdioFile* file, int& depth)
{
    CString start, end;
    if (!LinkEndTexts(*this, start, end))
        return;
    XmlWriteIndented(file, "<Link", depth);
    XmlWriteStrAttr(file, " start", start);
    XmlWriteStrAttr(file, " end", end);
    XmlWriteLine(file, " />");
}

void CLink::WriteXmlPanel(CFile* file, int& depth)
{
    CString start, end;
    if (!LinkEndTexts(*this, start, end))
        return;
    XmlWriteIndentedBin(file, "<Link", depth);
    XmlWriteStrAttrBin(file, " start", start);
    XmlWriteStrAttrBin(file, " end", end);
    XmlWriteLineBin(file, " />");
}

CString CLink::WriteXmlText(int& depth)
{
    CString start, end;
    if (!LinkEndTexts(*this, start, end))
        return CString();
    return XmlIndent(depth) + "<Link" + XmlStrAttr(" start", start) + XmlStrAttr(" end", end) + " />\n";
}

namespace {

// This value of pi and the degree factor built from it are part of how links look.
const double kLinkPi = 3.141592;
const double kDegreesPerRadian = 57.29582790879778;
const float kTickPenWidth = 4.0f;

// The direction from a to b; undefined (NaN) when the points coincide.
double Direction(double ax, double ay, double bx, double by)
{
    double dx = bx - ax;
    double dy = by - ay;
    double a = std::acos(dx / std::sqrt(dx * dx + dy * dy));
    return dy < 0 ? -a : a;
}

Gdiplus::LineCap CapByName(const CString& name, bool triangleAllowed)
{
    if (name == "square")
        return Gdiplus::LineCapSquareAnchor;
    if (name == "round")
        return Gdiplus::LineCapRoundAnchor;
    if (name == "diamond")
        return Gdiplus::LineCapDiamondAnchor;
    if (name == "arrow")
        return Gdiplus::LineCapArrowAnchor;
    if (triangleAllowed && name == "triangle")
        return Gdiplus::LineCapTriangle;
    return Gdiplus::LineCapFlat;
}

Gdiplus::DashStyle DashByName(const CString& name)
{
    if (name == "dash")
        return Gdiplus::DashStyleDash;
    if (name == "dot")
        return Gdiplus::DashStyleDot;
    if (name == "dashdot")
        return Gdiplus::DashStyleDashDot;
    if (name == "dashdotdot")
        return Gdiplus::DashStyleDashDotDot;
    return Gdiplus::DashStyleSolid;
}

CConnectorSymbol* KindOf(const CConnectorNameSymbol* pin)
{
    return pin ? pin->m_pKind : nullptr;
}

}

void CLink::Draw(Gdiplus::Graphics* g, int zoom)
{
    if (!m_pInstInput || !m_pInstOutput || !g)
        return;
    const double z = zoom;
    double sx = m_pInstOutput->GetX() * z, sy = m_pInstOutput->GetY() * z;
    double ex = m_pInstInput->GetX() * z, ey = m_pInstInput->GetY() * z;
    // A link whose ends coincide has no direction: it gets no end glyphs and no ticks.
    bool hasDirection = !(sx == ex && sy == ey);
    double a = hasDirection ? Direction(sx, sy, ex, ey) : 0.0;

    CConnectorSymbol* inKind = KindOf(m_pInstInput->m_pSymbInput);
    if (hasDirection && inKind && inKind->m_bDrawEndGlyph) {
        double ox = m_pInstInput->GetLinkOffsetX(), oy = m_pInstInput->GetLinkOffsetY();
        double r = std::sqrt(ox * ox + oy * oy);
        double t = a + kLinkPi;
        int x = m_pInstInput->GetX(), y = m_pInstInput->GetY();
        inKind->DrawEndGlyph(g, zoom, x, y, t * kDegreesPerRadian);
        ex = (x + r * std::cos(t)) * z;
        ey = (y + r * std::sin(t)) * z;
    }
    CConnectorSymbol* outKind = KindOf(m_pInstOutput->m_pSymbOutput);
    if (hasDirection && outKind && outKind->m_bDrawEndGlyph) {
        double ox = m_pInstOutput->GetLinkOffsetX(), oy = m_pInstOutput->GetLinkOffsetY();
        double r = std::sqrt(ox * ox + oy * oy);
        int x = m_pInstOutput->GetX(), y = m_pInstOutput->GetY();
        outKind->DrawEndGlyph(g, zoom, x, y, a * kDegreesPerRadian);
        sx = (x + r * std::cos(a)) * z;
        sy = (y + r * std::sin(a)) * z;
    }
    if (!outKind)
        return;

    Gdiplus::Pen pen(outKind->m_penColor.ToColor(), float(outKind->m_penWidth * z));
    pen.SetStartCap(CapByName(outKind->m_startCap, false));
    pen.SetEndCap(CapByName(outKind->m_endCap, true));
    pen.SetDashStyle(DashByName(outKind->m_dashStyle));
    g->DrawLine(&pen, float(sx), float(sy), float(ex), float(ey));

    // Position ticks: the link's place in its output's list, the order notifications take.
    if (sx == ex && sy == ey)
        return;
    double b = Direction(sx, sy, ex, ey);
    int k = m_pInstOutput->FindLink(this);
    Gdiplus::Pen tick(Gdiplus::Color(128, 0, 0, 0), kTickPenWidth);
    for (int i = 1; i <= k; ++i) {
        double from = 3.0 * i - 2.0, to = 3.0 * i;
        g->DrawLine(&tick, float(sx + from * std::cos(b)), float(sy + from * std::sin(b)),
                    float(sx + to * std::cos(b)), float(sy + to * std::sin(b)));
    }
}

// ---- Requests with a rule of their own ----

void CLink::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, UINT stamp)
{
    if (m_pInstOutput)
        m_pInstOutput->GetMonoBlockLeft(a1, a2, block, n, int(m_outNumber), stamp);
    else if (block && n > 0)
        std::fill(block, block + n, 0.0f);
}

void CLink::SetStringLeft(DWORD value, CString text)
{
    if (m_pInstOutput)
        m_pInstOutput->SetStringLeft(value, text);
}

void CLink::RedrawAreaLeft(Gdiplus::Region* region)
{
    if (m_pInstOutput)
        m_pInstOutput->RedrawAreaLeft(region);
}

void CLink::RedrawArea2Left()
{
    if (m_pInstOutput)
        m_pInstOutput->RedrawArea2Left();
}

// ---- Requests: passed to the output end; without one, the answer of an unlinked input ----
void CLink::AudioLeft(DWORD word)
{
    if (m_pInstOutput)
        m_pInstOutput->AudioLeft(word);
}

int CLink::GetInt(UINT stamp)
{
    if (!m_pInstOutput)
        return 0;
    return m_pInstOutput->GetInt(stamp);
}

CString CLink::GetString()
{
    if (!m_pInstOutput)
        return CString();
    return m_pInstOutput->GetString();
}

bool CLink::GetBool()
{
    if (!m_pInstOutput)
        return false;
    return m_pInstOutput->GetBool();
}

float CLink::GetFloat(UINT stamp)
{
    if (!m_pInstOutput)
        return 0.0f;
    return m_pInstOutput->GetFloat(stamp);
}

void CLink::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (!m_pInstOutput) {
        if (pCode)
            *pCode = 0;
        if (pData)
            *pData = 0;
        return;
    }
    m_pInstOutput->GetPointersLeft(unit, pCode, pData);
}

void CLink::GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (!m_pInstOutput) {
        if (pCode)
            *pCode = 0;
        if (pData)
            *pData = 0;
        return;
    }
    m_pInstOutput->GetPointers2Left(unit, pCode, pData);
}

CInst* CLink::GetSourceLeft(int* pIndex)
{
    if (!m_pInstOutput)
        return nullptr;
    return m_pInstOutput->GetSourceLeft(pIndex);
}

short CLink::GetSpeedLeft(UINT stamp)
{
    if (!m_pInstOutput)
        return -1;
    return m_pInstOutput->GetSpeedLeft(stamp);
}

float CLink::GetValueLeft(CDynCode* unit, UINT stamp)
{
    if (!m_pInstOutput)
        return 0.0f;
    return m_pInstOutput->GetValueLeft(unit, stamp);
}

void CLink::GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp)
{
    if (m_pInstOutput)
        m_pInstOutput->GetColorLeft(a, r, g, b, stamp);
}

void CLink::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp)
{
    if (m_pInstOutput)
        m_pInstOutput->GetAreaLeft(x, y, w, h, stamp);
}

float CLink::GetSampleLeft(UINT stamp)
{
    if (!m_pInstOutput)
        return 0.0f;
    return m_pInstOutput->GetSampleLeft(stamp);
}

Gdiplus::Font* CLink::GetFontLeft(UINT stamp, int zoom)
{
    if (!m_pInstOutput)
        return nullptr;
    return m_pInstOutput->GetFontLeft(stamp, zoom);
}

Gdiplus::StringFormat* CLink::GetStringFormatLeft(UINT stamp)
{
    if (!m_pInstOutput)
        return nullptr;
    return m_pInstOutput->GetStringFormatLeft(stamp);
}

Gdiplus::Pen* CLink::GetPenLeft(UINT stamp, int zoom)
{
    if (!m_pInstOutput)
        return nullptr;
    return m_pInstOutput->GetPenLeft(stamp, zoom);
}

void CLink::SetDynDataStartLeft(UINT stamp, int dataStart)
{
    if (m_pInstOutput)
        m_pInstOutput->SetDynDataStartLeft(stamp, dataStart);
}

void CLink::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_pInstOutput)
        m_pInstOutput->GetDynCodeEndLeft(unit, buffer, pPosition);
}

void CLink::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_pInstOutput)
        m_pInstOutput->GetDynCodeEnd2Left(unit, buffer, pPosition);
}

void CLink::PrepareEbpsLeft(UINT stamp, int* pNextSlot)
{
    if (m_pInstOutput)
        m_pInstOutput->PrepareEbpsLeft(stamp, pNextSlot);
}

void CLink::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_pInstOutput)
        m_pInstOutput->GetDynCodeLeft(unit, buffer, pPosition);
}

int CLink::GetEbpOutLeft()
{
    if (!m_pInstOutput)
        return -1;
    return m_pInstOutput->GetEbpOutLeft();
}

void CLink::InitDataLeft(CDynCode* unit)
{
    if (m_pInstOutput)
        m_pInstOutput->InitDataLeft(unit);
}

int CLink::GetNPointsLeft(UINT stamp)
{
    if (!m_pInstOutput)
        return 0;
    return m_pInstOutput->GetNPointsLeft(stamp);
}

CPlaneBitmap* CLink::GetBitmapLeft()
{
    if (!m_pInstOutput)
        return nullptr;
    return m_pInstOutput->GetBitmapLeft();
}

CBytePlane* CLink::GetArgbLeft()
{
    if (!m_pInstOutput)
        return nullptr;
    return m_pInstOutput->GetArgbLeft();
}

// ---- Notifications: passed to the input end; dropped without one ----
void CLink::MidiRight(DWORD word)
{
    if (m_pInstInput)
        m_pInstInput->MidiRight(word);
}

void CLink::Midi2Right(DWORD word)
{
    if (m_pInstInput)
        m_pInstInput->Midi2Right(word);
}

void CLink::Trigger()
{
    if (m_pInstInput)
        m_pInstInput->Trigger();
}

void CLink::TriggerId(CInst* sender, UINT stamp)
{
    if (m_pInstInput)
        m_pInstInput->TriggerId(sender, stamp);
}

void CLink::Trigger2Right(DWORD w1, DWORD w2)
{
    if (m_pInstInput)
        m_pInstInput->Trigger2Right(w1, w2);
}

void CLink::SetFloat(DWORD w1, DWORD w2)
{
    if (m_pInstInput)
        m_pInstInput->SetFloat(w1, w2);
}

void CLink::SetString(CString text, DWORD word)
{
    if (m_pInstInput)
        m_pInstInput->SetString(text, word);
}

void CLink::SetNamedValue(CString name, CString value, DWORD word)
{
    if (m_pInstInput)
        m_pInstInput->SetNamedValue(name, value, word);
}

void CLink::HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    if (m_pInstInput)
        m_pInstInput->HitTestRight(x, y, zoom, viewName, path);
}

void CLink::HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    if (m_pInstInput)
        m_pInstInput->HitTest2Right(x, y, zoom, viewName, path);
}

void CLink::MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4)
{
    if (m_pInstInput)
        m_pInstInput->MidiEvent(status, channel, data1, data2, w1, w2, w3, w4);
}

void CLink::MidiText(DWORD w1, DWORD w2)
{
    if (m_pInstInput)
        m_pInstInput->MidiText(w1, w2);
}

void CLink::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5)
{
    if (m_pInstInput)
        m_pInstInput->ViewEventRight(view, w1, w2, w3, w4, w5);
}

void CLink::ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6)
{
    if (m_pInstInput)
        m_pInstInput->ViewEvent2Right(view, w1, w2, w3, w4, w5, w6);
}

void CLink::_HideWindowControls()
{
    if (m_pInstInput)
        m_pInstInput->_HideWindowControls();
}

void CLink::_ShowWindowControls()
{
    if (m_pInstInput)
        m_pInstInput->_ShowWindowControls();
}

void CLink::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra)
{
    if (m_pInstInput)
        m_pInstInput->MouseButtonRight(text, button, state, x, y, extra);
}

void CLink::ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4)
{
    if (m_pInstInput)
        m_pInstInput->ModViewRight(w1, w2, w3, w4);
}

void CLink::SetPreset(DWORD value, CString text)
{
    if (m_pInstInput)
        m_pInstInput->SetPreset(value, text);
}

void CLink::SetPreset2(DWORD w1, DWORD w2)
{
    if (m_pInstInput)
        m_pInstInput->SetPreset2(w1, w2);
}

void CLink::SetPreset3(DWORD word)
{
    if (m_pInstInput)
        m_pInstInput->SetPreset3(word);
}

void CLink::BuildCodeRight(CDynCode* unit)
{
    if (m_pInstInput)
        m_pInstInput->BuildCodeRight(unit);
}

void CLink::BuildCode2Right(CDynCode* unit)
{
    if (m_pInstInput)
        m_pInstInput->BuildCode2Right(unit);
}

void CLink::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale)
{
    if (m_pInstInput)
        m_pInstInput->DrawCustomRight(x, y, view, g, scale);
}

void CLink::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    if (m_pInstInput)
        m_pInstInput->DrawCustom2Right(view, g, zoom);
}

void CLink::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom)
{
    if (m_pInstInput)
        m_pInstInput->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
}

void CLink::GetMaxAreaRight(float* left, float* top, float* right, float* bottom)
{
    if (m_pInstInput)
        m_pInstInput->GetMaxAreaRight(left, top, right, bottom);
}

bool CLink::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom)
{
    if (!m_pInstInput)
        return false;
    return m_pInstInput->MouseEventRight(view, code, pt, gx, gy, g, zoom);
}

bool CLink::IsDynCompiledRight()
{
    if (!m_pInstInput)
        return true;
    return m_pInstInput->IsDynCompiledRight();
}

bool CLink::GetFileContentRight(CString text, DWORD word)
{
    if (!m_pInstInput)
        return false;
    return m_pInstInput->GetFileContentRight(text, word);
}

void CLink::setParameterVSTRight(DWORD w1, DWORD w2)
{
    if (m_pInstInput)
        m_pInstInput->setParameterVSTRight(w1, w2);
}

bool CLink::getParameterVSTRight(DWORD w1, DWORD w2)
{
    if (!m_pInstInput)
        return false;
    return m_pInstInput->getParameterVSTRight(w1, w2);
}

