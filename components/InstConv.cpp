/*
 * Serves many converter types with one class: most methods ask TypeId which type the symbol names
 * and act by it. Pulled conversions read their inputs at the request, while MIDI and trigger
 * events leave their result in a field first and then fire output 0, from which the consumers pull
 * it. Events that a type does not convert are dropped or passed on, depending on the method.
 */
#include "components/InstConv.h"

#include <cstring>
#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "platform/NumberText.h"

namespace {
const WORD kMidiToCC = 24;
const WORD kTriggerToBoolean = 122;
const WORD kCCToFloat = 25;
const WORD kMidiToString = 77;
const WORD kIntToString = 66;
const WORD kMouseeventToTrigger = 56;
const WORD kBinaryToString = 82;
const WORD kFloatToString = 26;

// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {kMidiToCC, "ConvMidiToCC"},
    {kTriggerToBoolean, "ConvTriggerToBoolean"},
    {kCCToFloat, "ConvCCToFloat"},
    {29, "ConvFloatToTrigger"},
    {133, "ConvFloatToArea"},
    {kMidiToString, "ConvMidiToString"},
    {kIntToString, "ConvIntToString"},
    {161, "ConvIntToFloat"},
    {67, "ConvIntToTrigger"},
    {137, "ConvBoolToTrigger"},
    {30, "ConvFloatToParam"},
    {31, "ConvModviewToMouse"},
    {51, "ConvParamToFloat"},
    {70, "ConvParamToInt"},
    {52, "ConvStringToParam"},
    {58, "ConvParamToString"},
    {kMouseeventToTrigger, "ConvMouseeventToTrigger"},
    {60, "ConvPresetToParam"},
    {81, "ConvTriggerToMidi"},
    {kBinaryToString, "ConvBinaryToString"},
    {84, "ConvStringToFloat"},
    {132, "ConvStringToColor"},
    {85, "ConvStringToTrigger"},
    {90, "ConvPolyPolarToParameter"},
    {98, "ConvSampleToDot"},
    {99, "ConvDotToSample"},
};
// A symbol that matches no row is served as float to text.
const WORD kDefaultTypeId = kFloatToString;

struct CColorRow {
    const char* name;
    BYTE a, r, g, b;
};
// Names match exactly, in lower case only. The names with a leading t have the same colour with
// alpha 128 instead of 255.
const CColorRow kColors[] = {
    {"red", 255, 255, 0, 0},       {"tred", 128, 255, 0, 0},
    {"blue", 255, 0, 0, 255},      {"tblue", 128, 0, 0, 255},
    {"green", 255, 0, 255, 0},     {"tgreen", 128, 0, 255, 0},
    {"white", 255, 255, 255, 255}, {"twhite", 128, 255, 255, 255},
    {"black", 255, 0, 0, 0},       {"tblack", 128, 0, 0, 0},
    {"yellow", 255, 255, 255, 0},  {"tyellow", 128, 255, 255, 0},
    {"grey", 255, 128, 128, 128},  {"gray", 255, 128, 128, 128},
    {"tgrey", 128, 128, 128, 128}, {"tgray", 128, 128, 128, 128},
};

// The MIDI statuses the MIDI-to-text type describes, with their formats.
struct CMidiTextRow {
    int status;
    const char* format;
};
const CMidiTextRow kMidiTexts[] = {
    {128, "OFF %d-%d"},
    {144, "ON %d-%d"},
    {176, "CC %d-%d"},
    {224, "PB %d-%d"},
};
}

// Nothing is cached: each call selects the type from the symbol again.
WORD CInstConv::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstConv::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConv::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

// Names this component as the sender, not the one the event came from; without an output nothing
// happens.
void CInstConv::FireOwn(UINT stamp)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

