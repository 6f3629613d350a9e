#include "engine/InstOutput.h"

#include <algorithm>
#include "platform/GdiPlus.h"
#include "engine/ConnectorOps.h"
#include "engine/Link.h"
#include "engine/Truncate.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "platform/MessageBox.h"

CInstOutput::CInstOutput(CInst* owner, int offsetX, int offsetY, const CString& name)
    : CInstConnector(owner, offsetX, offsetY, name)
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

void CInstOutput::RemoveLink(CLink* link)
{
    int i = FindLink(link);
    if (i < 0)
        return;
    m_links.RemoveAt(i);
    NoteLinkChange();
}

int CInstOutput::FindLink(const CLink* link) const
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (m_links.GetAt(i) == link)
            return i;
    return -1;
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

// ---- The plain pass-throughs: requests to the owner, notifications to every link. The
// walk goes by index and re-reads the size, so a link that a consumer removes during its
// call ends no walk. ----

#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    result CInstOutput::name params                                                         \
    {                                                                                       \
        if (!m_pOwner)                                                                      \
            return unlinked;                                                                \
        return m_pOwner->name CONNECTOR_OWNER_ARGS_##owner(args);                           \
    }
#define CONNECTOR_FANOUT_EVERY(name, args)             \
    for (int i = 0; i < m_links.GetSize(); ++i)        \
        m_links.GetAt(i)->name args;
#define CONNECTOR_FANOUT_EVERY_FALSE(name, args)       \
    for (int i = 0; i < m_links.GetSize(); ++i)        \
        m_links.GetAt(i)->name args;                   \
    return false;
#define CONNECTOR_FANOUT_UNTIL_FALSE(name, args)       \
    for (int i = 0; i < m_links.GetSize(); ++i)        \
        if (!m_links.GetAt(i)->name args)              \
            return false;                              \
    return true;
#define CONNECTOR_FANOUT_UNTIL_TRUE(name, args)        \
    for (int i = 0; i < m_links.GetSize(); ++i)        \
        if (m_links.GetAt(i)->name args)               \
            return true;                               \
    return false;
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    result CInstOutput::name params                                                         \
    {                                                                                       \
        CONNECTOR_FANOUT_##fanout(name, args)                                               \
    }
#include "engine/ConnectorOps.def"
#undef CONNECTOR_FANOUT_EVERY
#undef CONNECTOR_FANOUT_EVERY_FALSE
#undef CONNECTOR_FANOUT_UNTIL_FALSE
#undef CONNECTOR_FANOUT_UNTIL_TRUE

// ---- The pin record: its kind gives the glyph and where links meet ----

const CConnectorNameSymbol* CInstOutput::GetPin() const
{
    return m_pSymbOutput;
}

void CInstOutput::OnDrawWithoutPin()
{
    Log("m_pSymbOutput!=NULL/r/n");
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
