#include "engine/InstOutput.h"

#include <algorithm>
#include "platform/GdiPlus.h"
#include "engine/Link.h"
#include "engine/Truncate.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "platform/MessageBox.h"

CInstOutput::CInstOutput(CInst* owner, int offsetX, int offsetY, const CString& name)
    : m_name(name), m_offsetX(offsetX), m_offsetY(offsetY), m_pOwner(owner)
{
}

CInstOutput::~CInstOutput()
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (CLink* link = m_links.GetAt(i))
            link->DetachFromInputEnd(this);
    m_links.RemoveAll();
    delete[] m_pBlockCache;
    m_pBlockCache = nullptr;
    m_cacheLength = 0;
}

int CInstOutput::AddLink(CLink* link)
{
    return m_links.Add(link);
}

void CInstOutput::RemoveLink(CLink* link)
{
    int i = FindLink(link);
    if (i >= 0)
        m_links.RemoveAt(i);
}

int CInstOutput::FindLink(const CLink* link) const
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (m_links.GetAt(i) == link)
            return i;
    return -1;
}

int CInstOutput::GetX() const
{
    return int(m_pOwner->m_x) + m_offsetX;
}

int CInstOutput::GetY() const
{
    return int(m_pOwner->m_y) + m_offsetY;
}

void CInstOutput::Log(const char*)
{
    if (!m_pOwner)
        AfxMessageBox("CInstOutput::Log", MB_OK);
}

// A producer whose output feeds several consumers computes its block once per stamp; the
// further consumers get a copy. The cache is read only as far as it holds values.
void CInstOutput::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int linkNumber, UINT stamp)
{
    if (!m_pOwner || !block || n <= 0)
        return;
    if (m_links.GetSize() == 1) {
        m_pOwner->GetMonoBlockLeft(a1, a2, block, n, int(m_index), linkNumber, stamp);
        return;
    }
    if (stamp == m_cacheStamp && m_pBlockCache && n <= m_cacheLength) {
        std::copy(m_pBlockCache, m_pBlockCache + n, block);
        return;
    }
    delete[] m_pBlockCache;
    m_pBlockCache = nullptr;
    m_cacheLength = 0;
    m_pOwner->GetMonoBlockLeft(a1, a2, block, n, int(m_index), linkNumber, stamp);
    m_pBlockCache = new float[size_t(n)];
    std::copy(block, block + n, m_pBlockCache);
    m_cacheLength = n;
    m_cacheStamp = stamp;
}

void CInstOutput::SetStringLeft(DWORD value, CString text)
{
    if (m_pOwner)
        m_pOwner->SetStringLeft(value, text, int(m_index));
}

void CInstOutput::RedrawAreaLeft(Gdiplus::Region* region)
{
    if (m_pOwner)
        m_pOwner->RedrawAreaLeft(region, int(m_index));
}

void CInstOutput::RedrawArea2Left()
{
    if (m_pOwner)
        m_pOwner->RedrawArea2Left(int(m_index));
}

// ---- Requests from a link: the owner receives them with this output's index ----
void CInstOutput::AudioLeft(DWORD word)
{
    if (m_pOwner)
        m_pOwner->AudioLeft(word);
}

int CInstOutput::GetInt(UINT stamp)
{
    if (!m_pOwner)
        return 0;
    return m_pOwner->GetInt(stamp, int(m_index));
}

CString CInstOutput::GetString()
{
    if (!m_pOwner)
        return CString();
    return m_pOwner->GetString(int(m_index));
}

bool CInstOutput::GetBool()
{
    if (!m_pOwner)
        return false;
    return m_pOwner->GetBool(int(m_index));
}

float CInstOutput::GetFloat(UINT stamp)
{
    if (!m_pOwner)
        return 0.0f;
    return m_pOwner->GetFloat(stamp, int(m_index));
}

void CInstOutput::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (m_pOwner)
        m_pOwner->GetPointersLeft(unit, pCode, pData, int(m_index));
}

void CInstOutput::GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (m_pOwner)
        m_pOwner->GetPointers2Left(unit, pCode, pData, int(m_index));
}

CInst* CInstOutput::GetSourceLeft(int* pIndex)
{
    if (!m_pOwner)
        return nullptr;
    return m_pOwner->GetSourceLeft(pIndex, int(m_index));
}

short CInstOutput::GetSpeedLeft(UINT stamp)
{
    if (!m_pOwner)
        return -1;
    return m_pOwner->GetSpeedLeft(stamp, int(m_index));
}

