#include "frontpanel/InstEdit.h"

#include <cstring>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/EditControlIds.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"
#include "platform/NumberText.h"

namespace {

// What a box reads from its text and takes at input 0.
enum class EditValue { Float, Int, Binary, Text };

// What a box exchanges on its pins besides firing output 0.
enum class EditTalk {
    Triggers,      // nothing else
    Strings,       // takes strings; sends its text after typing and at a rename
    NamedPairs,    // shows, passes on, filters or renames pairs as its caption says; sends
                   // its own pair after typing, after loading and at a rename
    PairOnTrigger, // shows the value of a pair of its own name; sends its pair when input 1 fires
};

enum EditTrait : unsigned {
    kPresetControl = 1u << 0, // one of the controls state snapshots set; input 1 is the preset pin
    kTypingFires = 1u << 1,   // a change of the text fires output 0
    kBoundCaptions = 1u << 2, // captioned "_max" or "_min", the typed number bounds input 0
    kFormatsFloat = 1u << 3,  // its text is the format its float is answered with
};

}

struct CInstEdit::TypeRow {
    WORD id;          // also the id the record is written with
    const char* key;  // the type record's key
    EditValue value;
    EditTalk talk;
    unsigned traits;  // EditTrait bits

    bool Has(EditTrait trait) const { return (traits & trait) != 0; }
};

namespace {

// Compared in this order; a record that matches none gives the first type.
const CInstEdit::TypeRow kTypeRows[] = {
    // id                             key                        value              talk                     traits
    {CInstEdit::kSmallFloat,          "EditSmallFloat",          EditValue::Float,  EditTalk::Triggers,      kTypingFires | kBoundCaptions},
    {CInstEdit::kSmallString,         "EditSmallString",         EditValue::Text,   EditTalk::Strings,       kTypingFires},
    {CInstEdit::kSmallFormatFloat,    "EditSmallFormatFloat",    EditValue::Float,  EditTalk::Triggers,      kFormatsFloat},
    {CInstEdit::kSmallBoolean,        "EditSmallBoolean",        EditValue::Binary, EditTalk::Triggers,      kTypingFires},
    {CInstEdit::kSmallFloatPreset,    "EditSmallFloatPreset",    EditValue::Float,  EditTalk::Triggers,      kPresetControl | kTypingFires},
    {CInstEdit::kSmallIntPreset,      "EditSmallIntPreset",      EditValue::Int,    EditTalk::Triggers,      kPresetControl | kTypingFires},
    {CInstEdit::kSmallParam,          "EditSmallParam",          EditValue::Text,   EditTalk::NamedPairs,    0},
    {CInstEdit::kSmallTriggerToParam, "EditSmallTriggerToParam", EditValue::Text,   EditTalk::PairOnTrigger, 0},
};

const CInstEdit::TypeRow* FindTypeRow(WORD id)
{
    for (const CInstEdit::TypeRow& type : kTypeRows)
        if (type.id == id)
            return &type;
    return nullptr;
}

const CInstEdit::TypeRow& TypeRowOfRecord(const CSymbol* symbol)
{
    if (!symbol)
        return kTypeRows[0];
    for (const CInstEdit::TypeRow& type : kTypeRows)
        if (symbol->m_key == type.key)
            return type;
    const CInstEdit::TypeRow* byId = FindTypeRow(symbol->m_typeId);
    return byId ? *byId : kTypeRows[0];
}

float FloatOfBits(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads the digits at text[i...] into a number no larger than `limit`; false when it is.
bool ReadBoundedNumber(const char* text, size_t& i, int limit)
{
    long number = 0;
    while (text[i] >= '0' && text[i] <= '9') {
        number = number * 10 + (text[i] - '0');
        if (number > limit)
            return false;
        ++i;
    }
    return true;
}

CString FormatFloat(const CString& format, float value)
{
    CString text;
    text.Format(format, double(value));
    return text;
}

}

bool IsFloatFormat(const CString& format)
{
    const char* text = format;
    int conversions = 0;
    for (size_t i = 0; text[i];) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        ++i;
        if (text[i] == '%') {
            ++i;
            continue;
        }
        while (text[i] && std::strchr("-+ #0", text[i]))
            ++i;
        // A width or precision is bounded: the box would otherwise build a text as long
        // as any number typed into it.
        if (!ReadBoundedNumber(text, i, CInstEdit::kLongestFormat))
            return false;
        if (text[i] == '.') {
            ++i;
            if (!ReadBoundedNumber(text, i, CInstEdit::kLongestFormat))
                return false;
        }
        if (!text[i] || !std::strchr("feEgG", text[i]))
            return false;
        ++i;
        if (++conversions > 1)
            return false;
    }
    return true;
}

