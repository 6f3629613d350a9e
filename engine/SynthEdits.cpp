// The synth's side of a deletion from the editor: the component leaves every list that
// the audio path, the editor's idle or the host's calls walk, so that none of them reaches
// it once it is freed.
#include "engine/Synth.h"

#include "engine/EditorWindow.h"
#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/SynthLists.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

namespace {
void LeaveUnits(CArrayOf<CDynCode*>& units, CInst* inst)
{
    for (int i = 0; i < units.GetSize(); ++i)
        if (CDynCode* unit = units.GetAt(i))
            unit->RemoveModule(inst);
}

template <typename T>
void ClearIf(T*& field, const CInst* inst)
{
    if (static_cast<const CInst*>(field) == inst)
        field = nullptr;
}
}

void CSynth::ForgetComponent(CInst* inst)
{
    if (!inst)
        return;
    CSingleLock lock(&EngineMutex, true);
    if (inst->IsModule()) {
        if (CSchematic* level = static_cast<CInstModule*>(inst)->GetSchematic())
            for (int i = 0; i < level->m_insts.GetSize(); ++i)
                ForgetComponent(level->m_insts.GetAt(i));
    }
    LeaveSynthList(m_perSampleList, inst);
    LeaveSynthList(m_blockHooks, inst);
    LeaveSynthList(m_redrawQueue, inst);
    for (CInstArray& list : m_audioInputs)
        LeaveSynthList(list, inst);
    // A host parameter keeps its index: its entry stays, empty.
    for (int i = 0; i < m_params.GetSize(); ++i)
        if (m_params.GetAt(i) == static_cast<CObject*>(inst))
            m_params.SetAt(i, nullptr);
    if (m_pOutputUnit)
        m_pOutputUnit->RemoveModule(inst);
    LeaveUnits(m_voiceUnits, inst);
    LeaveUnits(m_monoUnits, inst);
    ClearIf(m_pLeftOut, inst);
    ClearIf(m_pRightOut, inst);
    ClearIf(m_pMidiTarget, inst);
    ClearIf(m_pVstView, inst);
    ClearIf(m_pPendingViewModule, inst);
    if (m_pViewModule == inst)
        m_pViewModule = m_pRoot;
    if (m_pWnd)
        m_pWnd->ForgetComponent(inst);
}
