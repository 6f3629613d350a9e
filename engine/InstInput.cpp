#include "engine/InstInput.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "platform/GdiPlus.h"
#include "engine/ConnectorOps.h"
#include "engine/Link.h"
#include "engine/Truncate.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"

CInstInput::CInstInput(CInst* owner, int offsetX, int offsetY, const CString& name)
    : CInstConnector(owner, offsetX, offsetY, name)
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

void CInstInput::RemoveLink(CLink* link)
{
    for (int i = 0; i < m_links.GetSize(); ++i) {
        if (m_links.GetAt(i) == link) {
            m_links.RemoveAt(i);
            NoteLinkChange();
            for (int k = 0; k < m_links.GetSize(); ++k)
                if (CLink* rest = m_links.GetAt(k))
                    rest->m_inNumber = BYTE(k);
            return;
        }
    }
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

// ---- The plain pass-throughs: requests to the first link, notifications to the owner ----

#define CONNECTOR_INPUT_FIRST_LINK(result, name, params, args, unlinked) \
    result CInstInput::name params                                       \
    {                                                                    \
        if (m_links.IsEmpty())                                           \
            return unlinked;                                             \
        return FirstLink()->name args;                                   \
    }
#define CONNECTOR_INPUT_EVERY_LINK(result, name, params, args, unlinked)
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    CONNECTOR_INPUT_##input(result, name, params, args, unlinked)
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    result CInstInput::name params                                                          \
    {                                                                                       \
        return m_pOwner->name CONNECTOR_OWNER_ARGS_##owner(args);                           \
    }
#include "engine/ConnectorOps.def"
#undef CONNECTOR_INPUT_FIRST_LINK
#undef CONNECTOR_INPUT_EVERY_LINK

// ---- The pin record: its kind gives the glyph and where links meet ----

const CConnectorNameSymbol* CInstInput::GetPin() const
{
    return m_pSymbInput;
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
