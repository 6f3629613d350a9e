/*
 * Joins a float edit box to the synth's list of host parameters. A host change enters through
 * SetParameter, which stores the number and its text before it fires output 0, so a consumer that
 * pulls GetFloat during that event gets the new value. The list holds plain pointers, so the
 * destructor has to clear its own.
 */
#include "frontpanel/InstEditFloatPreset.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"
#include "platform/EditCtrl.h"

CInstEditFloatPreset::CInstEditFloatPreset(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                           int frontX, int frontY)
    : CInstEditNumber(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstEditFloatPreset::~CInstEditFloatPreset()
{
    if (!m_pSynth)
        return;
    CObArray& params = m_pSynth->m_params;
    // The scan goes on after a match, so a component listed twice leaves no pointer behind.
    for (int i = 0; i < params.GetSize(); ++i)
        if (params.GetAt(i) == this)
            params.SetAt(i, nullptr);
}

float CInstEditFloatPreset::GetFloat(UINT, int)
{
    return m_value;
}

void CInstEditFloatPreset::TriggerId(CInst* sender, UINT stamp, int index)
{
    // The stamp is shared by the inputs: if input 1 brings stamp 7 first, a value at input 0 with
    // stamp 7 is dropped.
    if (stamp == m_presetStamp)
        return;
    m_presetStamp = stamp;
    // The texts at inputs 1 to 3 are pulled when the host asks for them.
    if (index == 0)
        ShowArrivedValue(sender, stamp);
}

void CInstEditFloatPreset::AddToParamList(CObArray* list)
{
    if (list)
        list->Add(this);
}

void CInstEditFloatPreset::SetParameter(float value)
{
    KeepValue(value);
    FireOutput(this, TakePassStamp());
}

CString CInstEditFloatPreset::InputText(int index)
{
    CInstInput* in = m_inputs.GetAt(index);
    return in ? in->GetString() : CString();
}

CString CInstEditFloatPreset::GetParameterName() { return InputText(kNameInput); }
CString CInstEditFloatPreset::GetParameterDisplay() { return InputText(kDisplayInput); }
CString CInstEditFloatPreset::GetParameterLabel() { return InputText(kLabelInput); }

CInstEditFloatPreset* CInstEditFloatPreset::ParameterAt(const CObArray& params, int index)
{
    // The cast gives null for an emptied entry and also for an entry of another class.
    return dynamic_cast<CInstEditFloatPreset*>(params.GetAt(index));
}

void CInstEditFloatPreset::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    float value = 0.0f;
    ar >> value;
    // The box shows the stored value from the editor's first open on, not only once a
    // value or a host change has come.
    KeepValue(value);
}

void CInstEditFloatPreset::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << m_value;
}
