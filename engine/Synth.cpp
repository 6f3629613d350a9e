#include "engine/Synth.h"

#include "engine/InstModule.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/symbols/Symbol.h"
#include "platform/MessageBox.h"

CSynth::CSynth()
{
    m_pOutputUnit = new CDynCode(DynCodeIdCounter++);
}

namespace {
// Releases every unit that is in the list when the step starts, once each: a release may
// take its unit out of the list while the walk goes on, so the walk is over a copy.
void ReleaseUnits(CArrayOf<CDynCode*>& list)
{
    CArrayOf<CDynCode*> units;
    units.Copy(list);
    for (int i = 0; i < units.GetSize(); ++i)
        if (CDynCode* unit = units.GetAt(i))
            unit->Release();
    list.RemoveAll();
}
}

CSynth::~CSynth()
{
    // Workers read upstream components and fire into downstream ones: none may run while
    // the network goes, component by component.
    m_graphWorkers.StopAll();
    CSingleLock lock(&EngineMutex, TRUE);
    // The units go while the components registered with them still exist.
    if (CDynCode* unit = m_pOutputUnit) {
        m_pOutputUnit = nullptr;
        unit->Release();
    }
    ReleaseUnits(m_voiceUnits);
    ReleaseUnits(m_monoUnits);
    delete[] m_pRightBuffer;
    m_pRightBuffer = nullptr;
    delete m_pRoot;
    m_pRoot = nullptr;
}

void CSynth::MidiEvent(int status, int channel, int data1, int data2, int)
{
    // Note handling may create, announce and release units: it stays out of the audio steps.
    CSingleLock lock(&EngineMutex, true);
    if (m_bFillingBuffer)
        AfxMessageBox("m_bFillingBuffer==true", MB_OK);
    if (CInst* midi = m_pMidiTarget) {
        // A host delivers a block's events right before it, the first block's too. The
        // outputs' code is built now, as the first tick would build it, so that the
        // mix-down exists to adopt the voices these events start and they sound from
        // that first block.
        if (!m_bFirstSampleDone && m_pLeftOut && m_pRightOut)
            StartOutputs();
        midi->SendMidi(status, channel, data1, data2);
    }
}

void CSynth::CloseWindowControls(DWORD word)
{
    if (m_pRoot)
        m_pRoot->CloseWindowControls(word);
}

void CSynth::CollectParameters(CObArray* list)
{
    if (m_pRoot && list)
        m_pRoot->AddToParamList(list);
}

namespace {

void AddOnce(CArrayOf<CDynCode*>& list, CDynCode* unit)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i) == unit)
            return;
    list.Add(unit);
}

void RemoveEvery(CArrayOf<CDynCode*>& list, CDynCode* unit)
{
    for (int i = 0; i < list.GetSize();) {
        if (list.GetAt(i) == unit)
            list.RemoveAt(i);
        else
            ++i;
    }
}

}

void CSynth::AddVoiceUnit(CDynCode* unit) { AddOnce(m_voiceUnits, unit); }
void CSynth::RemoveVoiceUnit(CDynCode* unit) { RemoveEvery(m_voiceUnits, unit); }
void CSynth::AddMonoUnit(CDynCode* unit) { AddOnce(m_monoUnits, unit); }
void CSynth::RemoveMonoUnit(CDynCode* unit) { RemoveEvery(m_monoUnits, unit); }

void CSynth::AddPresetControl(CInst* edit, WORD* pPresetIndex)
{
    int position = m_presetControls.Add(edit);
    m_presetIndexSlots.SetAtGrow(position, pPresetIndex);
    if (pPresetIndex)
        *pPresetIndex = WORD(position);
}

void CSynth::RemovePresetControl(CInst* edit)
{
    for (int i = 0; i < m_presetControls.GetSize();) {
        if (m_presetControls.GetAt(i) == edit) {
            m_presetControls.RemoveAt(i);
            m_presetIndexSlots.RemoveAt(i);
        } else {
            ++i;
        }
    }
    for (int i = 0; i < m_presetIndexSlots.GetSize(); ++i)
        if (WORD* slot = m_presetIndexSlots.GetAt(i))
            *slot = WORD(i);
}

CSymbol* CSynth::FindSymbolByNames(const CString& typeKey, const CString& secondName) const
{
    // The label serves as the record's second name.
    for (int i = 0; i < m_panelGraphics.GetSize(); ++i) {
        CSymbol* record = m_panelGraphics.GetAt(i);
        if (record && record->m_key == typeKey && record->m_label == secondName)
            return record;
    }
    return nullptr;
}
