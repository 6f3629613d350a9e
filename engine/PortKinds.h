// What the module ports of both directions share: the rows that give each port kind its
// archive type id, the "XY" kinds, which place their module connector from the values at
// two of their inputs, and the way a port finds and drops the module connector it stands
// for.
#pragma once
#include <cstddef>
#include <windows.h>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/PortGuard.h"
#include "engine/Truncate.h"
#include "engine/XmlWriter.h"
#include "platform/MessageBox.h"
#include "platform/String.h"

struct PortKindId {
    const char* kind;
    WORD id;
};

// The id of the kind's row; `fallback` for a kind that has none.
template <size_t N>
WORD PortTypeIdForKind(const PortKindId (&rows)[N], const CString& kind, WORD fallback)
{
    for (const PortKindId& row : rows)
        if (kind == row.kind)
            return row.id;
    return fallback;
}

// The first row with the id; null for an id that has none.
template <size_t N>
const PortKindId* PortKindRow(const PortKindId (&rows)[N], WORD typeId)
{
    for (const PortKindId& row : rows)
        if (row.id == typeId)
            return &row;
    return nullptr;
}

inline bool IsXYPortKind(const CString& kind)
{
    int n = kind.GetLength();
    return n >= 2 && kind.GetAt(n - 2) == 'X' && kind.GetAt(n - 1) == 'Y';
}

// Moves a module connector by the values at two inputs, in whole grid units; x is asked
// first, each with a fresh stamp.
template <class Connector>
void PlaceConnectorFromInputs(Connector* connector, CInstInput* inX, CInstInput* inY)
{
    float x = inX->GetFloat(TakePassStamp());
    float y = inY->GetFloat(TakePassStamp());
    connector->m_offsetX = TruncToInt(x);
    connector->m_offsetY = TruncToInt(y);
}

// The module connector at a port's index in the module's list (m_inputs or m_outputs).
// Null while the index is unset, after the message when one is given; null, silently,
// past the nesting bound or without a module.
template <class Connector>
Connector* ModuleConnectorAt(CInst* module, CArrayOf<Connector*> CInst::*connectors, int index, int nesting,
                             const char* message)
{
    if (index < 0) {
        if (message)
            AfxMessageBox(message, MB_OK);
        return nullptr;
    }
    if (nesting > kMaxPortNesting || !module)
        return nullptr;
    return (module->*connectors).GetAt(index);
}

// A port that goes deletes the module connector at its index, and that connector's links
// with it, and empties both entries at the index; the module's counts stay.
template <class Connector, class Port>
void DropModuleConnector(CArrayOf<Connector*>& connectors, CArrayOf<Port*>& ports, int index)
{
    delete connectors.GetAt(index);
    connectors.SetAt(index, nullptr);
    ports.SetAt(index, nullptr);
}

// A port's text-form element names the port and gives its place, in the two file
// variants; the string variant has none.
inline void WritePortElement(const CXmlSink& sink, const char* tag, const CString& name, int x, int y, int depth)
{
    if (sink.GetForm() != CXmlSink::Form::String)
        sink.WriteIndentedLine(XmlNamedPlaceElement(tag, name, x, y), depth);
}
