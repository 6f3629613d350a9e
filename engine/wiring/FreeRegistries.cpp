/*
 * Empties the registries through their own free functions; CPlayerApp's destructor calls it.
 */
#include "engine/wiring/FreeRegistries.h"

#include "catalogue/TypeTable.h"
#include "engine/Registries.h"

void FreeRegistries()
{
    FreeConnectorSymbolList();
    FreeOutputConnectorNames();
    FreeInputConnectorNames();
    FreeToolboxList();
    FreeSymbolTable();
}
