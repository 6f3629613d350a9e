// How a class that serves several component types tells which one a component is: its type
// record is compared with the class's own rows, in their fixed order, by key alone or by
// id or key. The first row that matches names the type, and its id is the one the record
// writer saves.
#pragma once
#include <windows.h>

class CSymbol;

struct CTypeRow {
    WORD typeId;
    const char* key;
};

enum class TypeMatch {
    Key,     // the record's type key equals the row's key
    IdOrKey, // the record's type id equals the row's id, or the keys are equal
};

// Whether the record counts as the row's type; a component without a record never does.
bool IsType(const CSymbol* symbol, const CTypeRow& row, TypeMatch match);

// The id of the first row that the record matches, else the fallback (also without a record).
WORD SelectTypeId(const CSymbol* symbol, const CTypeRow* rows, int count, TypeMatch match, WORD fallback);

template <int N>
WORD SelectTypeId(const CSymbol* symbol, const CTypeRow (&rows)[N], TypeMatch match, WORD fallback)
{
    return SelectTypeId(symbol, rows, N, match, fallback);
}