float CInstOutput::GetValueLeft(CDynCode* unit, UINT stamp)
{
    if (!m_pOwner)
        return 0.0f;
    return m_pOwner->GetValueLeft(unit, stamp, int(m_index));
}

void CInstOutput::GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp)
{
    if (m_pOwner)
        m_pOwner->GetColorLeft(a, r, g, b, stamp, int(m_index));
}

void CInstOutput::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp)
{
    if (m_pOwner)
        m_pOwner->GetAreaLeft(x, y, w, h, stamp, int(m_index));
}

float CInstOutput::GetSampleLeft(UINT stamp)
{
    if (!m_pOwner)
        return 0.0f;
    return m_pOwner->GetSampleLeft(stamp, int(m_index));
}

Gdiplus::Font* CInstOutput::GetFontLeft(UINT stamp, int zoom)
{
    if (!m_pOwner)
        return nullptr;
    return m_pOwner->GetFontLeft(stamp, zoom, int(m_index));
}

Gdiplus::StringFormat* CInstOutput::GetStringFormatLeft(UINT stamp)
{
    if (!m_pOwner)
        return nullptr;
    return m_pOwner->GetStringFormatLeft(stamp, int(m_index));
}

Gdiplus::Pen* CInstOutput::GetPenLeft(UINT stamp, int zoom)
{
    if (!m_pOwner)
        return nullptr;
    return m_pOwner->GetPenLeft(stamp, zoom, int(m_index));
}

void CInstOutput::SetDynDataStartLeft(UINT stamp, int dataStart)
{
    if (m_pOwner)
        m_pOwner->SetDynDataStartLeft(stamp, dataStart, int(m_index));
}

void CInstOutput::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_pOwner)
        m_pOwner->GetDynCodeEndLeft(unit, buffer, pPosition, int(m_index));
}

void CInstOutput::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_pOwner)
        m_pOwner->GetDynCodeEnd2Left(unit, buffer, pPosition, int(m_index));
}

void CInstOutput::PrepareEbpsLeft(UINT stamp, int* pNextSlot)
{
    if (m_pOwner)
        m_pOwner->PrepareEbpsLeft(stamp, pNextSlot, int(m_index));
}

void CInstOutput::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_pOwner)
        m_pOwner->GetDynCodeLeft(unit, buffer, pPosition, int(m_index));
}

int CInstOutput::GetEbpOutLeft()
{
    if (!m_pOwner)
        return -1;
    return m_pOwner->GetEbpOutLeft(int(m_index));
}

void CInstOutput::InitDataLeft(CDynCode* unit)
{
    if (m_pOwner)
        m_pOwner->InitDataLeft(unit, int(m_index));
}

int CInstOutput::GetNPointsLeft(UINT stamp)
{
    if (!m_pOwner)
        return 0;
    return m_pOwner->GetNPointsLeft(stamp, int(m_index));
}

CPlaneBitmap* CInstOutput::GetBitmapLeft()
{
    if (!m_pOwner)
        return nullptr;
    return m_pOwner->GetBitmapLeft(int(m_index));
}

CBytePlane* CInstOutput::GetArgbLeft()
{
    if (!m_pOwner)
        return nullptr;
    return m_pOwner->GetArgbLeft(int(m_index));
}

// ---- Notifications from the owner: every link in list order. The walk goes by index and
// re-reads the size, so a link that a consumer removes during its call ends no walk. ----
void CInstOutput::MidiRight(DWORD word)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->MidiRight(word);
}

void CInstOutput::Midi2Right(DWORD word)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->Midi2Right(word);
}

void CInstOutput::Trigger()
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->Trigger();
}

void CInstOutput::TriggerId(CInst* sender, UINT stamp)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->TriggerId(sender, stamp);
}

void CInstOutput::Trigger2Right(DWORD w1, DWORD w2)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->Trigger2Right(w1, w2);
}

void CInstOutput::SetFloat(DWORD w1, DWORD w2)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetFloat(w1, w2);
}

void CInstOutput::SetString(CString text, DWORD word)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetString(text, word);
}

void CInstOutput::SetNamedValue(CString name, CString value, DWORD word)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetNamedValue(name, value, word);
}

void CInstOutput::HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->HitTestRight(x, y, zoom, viewName, path);
}

