#include "engine/InstInput.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "platform/GdiPlus.h"
#include "engine/Link.h"
#include "engine/Truncate.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"

CInstInput::CInstInput(CInst* owner, int offsetX, int offsetY, const CString& name)
    : m_name(name), m_offsetX(offsetX), m_offsetY(offsetY), m_pOwner(owner)
{
}

CInstInput::~CInstInput()
{
    // Each link leaves its output and its level and deletes itself; this list is left
    // alone by the link, so it is walked as it stands and emptied afterwards.
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (CLink* link = m_links.GetAt(i))
            link->DetachFromOutputEnd(this);
    m_links.RemoveAll();
}

int CInstInput::AddLink(CLink* link)
{
    return m_links.Add(link);
}

void CInstInput::RemoveLink(CLink* link)
{
    for (int i = 0; i < m_links.GetSize(); ++i) {
        if (m_links.GetAt(i) == link) {
            m_links.RemoveAt(i);
            for (int k = 0; k < m_links.GetSize(); ++k)
                if (CLink* rest = m_links.GetAt(k))
                    rest->m_inNumber = BYTE(k);
            return;
        }
    }
}

int CInstInput::GetX() const
{
    return int(m_pOwner->m_x) + m_offsetX;
}

int CInstInput::GetY() const
{
    return int(m_pOwner->m_y) + m_offsetY;
}

// ---- Requests that visit every link ----

void CInstInput::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, UINT stamp)
{
    if (!block || n <= 0)
        return;
    int count = m_links.GetSize();
    if (count == 0) {
        std::fill(block, block + n, 0.0f);
        return;
    }
    if (count == 1) {
        FirstLink()->GetMonoBlockLeft(a1, a2, block, n, stamp);
        return;
    }
    std::fill(block, block + n, 0.0f);
    std::vector<float> part(size_t(n), 0.0f);
    for (int i = 0; i < m_links.GetSize(); ++i) {
        m_links.GetAt(i)->GetMonoBlockLeft(a1, a2, part.data(), n, stamp);
        for (int k = 0; k < n; ++k)
            block[k] += part[size_t(k)];
    }
}

void CInstInput::SetStringLeft(DWORD value, CString text)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->SetStringLeft(value, text);
}

void CInstInput::RedrawAreaLeft(Gdiplus::Region* region)
{
    // Each producer gets a fresh copy of the caller's region, whatever an earlier one did
    // to its own.
    for (int i = 0; i < m_links.GetSize(); ++i) {
        std::unique_ptr<Gdiplus::Region> copy(region ? region->Clone() : nullptr);
        m_links.GetAt(i)->RedrawAreaLeft(copy.get());
    }
}

void CInstInput::RedrawArea2Left()
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links.GetAt(i)->RedrawArea2Left();
}

// ---- Requests from the owner: the first link answers; no link gives the neutral answer ----
void CInstInput::AudioLeft(DWORD word)
{
    if (!m_links.IsEmpty())
        FirstLink()->AudioLeft(word);
}

int CInstInput::GetInt(UINT stamp)
{
    if (m_links.IsEmpty())
        return 0;
    return FirstLink()->GetInt(stamp);
}

CString CInstInput::GetString()
{
    if (m_links.IsEmpty())
        return CString();
    return FirstLink()->GetString();
}

bool CInstInput::GetBool()
{
    if (m_links.IsEmpty())
        return false;
    return FirstLink()->GetBool();
}

float CInstInput::GetFloat(UINT stamp)
{
    if (m_links.IsEmpty())
        return 0.0f;
    return FirstLink()->GetFloat(stamp);
}

void CInstInput::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (m_links.IsEmpty()) {
        if (pCode)
            *pCode = 0;
        if (pData)
            *pData = 0;
        return;
    }
    FirstLink()->GetPointersLeft(unit, pCode, pData);
}

void CInstInput::GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (m_links.IsEmpty()) {
        if (pCode)
            *pCode = 0;
        if (pData)
            *pData = 0;
        return;
    }
    FirstLink()->GetPointers2Left(unit, pCode, pData);
}

CInst* CInstInput::GetSourceLeft(int* pIndex)
{
    if (m_links.IsEmpty())
        return nullptr;
    return FirstLink()->GetSourceLeft(pIndex);
}

short CInstInput::GetSpeedLeft(UINT stamp)
{
    if (m_links.IsEmpty())
        return -1;
    return FirstLink()->GetSpeedLeft(stamp);
}

float CInstInput::GetValueLeft(CDynCode* unit, UINT stamp)
{
    if (m_links.IsEmpty())
        return 0.0f;
    return FirstLink()->GetValueLeft(unit, stamp);
}

