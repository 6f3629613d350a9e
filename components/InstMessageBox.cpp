/*
 * Shows its caption through AfxMessageBox on request, provided a synth is attached and has
 * finished loading. The two XML writers emit the same element with name and position, and differ
 * only in the kind of file they write to.
 */
#include "components/InstMessageBox.h"

#include "engine/Synth.h"
#include "engine/XmlWriter.h"
#include "platform/MessageBox.h"

namespace {
// Shared by both writers, so their element names cannot drift apart.
const char kElement[] = "MessageBox";
}

void CInstMessageBox::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMessageBox::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstMessageBox::ShowMessage(DWORD, DWORD, DWORD, DWORD, DWORD)
{
    // While the schematic is read and during the after-load pass nothing is shown.
    if (m_pSynth && m_pSynth->m_bLoaded == 1)
        AfxMessageBox(m_caption);
}

void CInstMessageBox::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndentedLine(file, XmlNamedPlaceElement(kElement, GetName(), m_x, m_y), depth);
}

void CInstMessageBox::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlNamedPlaceElement(kElement, GetName(), m_x, m_y), depth);
}
