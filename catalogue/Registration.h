// The catalogue's registrations, run when an instance is created, in this order: the
// connector kinds, then the connector names (which bind to the kinds), then the types.
// Each registers only on its first call in the process.
#pragma once
#include <windows.h>
#include "platform/String.h"

class CConnectorSymbol;

// The 32 connector kinds, into ConnectorSymbolList.
void RegisterConnectorSymbols();
// The 40 output and 40 input connector names, into OutputConnectorNames and
// InputConnectorNames, each bound to its kind.
void RegisterConnectorNames();

// Every type record: runs RegisterComponentTypes, then appends the toolbox records to
// ToolboxList in their fixed order (141 records, FloatToPoly first). Needs the connector
// names, since pins bind to them as records are built.
void RegisterToolbox();
// Set to 1 once RegisterToolbox has appended its last record; never cleared.
extern BYTE ToolboxRegistered;
// The by-id records: empties SymbolTable and fills it (115 entries), and appends
// FloatToPoly to ToolboxList. Run by RegisterToolbox only.
void RegisterComponentTypes();

// Name records with the kind resolved by name (null when no kind has that name).
void AddOutputConnectorName(const CString& connectorName, const CString& kindName);
void AddInputConnectorName(const CString& connectorName, const CString& kindName);
