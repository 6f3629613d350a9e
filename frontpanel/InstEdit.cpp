#include "frontpanel/InstEdit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolArea.h"
#include "frontpanel/EditControlIds.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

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
    int length = std::snprintf(nullptr, 0, format, double(value));
    if (length <= 0)
        return CString();
    std::vector<char> buffer(size_t(length) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), format, double(value));
    return CString(buffer.data(), length);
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
    m_typeId = EditTypeOfRecord(symbol);
    UpdatePresetEnrolment();
}

CInstEdit::~CInstEdit()
{
    if (m_pSynth)
        m_pSynth->RemovePresetControl(this);
    if (m_pEdit) {
        if (m_bWindowReady)
            m_pEdit->DestroyWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    FreeEditControlId(controlId);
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

// ---- Window controls ----

bool CInstEdit::HasEditWindow() const
{
    return m_pEdit && m_pEdit->HasWindow();
}

void CInstEdit::MakeEditWindow(HWND parent)
{
    // A control whose window went with an earlier editor window is made again.
    if (IsEditControlLost(m_pEdit)) {
        delete m_pEdit;
        m_pEdit = nullptr;
        m_bWindowReady = 0;
    }
    // Without a window to stand in (a view drawn off-screen) nothing is tried, and the
    // next draw in a window makes the control.
    if (m_bWindowReady || !parent)
        return;
    if (!m_pEdit)
        m_pEdit = new CEdit;
    CSymbolArea* area = FindEditArea(*this);
    if (area && !m_pEdit->m_hWnd) {
        // The id comes from the table the edit-base components use, so that no two live
        // controls carry the same id; the box keeps it for its life.
        if (controlId < kFirstEditControlId)
            controlId = AllocEditControlId();
        int scale = m_pSynth ? m_pSynth->m_editScale : 10;
        // The text goes in with the window: making the control is not typing.
        CreateEditControl(*m_pEdit, parent, EditAreaRect(*this, *area, scale), controlId, m_text);
    }
    m_bWindowReady = 1;
}

void CInstEdit::PlaceControl(int zoom)
{
    CSymbolArea* area = FindEditArea(*this);
    if (area && HasEditWindow() && m_bWindowReady)
        PlaceEditControl(*m_pEdit, EditAreaRect(*this, *area, zoom));
}

void CInstEdit::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    MakeEditWindow(EditParentWindow(view));
    CInst::Draw(view, g, scale);
    if (!FindEditAreaOrReport(*this, m_bAreaReported))
        return;
    PlaceControl(scale);
}

void CInstEdit::MoveWindowControls(CViewBase*, int, int, int, int zoom)
{
    PlaceControl(zoom);
}

void CInstEdit::HideWindowControls()
{
    if (HasEditWindow())
        m_pEdit->ShowWindow(SW_HIDE);
}

void CInstEdit::ShowWindowControls()
{
    if (!HasEditWindow())
        return;
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->Invalidate(TRUE);
}

void CInstEdit::DestroyWindowControls()
{
    if (!m_bWindowReady || !m_pEdit)
        return;
    if (HasEditWindow())
        m_text = m_pEdit->GetWindowText();
    m_bWindowReady = 0;
    delete m_pEdit;
    m_pEdit = nullptr;
}

void CInstEdit::CreateWindowControls()
{
    HWND parent = HasEditWindow() ? ::GetParent(m_pEdit->m_hWnd) : nullptr;
    delete m_pEdit;
    m_pEdit = new CEdit;
    m_bWindowReady = 0;
    MakeEditWindow(parent);
}

void CInstEdit::ShowInControl(const CString& text)
{
    if (!HasEditWindow() || m_pEdit->ShowText(text))
        return;
    if (m_bWindowReady)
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
    if (!m_pEdit || m_pEdit->IsShowingKeptText())
        return;
    if (HasEditWindow() && m_bWindowReady) {
        KeepText(m_text, m_pEdit->GetWindowText());
        ReadValuesFromText();
    }
    TextChanged();
}

void CInstEdit::ReadValuesFromText()
{
    const CString text = KeptText(m_text);
    m_fValue = float(atof(text));
    if (m_typeId == kSmallIntPreset)
        m_nValue = atoi(text);
}

void CInstEdit::TextChanged()
{
    switch (m_typeId) {
    case kSmallString:
    case kSmallFloat:
    case kSmallFloatPreset:
    case kSmallIntPreset:
        FireOutput(this, TakePassStamp());
        m_bSent = 1;
        break;
    case kSmallBoolean:
        // Any other text leaves the boolean as it was and fires nothing.
        if (m_text == "true" || m_text == "false") {
            m_bValue = m_text == "true" ? 1 : 0;
            FireOutput(this, TakePassStamp());
            m_bSent = 1;
        }
        break;
    default:
        break;
    }
    if (!SendsNamedPair())
        return;
    CInstOutput* out = m_outputs.GetAt(0);
    if (m_typeId == kSmallString) {
        if (out)
            out->SetString(m_text, TakePassStamp());
    } else if (m_typeId == kSmallParam) {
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
    if (m_typeId == kSmallFormatFloat)
        return IsFloatFormat(text) ? FormatFloat(text, m_fValue) : text;
    return text;
}

float CInstEdit::GetFloat(UINT stamp, int)
{
    if (m_typeId != kSmallFloat || !IsBoundCaption())
        return m_fValue;
    // The typed number bounds the input; a NaN input gives the typed number.
    m_fValue = float(atof(KeptText(m_text)));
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
    if (m_typeId == kSmallIntPreset) {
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
    switch (m_typeId) {
    case kSmallFloat:
        if (IsBoundCaption())
            FireOutput(this, stamp); // consumers pull the bounded value
        else
            TakeNumberAtInput(stamp);
        break;
    case kSmallFloatPreset:
    case kSmallIntPreset:
        // The preset pin carries no number; its event would replace the value by the
        // text of whatever is linked there.
        if (index == 0)
            TakeNumberAtInput(stamp);
        break;
    case kSmallBoolean:
        // Only the control's notification fires the output.
        m_bValue = (in0 && in0->GetBool()) ? 1 : 0;
        KeepText(m_text, m_bValue ? "true" : "false");
        if (!IsBoundCaption())
            ShowInControl(m_text);
        break;
    case kSmallFormatFloat:
        m_fValue = in0 ? in0->GetFloat(stamp) : 0.0f;
        FireOutput(this, stamp); // consumers pull the formatted text
        break;
    case kSmallTriggerToParam:
        if (index == 1) {
            if (CInstOutput* out = m_outputs.GetAt(0))
                out->SetNamedValue(m_caption, m_text, stamp);
            break;
        }
        [[fallthrough]];
    case kSmallString:
    case kSmallParam:
        KeepText(m_text, in0 ? in0->GetString() : CString());
        ShowInControl(m_text);
        break;
    default:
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
    if (m_typeId != kSmallString)
        return;
    KeepText(m_text, text);
    ShowInControl(text);
}

void CInstEdit::SetNamedValue(CString name, CString value, DWORD word, int)
{
    if (m_typeId == kSmallTriggerToParam) {
        if (name == m_caption) {
            KeepText(m_text, value);
            ShowInControl(value);
        }
        return;
    }
    if (m_typeId != kSmallParam)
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
    if (m_typeId == kSmallBoolean) {
        m_bValue = m_text == "true" ? 1 : 0;
    } else if (m_typeId == kSmallParam && SendsNamedPair()) {
        if (CInstOutput* out = m_outputs.GetAt(0))
            out->SetNamedValue(m_caption, m_text, TakePassStamp());
    }
}

void CInstEdit::RenameBroadcast()
{
    CInstOutput* out = m_outputs.GetAt(0);
    if (!out)
        return;
    if (m_typeId == kSmallString)
        out->SetString(m_text, TakePassStamp());
    else if (m_typeId == kSmallParam && SendsNamedPair())
        out->SetNamedValue(m_caption, m_text, TakePassStamp());
}

void CInstEdit::SetPreset(DWORD value, CString text, int)
{
    if (m_typeId != kSmallFloatPreset) {
        m_text = text;
        return;
    }
    if (atoi(m_caption) != int(value))
        return;
    m_fValue = float(atof(text));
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
        *value = float(atof(m_text));
    return true;
}

void CInstEdit::SetPresetValue(float value)
{
    if (m_typeId == kSmallFloatPreset) {
        m_fValue = value;
        m_text.Format("%f", double(value));
    } else if (m_typeId == kSmallIntPreset) {
        m_nValue = TruncToInt(value);
        m_text.Format("%d", m_nValue);
    }
}

// ---- Record ----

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
