/*
 * Emits the x87 and integer instructions of a table lookup for one lane; the base goes into esi
 * once, then address and store alternate per lane.
 */
#include "components/EynLookup.h"

#include "engine/codegen/Global.h"

void EmitTableBase(const void* table, BYTE* buffer, int* pPosition)
{
    CGlobal::Assemble1("mov esi,i1", int(reinterpret_cast<UINT_PTR>(table)), buffer, pPosition);
}

void EmitEntryAddress(int indexSlot, DWORD mask, BYTE* buffer, int* pPosition)
{
    CGlobal::Assemble1("mov eax,dword ptr[ebp+i1]", indexSlot, buffer, pPosition);
    CGlobal::Assemble1("and eax,i1", int(mask), buffer, pPosition);
    // mul also overwrites edx. Index 0x105 with mask 0xFF gives entry 5, so offset 20.
    CGlobal::Assemble1("mov ebx,i1", 4, buffer, pPosition);
    CGlobal::Assemble("mul ebx", buffer, pPosition);
    CGlobal::Assemble("push esi", buffer, pPosition);
    CGlobal::Assemble("add esi,eax", buffer, pPosition);
}

void EmitFloatEntryStore(int resultSlot, BYTE* buffer, int* pPosition)
{
    CGlobal::Assemble("fld dword ptr[esi]", buffer, pPosition);
    CGlobal::Assemble1("fstp dword ptr[ebp+i1]", resultSlot, buffer, pPosition);
    // Balances the push in EmitEntryAddress.
    CGlobal::Assemble("pop esi", buffer, pPosition);
}