void CInstInput::GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp)
{
    if (!m_links.IsEmpty())
        FirstLink()->GetColorLeft(a, r, g, b, stamp);
}

void CInstInput::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp)
{
    if (!m_links.IsEmpty())
        FirstLink()->GetAreaLeft(x, y, w, h, stamp);
}

float CInstInput::GetSampleLeft(UINT stamp)
{
    if (m_links.IsEmpty())
        return 0.0f;
    return FirstLink()->GetSampleLeft(stamp);
}

Gdiplus::Font* CInstInput::GetFontLeft(UINT stamp, int zoom)
{
    if (m_links.IsEmpty())
        return nullptr;
    return FirstLink()->GetFontLeft(stamp, zoom);
}

Gdiplus::StringFormat* CInstInput::GetStringFormatLeft(UINT stamp)
{
    if (m_links.IsEmpty())
        return nullptr;
    return FirstLink()->GetStringFormatLeft(stamp);
}

Gdiplus::Pen* CInstInput::GetPenLeft(UINT stamp, int zoom)
{
    if (m_links.IsEmpty())
        return nullptr;
    return FirstLink()->GetPenLeft(stamp, zoom);
}

void CInstInput::SetDynDataStartLeft(UINT stamp, int dataStart)
{
    if (!m_links.IsEmpty())
        FirstLink()->SetDynDataStartLeft(stamp, dataStart);
}

void CInstInput::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!m_links.IsEmpty())
        FirstLink()->GetDynCodeEndLeft(unit, buffer, pPosition);
}

void CInstInput::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!m_links.IsEmpty())
        FirstLink()->GetDynCodeEnd2Left(unit, buffer, pPosition);
}

void CInstInput::PrepareEbpsLeft(UINT stamp, int* pNextSlot)
{
    if (!m_links.IsEmpty())
        FirstLink()->PrepareEbpsLeft(stamp, pNextSlot);
}

void CInstInput::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!m_links.IsEmpty())
        FirstLink()->GetDynCodeLeft(unit, buffer, pPosition);
}

int CInstInput::GetEbpOutLeft()
{
    if (m_links.IsEmpty())
        return -1;
    return FirstLink()->GetEbpOutLeft();
}

void CInstInput::InitDataLeft(CDynCode* unit)
{
    if (!m_links.IsEmpty())
        FirstLink()->InitDataLeft(unit);
}

int CInstInput::GetNPointsLeft(UINT stamp)
{
    if (m_links.IsEmpty())
        return 0;
    return FirstLink()->GetNPointsLeft(stamp);
}

CPlaneBitmap* CInstInput::GetBitmapLeft()
{
    if (m_links.IsEmpty())
        return nullptr;
    return FirstLink()->GetBitmapLeft();
}

CBytePlane* CInstInput::GetArgbLeft()
{
    if (m_links.IsEmpty())
        return nullptr;
    return FirstLink()->GetArgbLeft();
}

// ---- Notifications from a link: the owner receives them with this input's index ----
void CInstInput::MidiRight(DWORD word)
{
    m_pOwner->MidiRight(word);
}

void CInstInput::Midi2Right(DWORD word)
{
    m_pOwner->Midi2Right(word);
}

void CInstInput::Trigger()
{
    m_pOwner->Trigger(int(m_index));
}

void CInstInput::TriggerId(CInst* sender, UINT stamp)
{
    m_pOwner->TriggerId(sender, stamp, int(m_index));
}

void CInstInput::Trigger2Right(DWORD w1, DWORD w2)
{
    m_pOwner->Trigger2Right(w1, w2, int(m_index));
}

void CInstInput::SetFloat(DWORD w1, DWORD w2)
{
    m_pOwner->SetFloat(w1, w2, int(m_index));
}

void CInstInput::SetString(CString text, DWORD word)
{
    m_pOwner->SetString(text, word, int(m_index));
}

void CInstInput::SetNamedValue(CString name, CString value, DWORD word)
{
    m_pOwner->SetNamedValue(name, value, word, int(m_index));
}

void CInstInput::HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    m_pOwner->HitTestRight(x, y, zoom, viewName, path, int(m_index));
}

void CInstInput::HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    m_pOwner->HitTest2Right(x, y, zoom, viewName, path, int(m_index));
}

void CInstInput::MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4)
{
    m_pOwner->MidiEvent(status, channel, data1, data2, w1, w2, w3, w4, int(m_index));
}

void CInstInput::MidiText(DWORD w1, DWORD w2)
{
    m_pOwner->MidiText(w1, w2, int(m_index));
}

