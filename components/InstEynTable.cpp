/*
 * Emits a lookup into one of three shared tables for each lane. The symbol decides which one:
 * TypeId finds the id that SaveBin writes, and Table finds the address that EmitStep builds into
 * the code. The constructor has the tables built before any code can refer to them.
 */
#include "components/InstEynTable.h"

#include "components/EynLookup.h"
#include "components/TypeRows.h"
#include "components/tables/DynTables.h"
#include "engine/codegen/CodeContract.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {171, "DynTableCosine"},
    {183, "DynTableExp2"},
};
const WORD kDefaultTypeId = 172;

// In the order in which the code pass picks its table.
const CTypeRow kSine = {172, "DynTableSine"};
const CTypeRow kCosine = {171, "DynTableCosine"};
}

CInstEynTable::CInstEynTable(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInstEynOneInput(synth, parent, symbol, x, y, frontX, frontY)
{
    BuildDynTablesOnce();
}

WORD CInstEynTable::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

const float* CInstEynTable::Table() const
{
    if (IsType(m_pSymbol, kSine, TypeMatch::IdOrKey))
        return DynSineTable;
    if (IsType(m_pSymbol, kCosine, TypeMatch::IdOrKey))
        return DynCosineTable;
    return DynExp2Table;
}

void CInstEynTable::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynTable::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

void CInstEynTable::EmitStep(CDynCode*, BYTE* buffer, int* pPosition)
{
    // The table is chosen once, while the code is emitted; the emitted code makes no choice of its
    // own when it runs.
    EmitTableBase(Table(), buffer, pPosition);
    for (int k = 0; k < kRowBytes; k += 4) {
        // The mask wraps the index: 65,537 reads entry 1 and -1 reads entry 65,535.
        EmitEntryAddress(m_inputSlot + k, kWaveTableMask, buffer, pPosition);
        EmitFloatEntryStore(m_resultSlot + k, buffer, pPosition);
    }
}