CInstEdit::CInstEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    m_caption.Empty();
    TakeType(TypeRowOfRecord(symbol));
}

CInstEdit::~CInstEdit()
{
    if (m_pSynth)
        m_pSynth->RemovePresetControl(this);
    m_control.Destroy();
    FreeEditControlId(controlId);
}

bool CInstEdit::IsPresetType() const
{
    return m_pType->Has(kPresetControl);
}

void CInstEdit::SelectType(WORD typeId)
{
    if (const TypeRow* type = FindTypeRow(typeId))
        TakeType(*type);
}

void CInstEdit::TakeType(const TypeRow& type)
{
    m_pType = &type;
    m_typeId = type.id;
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

// ---- Window controls ----

void CInstEdit::MakeEditWindow(HWND parent)
{
    m_control.Make(*this, parent, m_text, EditBoxControl::IdSource::TakenOnMaking);
}

void CInstEdit::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    MakeEditWindow(EditParentWindow(view));
    CInst::Draw(view, g, scale);
    if (!m_control.FindAreaOrReport(*this))
        return;
    m_control.Place(*this, scale);
}

void CInstEdit::MoveWindowControls(CViewBase*, int, int, int, int zoom)
{
    m_control.Place(*this, zoom);
}

void CInstEdit::HideWindowControls()
{
    m_control.Hide();
}

void CInstEdit::ShowWindowControls()
{
    m_control.Show();
}

void CInstEdit::DestroyWindowControls()
{
    m_control.Drop(m_text);
}

void CInstEdit::CreateWindowControls()
{
    MakeEditWindow(m_control.Renew());
}

void CInstEdit::ShowInControl(const CString& text)
{
    if (!m_control.ShowTextLater(text))
        return;
    if (m_control.IsReady())
        ReadValuesFromText();
    TextChanged();
}

bool CInstEdit::ShowText()
{
    if (!HasEditWindow())
        return false;
    m_bSent = 0;
    ShowInControl(m_text);
    return m_bSent != 0;
}

void CInstEdit::FireOutput(CInst* sender, UINT stamp)
{
    if (CInstOutput* out = m_outputs.GetAt(0))
        out->TriggerId(sender, stamp);
}

void CInstEdit::OnEditChange()
{
    CEdit* edit = m_control.Edit();
    if (!edit || edit->IsShowingKeptText())
        return;
    if (m_control.IsShown()) {
        KeepText(m_text, edit->GetWindowText());
        ReadValuesFromText();
    }
    TextChanged();
}

void CInstEdit::ReadValuesFromText()
{
    const CString text = KeptText(m_text);
    m_fValue = float(TextToDouble(text));
    if (m_pType->value == EditValue::Int)
        m_nValue = TextToInt(text);
}

bool CInstEdit::TakeTypedText()
{
    if (m_pType->value != EditValue::Binary)
        return true;
    if (m_text != "true" && m_text != "false")
        return false;
    m_bValue = m_text == "true" ? 1 : 0;
    return true;
}

void CInstEdit::TextChanged()
{
    if (m_pType->Has(kTypingFires) && TakeTypedText()) {
        FireOutput(this, TakePassStamp());
        m_bSent = 1;
    }
    if (!SendsNamedPair())
        return;
    CInstOutput* out = m_outputs.GetAt(0);
    if (m_pType->talk == EditTalk::Strings) {
        if (out)
            out->SetString(m_text, TakePassStamp());
    } else if (m_pType->talk == EditTalk::NamedPairs) {
        // The pair goes with the counter's present value; the counter is not raised.
        if (out)
            out->SetNamedValue(m_caption, m_text, PassStampCounter.load());
        if (CInstInput* in = m_inputs.GetAt(0))
            in->SetStringLeft(0, m_text);
    }
}