void CInstInput::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5)
{
    m_pOwner->ViewEventRight(view, w1, w2, w3, w4, w5, int(m_index));
}

void CInstInput::ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6)
{
    m_pOwner->ViewEvent2Right(view, w1, w2, w3, w4, w5, w6, int(m_index));
}

void CInstInput::_HideWindowControls()
{
    m_pOwner->_HideWindowControls(int(m_index));
}

void CInstInput::_ShowWindowControls()
{
    m_pOwner->_ShowWindowControls(int(m_index));
}

void CInstInput::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra)
{
    m_pOwner->MouseButtonRight(text, button, state, x, y, extra, int(m_index));
}

void CInstInput::ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4)
{
    m_pOwner->ModViewRight(w1, w2, w3, w4, int(m_index));
}

void CInstInput::SetPreset(DWORD value, CString text)
{
    m_pOwner->SetPreset(value, text, int(m_index));
}

void CInstInput::SetPreset2(DWORD w1, DWORD w2)
{
    m_pOwner->SetPreset2(w1, w2, int(m_index));
}

void CInstInput::SetPreset3(DWORD word)
{
    m_pOwner->SetPreset3(word, int(m_index));
}

void CInstInput::BuildCodeRight(CDynCode* unit)
{
    m_pOwner->BuildCodeRight(unit, int(m_index));
}

void CInstInput::BuildCode2Right(CDynCode* unit)
{
    m_pOwner->BuildCode2Right(unit, int(m_index));
}

void CInstInput::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale)
{
    m_pOwner->DrawCustomRight(x, y, view, g, scale, int(m_index));
}

void CInstInput::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    m_pOwner->DrawCustom2Right(view, g, zoom, int(m_index));
}

void CInstInput::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom)
{
    m_pOwner->RedrawAreaRight(view, g, ox, oy, width, height, zoom, int(m_index));
}

void CInstInput::GetMaxAreaRight(float* left, float* top, float* right, float* bottom)
{
    m_pOwner->GetMaxAreaRight(left, top, right, bottom, int(m_index));
}

bool CInstInput::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom)
{
    return m_pOwner->MouseEventRight(view, code, pt, gx, gy, g, zoom, int(m_index));
}

bool CInstInput::IsDynCompiledRight()
{
    return m_pOwner->IsDynCompiledRight(int(m_index));
}

bool CInstInput::GetFileContentRight(CString text, DWORD word)
{
    return m_pOwner->GetFileContentRight(text, word, int(m_index));
}

void CInstInput::setParameterVSTRight(DWORD w1, DWORD w2)
{
    m_pOwner->setParameterVSTRight(w1, w2, int(m_index));
}

bool CInstInput::getParameterVSTRight(DWORD w1, DWORD w2)
{
    return m_pOwner->getParameterVSTRight(w1, w2, int(m_index)) ? true : false;
}

// ---- Drawing: the glyph of the pin's connector kind ----

void CInstInput::DrawGlyphShadow(Gdiplus::Graphics* g, int scale, int x, int y)
{
    if (m_pSymbInput)
        m_pSymbInput->DrawGlyphShadow(g, scale, x + m_offsetX, y + m_offsetY);
}

void CInstInput::DrawGlyph(Gdiplus::Graphics* g, float scale, float x, float y)
{
    if (m_pSymbInput)
        m_pSymbInput->DrawGlyph(g, TruncToInt(scale), TruncToInt(x + float(m_offsetX)),
                                TruncToInt(y + float(m_offsetY)));
}

double CInstInput::GetLinkOffsetX() const
{
    return (m_pSymbInput && m_pSymbInput->m_pKind) ? m_pSymbInput->m_pKind->m_linkOffsetX : 0.0;
}

double CInstInput::GetLinkOffsetY() const
{
    return (m_pSymbInput && m_pSymbInput->m_pKind) ? m_pSymbInput->m_pKind->m_linkOffsetY : 0.0;
}

// ---- The type record's input pins become the owner's input connectors ----

void CSymbol::CreateInputs(CInst* owner, CArrayOf<CInstInput*>& connectors, int gx, int gy) const
{
    for (int i = 0; i < m_inputs.GetSize(); ++i) {
        auto* pin = static_cast<CInputConnectorSymbol*>(m_inputs.GetAt(i));
        if (!pin)
            continue;
        auto* input = new CInstInput(owner, TruncToInt(pin->m_x + gx), TruncToInt(pin->m_y + gy), pin->m_pinName);
        input->m_pSymbInput = pin;
        connectors.Add(input);
    }
}
