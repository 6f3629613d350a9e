#include "components/InstMessageBox.h"

#include "engine/XmlWriter.h"

namespace {
const char kElement[] = "MessageBox";
}

void CInstMessageBox::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMessageBox::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstMessageBox::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndentedLine(file, XmlNamedPlaceElement(kElement, GetName(), m_x, m_y), depth);
}

void CInstMessageBox::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlNamedPlaceElement(kElement, GetName(), m_x, m_y), depth);
}
