// CInstOutput: an output connector, where links start. A component fires a notification
// by calling it on one of its outputs, which fans it out over its links in list order; a
// request that arrives over a link reaches the owner with the output's index added. An
// output with several links caches its last mono block per stamp.
#pragma once
#include <windows.h>
#include "engine/InstConnector.h"

class COutputConnectorSymbol;

class CInstOutput : public CInstConnector {
public:
    CInstOutput(CInst* owner, int offsetX, int offsetY, const CString& name);
    // Every link at the output detaches from its input and its level and is deleted.
    ~CInstOutput() override;
    const char* GetClassName() const override { return "CInstOutput"; }

    void RemoveLink(CLink* link);
    // Position of the link in the list, -1 when it is not there.
    int FindLink(const CLink* link) const;

    // Shows "CInstOutput::Log" when the connector has no owner; the text is not shown.
    void Log(const char* text);

    // Requests from a link reach the owner with this output's index; notifications from
    // the owner go to every link in list order (see the fan-out column of the operations'
    // table for the ones that answer).
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int linkNumber, UINT stamp);
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) result name params;
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) result name params;
#include "engine/ConnectorOps.def"

    UINT m_cacheStamp = 0xFFFFFFFEu;   // stamp of the block in the cache
    float* m_pBlockCache = nullptr;     // owned
    int m_cacheLength = 0;              // floats held by the cache
    void* m_ownerTag = nullptr;
    COutputConnectorSymbol* m_pSymbOutput = nullptr; // the pin record; not owned

protected:
    const CConnectorNameSymbol* GetPin() const override;
    void OnDrawWithoutPin() override;
};