// ---- Values offered on the outputs ----

double CInstEdit::GetFrontX() { return double(m_frontX); }
double CInstEdit::GetFrontY() { return double(m_frontY); }
double CInstEdit::GetFrontWidth() { return double(m_frontWidth); }
double CInstEdit::GetFrontHeight() { return double(m_frontHeight); }

int CInstEdit::GetInt(UINT, int)
{
    return m_nValue;
}

bool CInstEdit::GetBool(int)
{
    return m_text == "true";
}

CString CInstEdit::GetString(int)
{
    // The text is kept current by the control's change notifications: it is not read from
    // the control, which would wait for the control's thread.
    const CString text = KeptText(m_text);
    if (m_pType->Has(kFormatsFloat))
        return IsFloatFormat(text) ? FormatFloat(text, m_fValue) : text;
    return text;
}

float CInstEdit::GetFloat(UINT stamp, int)
{
    if (!m_pType->Has(kBoundCaptions) || !IsBoundCaption())
        return m_fValue;
    // The typed number bounds the input; a NaN input gives the typed number.
    m_fValue = float(TextToDouble(KeptText(m_text)));
    CInstInput* in = m_inputs.GetAt(0);
    float v = in ? in->GetFloat(stamp) : 0.0f;
    if (m_caption == "_max")
        return v < m_fValue ? v : m_fValue;
    return v > m_fValue ? v : m_fValue;
}

// ---- Events ----

void CInstEdit::TakeNumberAtInput(UINT stamp)
{
    CInstInput* in = m_inputs.GetAt(0);
    CString text;
    if (m_pType->value == EditValue::Int) {
        m_nValue = in ? in->GetInt(stamp) : 0;
        text.Format("%d", m_nValue);
    } else {
        m_fValue = in ? in->GetFloat(stamp) : 0.0f;
        text.Format("%f", double(m_fValue));
    }
    KeepText(m_text, text);
    // With a control its change notification fires output 0; without one, or when the
    // notification does not reach the box (its level is not the one shown), it fires here.
    if (!ShowText())
        FireOutput(this, TakePassStamp());
}

void CInstEdit::TriggerId(CInst*, UINT stamp, int index)
{
    CInstInput* in0 = m_inputs.GetAt(0);
    switch (m_pType->value) {
    case EditValue::Float:
    case EditValue::Int:
        if (m_pType->Has(kFormatsFloat)) {
            m_fValue = in0 ? in0->GetFloat(stamp) : 0.0f;
            FireOutput(this, stamp); // consumers pull the formatted text
        } else if (m_pType->Has(kBoundCaptions) && IsBoundCaption()) {
            FireOutput(this, stamp); // consumers pull the bounded value
        } else if (index == 0 || !m_pType->Has(kPresetControl)) {
            // The preset pin carries no number; its event would replace the value by the
            // text of whatever is linked there.
            TakeNumberAtInput(stamp);
        }
        break;
    case EditValue::Binary:
        // Only the control's notification fires the output.
        m_bValue = (in0 && in0->GetBool()) ? 1 : 0;
        KeepText(m_text, m_bValue ? "true" : "false");
        if (!IsBoundCaption())
            ShowInControl(m_text);
        break;
    case EditValue::Text:
        if (m_pType->talk == EditTalk::PairOnTrigger && index == 1) {
            if (CInstOutput* out = m_outputs.GetAt(0))
                out->SetNamedValue(m_caption, m_text, stamp);
            break;
        }
        KeepText(m_text, in0 ? in0->GetString() : CString());
        ShowInControl(m_text);
        break;
    }
}

