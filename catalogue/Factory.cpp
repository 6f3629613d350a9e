/*
 * Looks up a type id in both the type table and the catalogue, then calls the construct function
 * of the catalogue row with the record it found.
 */
#include "catalogue/Factory.h"

#include "catalogue/Catalogue.h"
#include "catalogue/TypeTable.h"
#include "engine/InstModule.h"

// The module-properties type: at most one per module is its Props.
constexpr short kPropsTypeId = 286;

CInst* CreateComponentById(CSynth* synth, CInstModule* module, short id, BYTE x, BYTE y)
{
    if (id < 1)
        return nullptr;
    CSymbol* record = FindSymbolById(id);
    if (!record)
        return nullptr;
    // Having a record is not enough: a row made by key, or one without a construct function, also
    // gives null.
    const CatalogueRow* row = FindCatalogueRow(id);
    if (!row || row->madeBy != MadeBy::Table || !row->construct)
        return nullptr;
    if (id == kPropsTypeId && !module)
        return nullptr;
    CInst* inst = row->construct(synth, module, record, x, y);
    if (id == kPropsTypeId && inst && !module->m_pProps)
        module->m_pProps = inst;
    return inst;
}
