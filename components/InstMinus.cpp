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
        std::memcpy(&value, &m_valueA, sizeof value);
        return value;
    }
    m_requestStampB = stamp;
    value = -(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
    std::memcpy(&m_valueA, &value, sizeof value);
    return value;
}

CString CInstMinus::TypeKey() const
{
    return m_pSymbol ? m_pSymbol->m_key : CString();
}

void CInstMinus::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndented(file, "<" + TypeKey(), depth);
    XmlWriteStrAttr(file, " name", GetName());
    XmlWriteIntAttr(file, " x", m_x);
    XmlWriteIntAttr(file, " y", m_y);
    XmlWriteLine(file, " />");
}

void CInstMinus::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedBin(file, "<" + TypeKey(), depth);
    XmlWriteStrAttrBin(file, " name", GetName());
    XmlWriteIntAttrBin(file, " x", m_x);
    XmlWriteIntAttrBin(file, " y", m_y);
    XmlWriteLineBin(file, " />");
}

CString CInstMinus::WriteXmlText(int& depth)
{
    return XmlIndent(depth) + "<" + TypeKey() + XmlStrAttr(" name", GetName()) + XmlIntAttr(" x", m_x) +
           XmlIntAttr(" y", m_y) + " />\n";
}