CString CInstConv::GetString(int)
{
    CInstInput* in = GetInput(0);
    CString text;
    switch (TypeId()) {
    case kBinaryToString: return (in && in->GetBool()) ? "true" : "false";
    case kFloatToString:
        // Six decimals are written, so 0.5 gives "0.500000"; an unlinked input gives "0.000000".
        text.Format("%f", double(in ? in->GetFloat(TakePassStamp()) : 0.0f));
        return text;
    case kIntToString:
        text.Format("%d", in ? in->GetInt(TakePassStamp()) : 0);
        return text;
    case kMidiToString: return m_midiText;
    default: return m_text;
    }
}

float CInstConv::GetFloat(UINT, int) { return m_value; }
bool CInstConv::GetBool(int) { return m_state; }

void CInstConv::GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT, int)
{
    const CString name = GetInput(0) ? GetInput(0)->GetString() : CString();
    // Stays in force when no row matches, as with the empty name of an unlinked input.
    CColorRow found = {"", 0, 0, 0, 0};
    for (const CColorRow& row : kColors)
        if (std::strcmp(name.GetString(), row.name) == 0) {
            found = row;
            break;
        }
    // Null pointers are skipped, so a caller may ask for some of the four parts only.
    if (a) *a = found.a;
    if (r) *r = found.r;
    if (g) *g = found.g;
    if (b) *b = found.b;
}

void CInstConv::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int)
{
    float* parts[] = {x, y, w, h};
    for (int i = 0; i < 4; ++i) {
        // Each input is pulled even if its part is not wanted, so the order of the pulls stays the
        // same.
        const float v = GetInput(i) ? GetInput(i)->GetFloat(stamp) : 0.0f;
        if (parts[i])
            *parts[i] = v;
    }
}

void CInstConv::TriggerId(CInst*, UINT stamp, int)
{
    // Toggled before firing, so a consumer that pulls the boolean during the event gets the new
    // state: the first event gives true, the second false.
    if (Is(kTriggerToBoolean))
        m_state = !m_state;
    FireOwn(stamp);
}

void CInstConv::SetString(CString, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->Trigger();
}

void CInstConv::MidiEvent(int status, int, int data1, int data2, int, int, int, int, int)
{
    const WORD type = TypeId();
    if (type == kMidiToCC) {
        if (CInstOutput* out = GetOutput(0))
            out->MidiText(DWORD(data1), DWORD(data2));
        return;
    }
    if (type != kMidiToString)
        return;
    // Set before the search, so a status without a row leaves "Midi" as the text and fires
    // nothing.
    m_midiText = "Midi";
    for (const CMidiTextRow& row : kMidiTexts)
        if (row.status == status) {
            // Status 144 with data 60 and 100 gives "ON 60-100". The text is stored before firing,
            // ready for the consumer's pull.
            m_midiText.Format(row.format, int(short(data1)), int(short(data2)));
            FireOwn(TakePassStamp());
            return;
        }
}

void CInstConv::MidiText(DWORD w1, DWORD w2, int)
{
    if (!Is(kCCToFloat))
        return;
    CString number;
    number.Format("%d", int(short(w1)));
    // Compared as text, so controller 7 needs the caption "7"; "07" does not match.
    if (!(number == m_caption))
        return;
    // Only the low 16 bits count, read as signed: 64 gives 64.0 and 0xFFFF gives -1.0.
    m_value = float(short(w2));
    FireOwn(TakePassStamp());
}

void CInstConv::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int)
{
    if (Is(kMouseeventToTrigger)) {
        FireOwn(TakePassStamp());
        return;
    }
    if (CInstOutput* out = GetOutput(0))
        out->MouseButtonRight(text, button, state, x, y, extra);
}

bool CInstConv::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                int zoom, int)
{
    if (Is(kMouseeventToTrigger)) {
        FireOwn(TakePassStamp());
        // Reported as handled even when no output is linked.
        return true;
    }
    CInstOutput* out = GetOutput(0);
    return out && out->MouseEventRight(view, code, pt, gx, gy, g, zoom);
}

void CInstConv::SetStringLeft(DWORD, CString text, int)
{
    // The caller's number is dropped: with the caption "12", the input gets 12 and the unchanged
    // text.
    if (CInstInput* in = GetInput(0))
        in->SetStringLeft(DWORD(TextToInt(m_caption)), text);
}
