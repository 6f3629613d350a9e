/*
 * Compares a symbol with rows of type id and key; the first fitting row wins, so row order decides
 * when id and key fit different rows.
 */
#include "components/TypeRows.h"

#include "engine/symbols/Symbol.h"

bool IsType(const CSymbol* symbol, const CTypeRow& row, TypeMatch match)
{
    if (!symbol)
        return false;
    if (match == TypeMatch::IdOrKey && symbol->m_typeId == row.typeId)
        return true;
    return symbol->m_key == row.key;
}

WORD SelectTypeId(const CSymbol* symbol, const CTypeRow* rows, int count, TypeMatch match, WORD fallback)
{
    for (int i = 0; i < count; ++i)
        if (IsType(symbol, rows[i], match))
            return rows[i].typeId;
    return fallback;
}
