#include "frontpanel/InstEdit.h"

#include <cstdlib>
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

namespace {

struct EditType {
    WORD id;
    const char* key;
};

// Compared in this order; a record that matches none gives the first type.
const EditType kEditTypes[] = {
    {CInstEdit::kSmallFloat, "EditSmallFloat"},
    {CInstEdit::kSmallString, "EditSmallString"},
    {CInstEdit::kSmallFormatFloat, "EditSmallFormatFloat"},
    {CInstEdit::kSmallBoolean, "EditSmallBoolean"},
    {CInstEdit::kSmallFloatPreset, "EditSmallFloatPreset"},
    {CInstEdit::kSmallIntPreset, "EditSmallIntPreset"},
    {CInstEdit::kSmallParam, "EditSmallParam"},
    {CInstEdit::kSmallTriggerToParam, "EditSmallTriggerToParam"},
};

bool IsEditType(WORD id)
{
    for (const EditType& type : kEditTypes)
        if (type.id == id)
            return true;
    return false;
}

WORD EditTypeOfRecord(const CSymbol* symbol)
{
    if (!symbol)
        return CInstEdit::kSmallFloat;
    for (const EditType& type : kEditTypes)
        if (symbol->m_key == type.key)
            return type.id;
    return IsEditType(symbol->m_typeId) ? symbol->m_typeId : CInstEdit::kSmallFloat;
}

}

CInstEdit::CInstEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    m_caption.Empty();
    m_typeId = EditTypeOfRecord(symbol);
    UpdatePresetEnrolment();
}

CInstEdit::~CInstEdit()
{
    if (m_pSynth)
        m_pSynth->RemovePresetControl(this);
}

bool CInstEdit::IsPresetType() const
{
    return m_typeId == kSmallFloatPreset || m_typeId == kSmallIntPreset;
}

void CInstEdit::SelectType(WORD typeId)
{
    if (!IsEditType(typeId))
        return;
    m_typeId = typeId;
    UpdatePresetEnrolment();
}

void CInstEdit::UpdatePresetEnrolment()
{
    if (!m_pSynth || m_bEnrolled == IsPresetType())
        return;
    if (IsPresetType()) {
        m_pSynth->AddPresetControl(this, &m_presetIndex);
    } else {
        m_pSynth->RemovePresetControl(this);
        m_presetIndex = kNotPreset;
    }
    m_bEnrolled = IsPresetType();
}

void CInstEdit::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    m_text = UnescapeEditText(ar.ReadString());
    m_fValue = float(atof(m_text));
    m_nValue = atoi(m_text);
    m_bValue = m_text == "true" ? 1 : 0;
}

void CInstEdit::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, m_typeId);
    ar << EscapeEditText(m_text);
}
