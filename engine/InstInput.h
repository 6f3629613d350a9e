// CInstInput: an input connector, where links arrive at a component. It carries its
// owner's requests upstream to the producer behind its links (the first link, or every
// link for the few requests that visit all), hands the notifications that arrive over a
// link to its owner with its own index added, keeps its links and draws its glyph.
#pragma once
#include <windows.h>
#include "engine/InstConnector.h"

class CInputConnectorSymbol;

class CInstInput : public CInstConnector {
public:
    CInstInput(CInst* owner, int offsetX, int offsetY, const CString& name);
    // Every link at the input detaches from its output and its level and is deleted.
    ~CInstInput() override;
    const char* GetClassName() const override { return "CInstInput"; }

    // Removes the first occurrence and renumbers the input-side numbers of the rest.
    void RemoveLink(CLink* link);


    // Requests from the owner go upstream to the first link (SetStringLeft, RedrawAreaLeft,
    // RedrawArea2Left and GetMonoBlockLeft visit every link); without a link they get
    // their neutral answer. Notifications from a link reach the owner with this input's
    // index.
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, UINT stamp);
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) result name params;
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) result name params;
#include "engine/ConnectorOps.def"

    CInputConnectorSymbol* m_pSymbInput = nullptr; // the pin record; not owned

protected:
    const CConnectorNameSymbol* GetPin() const override;

private:
    CLink* FirstLink() const { return m_links.GetAt(0); }
};
