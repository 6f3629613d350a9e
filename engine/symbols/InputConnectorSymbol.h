// The record of an input connector name: a registry entry, or an input pin of a type
// record, which input connectors keep as their connector-type symbol.
#pragma once
#include "engine/symbols/ConnectorNameSymbol.h"

class CInputConnectorSymbol : public CConnectorNameSymbol {
public:
    const char* GetClassName() const override { return "CInputConnectorSymbol"; }
};
