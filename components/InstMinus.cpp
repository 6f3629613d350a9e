/*
 * Negates a float and keeps the result for the current pass, so that several consumers pulling
 * with one stamp cost one upstream request. One class serves several record types: the symbol's
 * key selects the saved type id and also names the XML element.
 */
#include "components/InstMinus.h"

#include <cstring>
#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/XmlWriter.h"
#include "engine/symbols/Symbol.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {89, "MinusFloat"},
    {95, "MinusPoly"},
    {110, "MinusSample"},
};
// The fallback id, equal to that of the MinusFloat row.
const WORD kDefaultTypeId = 89;
}

WORD CInstMinus::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstMinus::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMinus::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

float CInstMinus::GetFloat(UINT stamp, int)
{
    float value;
    if (stamp == m_requestStampB) {
        // The slot holds the float's bits, so they are copied rather than converted as a number.
        std::memcpy(&value, &m_valueA, sizeof value);
        return value;
    }
    // Marked before the pull: should a loop in the schematic lead back here with the same stamp,
    // the old value is returned instead of recursing without end.
    m_requestStampB = stamp;
    value = -(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
    std::memcpy(&m_valueA, &value, sizeof value);
    return value;
}

CString CInstMinus::TypeKey() const
{
    // Without a symbol the key is empty.
    return m_pSymbol ? m_pSymbol->m_key : CString();
}

// The three text forms write one element: <key name x y />.
void CInstMinus::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndentedLine(file, XmlNamedPlaceElement(TypeKey(), GetName(), m_x, m_y), depth);
}

void CInstMinus::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlNamedPlaceElement(TypeKey(), GetName(), m_x, m_y), depth);
}

CString CInstMinus::WriteXmlText(int& depth)
{
    return XmlIndent(depth) + XmlNamedPlaceElement(TypeKey(), GetName(), m_x, m_y) + "\n";
}