void CInstEdit::SetFloat(DWORD w1, DWORD w2, int)
{
    m_fValue = FloatOfBits(w1);
    CString text;
    text.Format("%f", double(m_fValue));
    KeepText(m_text, text);
    if (!IsBoundCaption())
        ShowInControl(m_text);
    if (CInstOutput* out = m_outputs.GetAt(0))
        out->SetFloat(w1, w2);
}

void CInstEdit::SetString(CString text, DWORD, int)
{
    if (m_pType->talk != EditTalk::Strings)
        return;
    KeepText(m_text, text);
    ShowInControl(text);
}

void CInstEdit::SetNamedValue(CString name, CString value, DWORD word, int)
{
    if (m_pType->talk == EditTalk::PairOnTrigger) {
        if (name == m_caption) {
            KeepText(m_text, value);
            ShowInControl(value);
        }
        return;
    }
    if (m_pType->talk != EditTalk::NamedPairs)
        return;
    CInstOutput* out = m_outputs.GetAt(0);
    if (name == m_caption) {
        KeepText(m_text, value);
        ShowInControl(value);
        if (out)
            out->SetNamedValue(name, value, word);
    } else if (m_caption == "name==") {
        if (name == m_text && out)
            out->SetNamedValue(name, value, word);
    } else if (m_caption == "value==") {
        if (value == m_text && out)
            out->SetNamedValue(name, value, word);
    } else if (m_caption == "rename") {
        if (out)
            out->SetNamedValue(m_text, value, word);
    } else if (out) {
        out->SetNamedValue(name, value, word);
    }
}

void CInstEdit::InitValues()
{
    if (m_pType->value == EditValue::Binary) {
        m_bValue = m_text == "true" ? 1 : 0;
    } else if (m_pType->talk == EditTalk::NamedPairs && SendsNamedPair()) {
        if (CInstOutput* out = m_outputs.GetAt(0))
            out->SetNamedValue(m_caption, m_text, TakePassStamp());
    }
}

void CInstEdit::RenameBroadcast()
{
    CInstOutput* out = m_outputs.GetAt(0);
    if (!out)
        return;
    if (m_pType->talk == EditTalk::Strings)
        out->SetString(m_text, TakePassStamp());
    else if (m_pType->talk == EditTalk::NamedPairs && SendsNamedPair())
        out->SetNamedValue(m_caption, m_text, TakePassStamp());
}

void CInstEdit::SetPreset(DWORD value, CString text, int)
{
    // Only a float preset box answers to a preset number, its caption; the others take
    // the text.
    if (!m_pType->Has(kPresetControl) || m_pType->value != EditValue::Float) {
        m_text = text;
        return;
    }
    if (TextToInt(m_caption) != int(value))
        return;
    m_fValue = float(TextToDouble(text));
    m_text.Format("%f", double(m_fValue));
    if (!ShowText())
        FireOutput(this, TakePassStamp());
}

void CInstEdit::SetPreset2(DWORD w1, DWORD w2, int)
{
    // An index beyond what a preset number can be is not a place in any list.
    auto* texts = reinterpret_cast<CStringArray*>(UINT_PTR(w2));
    if (texts && w1 <= 0xFFFF)
        texts->SetAtGrow(int(w1), m_text);
}

bool CInstEdit::getParameterVSTRight(DWORD w1, DWORD, int)
{
    if (auto* value = reinterpret_cast<float*>(UINT_PTR(w1)))
        *value = float(TextToDouble(m_text));
    return true;
}

void CInstEdit::SetPresetValue(float value)
{
    if (!m_pType->Has(kPresetControl))
        return;
    if (m_pType->value == EditValue::Int) {
        m_nValue = TruncToInt(value);
        m_text.Format("%d", m_nValue);
    } else {
        m_fValue = value;
        m_text.Format("%f", double(value));
    }
}

// ---- Record ----

void CInstEdit::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    m_text = UnescapeEditText(ar.ReadString());
    m_fValue = float(TextToDouble(m_text));
    m_nValue = TextToInt(m_text);
    m_bValue = m_text == "true" ? 1 : 0;
}

void CInstEdit::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, m_typeId);
    ar << EscapeEditText(m_text);
}
