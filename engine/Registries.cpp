#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"

// Built before, and so destroyed after, the application object, whose destructor frees
// their records at unload (without the priority the order would follow the link order).
CObArray ToolboxList __attribute__((init_priority(200)));
CObArray ConnectorSymbolList __attribute__((init_priority(200)));
CObArray OutputConnectorNames __attribute__((init_priority(200)));
CObArray InputConnectorNames __attribute__((init_priority(200)));

// The first record of the list whose field equals the name, byte for byte.
template <typename T, typename Field>
static T* FindFirst(const CObArray& list, const CString& name, Field field)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        auto record = static_cast<T*>(list.GetAt(i));
        if (record && field(*record) == name)
            return record;
    }
    return nullptr;
}

CSymbol* FindToolboxSymbol(CString key)
{
    return FindFirst<CSymbol>(ToolboxList, key, [](const CSymbol& s) -> const CString& { return s.m_key; });
}

CConnectorSymbol* FindConnectorSymbol(CString kindName)
{
    return FindFirst<CConnectorSymbol>(ConnectorSymbolList, kindName,
                                       [](const CConnectorSymbol& k) -> const CString& { return k.m_name; });
}

COutputConnectorSymbol* FindOutputConnectorName(CString connectorName)
{
    return FindFirst<COutputConnectorSymbol>(
        OutputConnectorNames, connectorName,
        [](const COutputConnectorSymbol& n) -> const CString& { return n.m_connectorName; });
}

CInputConnectorSymbol* FindInputConnectorName(CString connectorName)
{
    return FindFirst<CInputConnectorSymbol>(
        InputConnectorNames, connectorName,
        [](const CInputConnectorSymbol& n) -> const CString& { return n.m_connectorName; });
}

void FreeConnectorSymbolList() { DeleteAllObjects(ConnectorSymbolList); }
void FreeOutputConnectorNames() { DeleteAllObjects(OutputConnectorNames); }
void FreeInputConnectorNames() { DeleteAllObjects(InputConnectorNames); }
void FreeToolboxList() { DeleteAllObjects(ToolboxList); }
