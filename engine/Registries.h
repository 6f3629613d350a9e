// The process-wide lists that registration fills and that live until the library is
// unloaded, with their look-ups by name: linear, exact and case-sensitive, first match
// wins. The lists own their records.
#pragma once
#include "platform/Arrays.h"
#include "platform/String.h"

class CConnectorSymbol;
class CInputConnectorSymbol;
class COutputConnectorSymbol;
class CSymbol;

extern CObArray ToolboxList;          // CSymbol*, found by type key
extern CObArray ConnectorSymbolList;  // CConnectorSymbol*, found by kind name
extern CObArray OutputConnectorNames; // COutputConnectorSymbol*, found by connector name
extern CObArray InputConnectorNames;  // CInputConnectorSymbol*, found by connector name

CSymbol* FindToolboxSymbol(CString key);
CConnectorSymbol* FindConnectorSymbol(CString kindName);
COutputConnectorSymbol* FindOutputConnectorName(CString connectorName);
CInputConnectorSymbol* FindInputConnectorName(CString connectorName);

// Clean-up at unload: each deletes every record of its list, from index 0 upwards, and
// empties the list. Deleting a name record leaves its kind alone.
void FreeConnectorSymbolList();
void FreeOutputConnectorNames();
void FreeInputConnectorNames();
void FreeToolboxList();
