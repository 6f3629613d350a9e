/*
 * Keeps one float in m_value and copies it into blocks carved from the code units that ask for a
 * stream. GetPointersLeft builds a four-lane or an x87 block and records its closure in m_build.
 * TriggerId pulls the new float and writes it into the rows listed in m_blocks, so a unit's
 * entries must leave that list when the unit is released. The remaining methods pass panel events
 * on to output 0 and write the object as XML.
 */
#include "components/InstFloatToPoly.h"

#include "components/StreamRoutines.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/XmlWriter.h"
#include "engine/symbols/Symbol.h"
#include "engine/codegen/DynCode.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {
constexpr double kNamedValueScale = 270.0;
}

CInstFloatToPoly::~CInstFloatToPoly()
{
    // Deletes only the list entries; the rows they point to lie in blocks carved from the units.
    for (int i = 0; i < m_blocks.GetSize(); ++i)
        delete m_blocks.GetAt(i);
    m_blocks.RemoveAll();
    m_registrations.LeaveAll(this);
}

float CInstFloatToPoly::ReadInput()
{
    CInstInput* in = GetInput(0);
    return in ? in->GetFloat(TakePassStamp()) : 0.0f;
}

void CInstFloatToPoly::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (unit && !m_build.IsFor(unit->m_id)) {
        // Without a synth there is no setting to ask, and the four-lane form is built.
        if (!m_pSynth || m_pSynth->m_bUseSse)
            BuildSse(unit);
        else
            BuildX87(unit);
    }
    m_build.HandOut(pCode, pData);
}

BYTE* CInstFloatToPoly::StartBlock(CDynCode* unit, int bytes)
{
    m_registrations.Register(unit, this);
    // Read before the carve, so m_value is fresh even when there is no room and the unit gets {0,
    // 0}.
    m_value = ReadInput();
    BYTE* block = unit->CarveBlock(bytes);
    if (!block) {
        m_build.Set(unit->m_id, 0, 0);
        return nullptr;
    }
    PutBlockWord(block, kStampOffset, 0);
    return block;
}

void CInstFloatToPoly::FinishBlock(CDynCode* unit, const void* routine, BYTE* block)
{
    const CCodeClosure closure = MakeClosure(routine, block);
    m_build.Set(unit->m_id, closure.code, closure.data);
}

void CInstFloatToPoly::BuildSse(CDynCode* unit)
{
    BYTE* block = StartBlock(unit, kBlockBytes);
    if (!block)
        return;
    PutFloatRow(block, kValueRowOffset, m_value);
    // The row's address is kept so that WriteRows can change the value under a routine that is
    // already built, with no new build.
    m_blocks.Add(new CPolyValueBlock(reinterpret_cast<float*>(block + kValueRowOffset), unit));
    FinishBlock(unit, LaneRowRoutine(), block);
}

void CInstFloatToPoly::BuildX87(CDynCode* unit)
{
    BYTE* block = StartBlock(unit, kX87BlockBytes);
    if (!block)
        return;
    PutBlockFloat(block, kX87ValueOffset, m_value);
    FinishBlock(unit, LaneValueX87Routine(), block);
}

void CInstFloatToPoly::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
    // Runs from the end, so that a removal does not shift the entries still to be visited.
    for (int i = m_blocks.GetSize() - 1; i >= 0; --i) {
        auto* block = static_cast<CPolyValueBlock*>(m_blocks.GetAt(i));
        if (block->m_pUnit == unit) {
            m_blocks.RemoveAt(i);
            delete block;
        }
    }
}

void CInstFloatToPoly::WriteRows()
{
    for (int i = 0; i < m_blocks.GetSize(); ++i) {
        float* row = static_cast<CPolyValueBlock*>(m_blocks.GetAt(i))->m_pRow;
        for (int lane = 0; lane < kLaneCount; ++lane)
            row[lane] = m_value;
    }
}

void CInstFloatToPoly::TriggerId(CInst*, UINT stamp, int)
{
    CInstInput* in = GetInput(0);
    // Pulls with the event's own stamp, where ReadInput takes a fresh one. With no input connected
    // the rows become 0.0.
    m_value = in ? in->GetFloat(stamp) : 0.0f;
    WriteRows();
}

void CInstFloatToPoly::InitValues()
{
    m_value = ReadInput();
}

float CInstFloatToPoly::GetFloat(UINT, int)
{
    return m_value;
}

float CInstFloatToPoly::GetValueLeft(CDynCode*, UINT, int)
{
    // Refreshes m_value but leaves the rows already built as they are; those are rewritten in
    // TriggerId.
    m_value = ReadInput();
    return m_value;
}

short CInstFloatToPoly::GetSpeedLeft(UINT, int)
{
    return 2;
}

void CInstFloatToPoly::SetString(CString, DWORD, int)
{
    // The text itself is dropped; output 0 only gets a plain trigger.
    if (CInstOutput* out = GetOutput(0))
        out->Trigger();
}

void CInstFloatToPoly::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->MouseButtonRight(text, button, state, x, y, extra);
}

void CInstFloatToPoly::SetNamedValue2(CString name, float value, DWORD, int)
{
    CString text;
    // A value of 0.5 goes out as the text 135.000000, since %f prints six decimals.
    text.Format("%f", double(value) * kNamedValueScale);
    if (CInstOutput* out = GetOutput(0))
        out->SetNamedValue(name, text, TakePassStamp());
}

void CInstFloatToPoly::SetNamedValue(CString, CString, DWORD, int) {}

void CInstFloatToPoly::BuildCodeRight(CDynCode*, int) {}

CString CInstFloatToPoly::XmlElement() const
{
    const CString key = m_pSymbol ? m_pSymbol->m_key : CString();
    // Each attribute name brings its own leading space, which keeps the attributes apart; without
    // it they would run together.
    return "<" + key + XmlStrAttr(" name", m_name) + XmlStrAttr(" caption", m_caption) + XmlIntAttr(" x", m_x) +
           XmlIntAttr(" y", m_y) + " />";
}

void CInstFloatToPoly::WriteXml(CStdioFile* file, int& depth) { XmlWriteIndentedLine(file, XmlElement(), depth); }

void CInstFloatToPoly::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlElement(), depth);
}

CString CInstFloatToPoly::WriteXmlText(int& depth) { return XmlIndent(depth) + XmlElement() + "\n"; }

void CInstFloatToPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFloatToPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