void CInstOutput::HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->HitTest2Right(x, y, zoom, viewName, path);
}

void CInstOutput::MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->MidiEvent(status, channel, data1, data2, w1, w2, w3, w4);
}

void CInstOutput::MidiText(DWORD w1, DWORD w2)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->MidiText(w1, w2);
}

void CInstOutput::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->ViewEventRight(view, w1, w2, w3, w4, w5);
}

void CInstOutput::ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->ViewEvent2Right(view, w1, w2, w3, w4, w5, w6);
}

void CInstOutput::_HideWindowControls()
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->_HideWindowControls();
}

void CInstOutput::_ShowWindowControls()
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->_ShowWindowControls();
}

void CInstOutput::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->MouseButtonRight(text, button, state, x, y, extra);
}

void CInstOutput::ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->ModViewRight(w1, w2, w3, w4);
}

void CInstOutput::SetPreset(DWORD value, CString text)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetPreset(value, text);
}

void CInstOutput::SetPreset2(DWORD w1, DWORD w2)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetPreset2(w1, w2);
}

void CInstOutput::SetPreset3(DWORD word)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetPreset3(word);
}

void CInstOutput::BuildCodeRight(CDynCode* unit)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->BuildCodeRight(unit);
}

void CInstOutput::BuildCode2Right(CDynCode* unit)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->BuildCode2Right(unit);
}

void CInstOutput::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->DrawCustomRight(x, y, view, g, scale);
}

void CInstOutput::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->DrawCustom2Right(view, g, zoom);
}

void CInstOutput::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
}

void CInstOutput::GetMaxAreaRight(float* left, float* top, float* right, float* bottom)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->GetMaxAreaRight(left, top, right, bottom);
}

bool CInstOutput::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->MouseEventRight(view, code, pt, gx, gy, g, zoom);
    return false;
}

bool CInstOutput::IsDynCompiledRight()
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (!m_links.GetAt(i)->IsDynCompiledRight())
            return false;
    return true;
}

bool CInstOutput::GetFileContentRight(CString text, DWORD word)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (m_links.GetAt(i)->GetFileContentRight(text, word))
            return true;
    return false;
}

void CInstOutput::setParameterVSTRight(DWORD w1, DWORD w2)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->setParameterVSTRight(w1, w2);
}

bool CInstOutput::getParameterVSTRight(DWORD w1, DWORD w2)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (m_links.GetAt(i)->getParameterVSTRight(w1, w2))
            return true;
    return false;
}

// ---- Drawing: the glyph of the pin's connector kind ----

void CInstOutput::DrawGlyphShadow(Gdiplus::Graphics* g, int scale, int x, int y)
{
    if (!m_pSymbOutput) {
        Log("m_pSymbOutput!=NULL/r/n");
        return;
    }
    m_pSymbOutput->DrawGlyphShadow(g, scale, x + m_offsetX, y + m_offsetY);
}

void CInstOutput::DrawGlyph(Gdiplus::Graphics* g, float scale, float x, float y)
{
    if (!m_pSymbOutput) {
        Log("m_pSymbOutput!=NULL/r/n");
        return;
    }
    m_pSymbOutput->DrawGlyph(g, TruncToInt(scale), TruncToInt(x + float(m_offsetX)), TruncToInt(y + float(m_offsetY)));
}

double CInstOutput::GetLinkOffsetX() const
{
    return (m_pSymbOutput && m_pSymbOutput->m_pKind) ? m_pSymbOutput->m_pKind->m_linkOffsetX : 0.0;
}

double CInstOutput::GetLinkOffsetY() const
{
    return (m_pSymbOutput && m_pSymbOutput->m_pKind) ? m_pSymbOutput->m_pKind->m_linkOffsetY : 0.0;
}

// ---- The type record's output pins become the owner's output connectors ----

void CSymbol::CreateOutputs(CInst* owner, CArrayOf<CInstOutput*>& connectors, int gx, int gy) const
{
    // Here the pin coordinate is truncated first and the grid position added afterwards.
    for (int j = 0; j < m_outputs.GetSize(); ++j) {
        auto* pin = static_cast<COutputConnectorSymbol*>(m_outputs.GetAt(j));
        if (!pin)
            continue;
        auto* output = new CInstOutput(owner, TruncToInt(pin->m_x) + gx, TruncToInt(pin->m_y) + gy, pin->m_pinName);
        output->m_pSymbOutput = pin;
        connectors.Add(output);
    }
}
