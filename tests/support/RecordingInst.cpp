#include "tests/support/RecordingInst.h"

#include <cstdio>

// The static type picks the overload: a word of all ones reads "4294967295" here, while the int -1
// reads "-1".
std::string CRecordingInst::Arg(DWORD v) { return std::to_string(v); }
std::string CRecordingInst::Arg(int v) { return std::to_string(v); }
std::string CRecordingInst::Arg(UINT v) { return std::to_string(v); }
// The quotes keep an empty string visible and text apart from numbers. Quotes inside the text are
// not escaped.
std::string CRecordingInst::Arg(const CString& v) { return std::string("\"") + v.GetString() + "\""; }

// "%g" keeps six significant digits: 0.1f reads "0.1", but 1234567 reads "1.23457e+06", so close
// values can give the same text.
std::string CRecordingInst::Arg(float v)
{
    char text[32];
    snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// Records the address and never reads what it points to; null reads "p0". Unsigned long has 32
// bits on Windows, so a longer address would keep only its low half.
std::string CRecordingInst::Arg(const void* p)
{
    char text[32];
    snprintf(text, sizeof text, "p%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// A semicolon parts the coordinates, so the point (3, 4) reads "(3;4)" and remains one item among
// the commas.
std::string CRecordingInst::Arg(POINT p) { return "(" + std::to_string(p.x) + ";" + std::to_string(p.y) + ")"; }

// Builds lines such as "GetInt(7) @2" or "Trigger() @0". ProbedComponent cuts its events out of
// the text between the parentheses, so a change of this format must be made there as well.
void CRecordingInst::Record(const char* name, std::initializer_list<std::string> args, int index)
{
    std::string line = name;
    line += "(";
    bool first = true;
    for (const std::string& a : args) {
        if (!first)
            line += ",";
        line += a;
        first = false;
    }
    // A negative index means the call has no connector, and the " @" part is left out.
    line += ")";
    if (index >= 0)
        line += " @" + std::to_string(index);
    m_calls.push_back(line);
}

// The block pointer is not part of the line, and a null one is accepted. The count of computations
// goes up even when nothing is written.
void CRecordingInst::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber, UINT stamp)
{
    Record("GetMonoBlockLeft", {Arg(a1), Arg(a2), Arg(n), Arg(linkNumber), Arg(stamp)}, index);
    ++m_blockComputations;
    // Each sample is worked out from k, so rounding does not build up: base 1 and step 0.5 give 1,
    // 1.5, 2, 2.5.
    for (int k = 0; k < n && block; ++k)
        block[k] = m_blockBase + float(k) * m_blockStep;
}

// This method and the two MIDI ones below receive no connector index, so they pass -1 and their
// lines end at the parenthesis.
void CRecordingInst::AudioLeft(DWORD word)
{
    Record("AudioLeft", {Arg(word)}, -1);
}

void CRecordingInst::MidiRight(DWORD word)
{
    Record("MidiRight", {Arg(word)}, -1);
}

void CRecordingInst::Midi2Right(DWORD word)
{
    Record("Midi2Right", {Arg(word)}, -1);
}

// The stamp is only recorded; a repeated stamp is logged again and gets the same answer, with no
// caching.
int CRecordingInst::GetInt(UINT stamp, int index)
{
    Record("GetInt", {Arg(stamp)}, index);
    return m_intAnswer;
}

CString CRecordingInst::GetString(int index)
{
    Record("GetString", {}, index);
    return m_stringAnswer;
}

// The same flag also answers the parameter, mouse, compiled and file-content queries further down.
bool CRecordingInst::GetBool(int index)
{
    Record("GetBool", {}, index);
    return m_boolAnswer;
}

float CRecordingInst::GetFloat(UINT stamp, int index)
{
    Record("GetFloat", {Arg(stamp)}, index);
    return m_floatAnswer;
}

void CRecordingInst::Trigger(int index)
{
    Record("Trigger", {}, index);
}

// Sender and stamp must stay in this order, because ProbedComponent::Event builds its expected
// text the same way: a sender at 0x1a2b with stamp 5 gives "p1a2b,5".
void CRecordingInst::TriggerId(CInst* sender, UINT stamp, int index)
{
    Record("TriggerId", {Arg(sender), Arg(stamp)}, index);
}

// Both values arrive as raw words and print in decimal. If a caller passes the bits of the float
// 1.0, the line shows 1065353216.
void CRecordingInst::SetFloat(DWORD w1, DWORD w2, int index)
{
    Record("SetFloat", {Arg(w1), Arg(w2)}, index);
}

void CRecordingInst::SetString(CString text, DWORD word, int index)
{
    Record("SetString", {Arg(text), Arg(word)}, index);
}

// The path appears by address alone and gets no shape added, so the caller finds it as it was.
void CRecordingInst::HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index)
{
    Record("HitTestRight", {Arg(x), Arg(y), Arg(zoom), Arg(viewName), Arg(path)}, index);
}

void CRecordingInst::HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index)
{
    Record("HitTest2Right", {Arg(x), Arg(y), Arg(zoom), Arg(viewName), Arg(path)}, index);
}

void CRecordingInst::SetNamedValue(CString name, CString value, DWORD word, int index)
{
    Record("SetNamedValue", {Arg(name), Arg(value), Arg(word)}, index);
}

// The eight values are ints, so negative ones keep their sign in the line.
void CRecordingInst::MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4, int index)
{
    Record("MidiEvent", {Arg(status), Arg(channel), Arg(data1), Arg(data2), Arg(w1), Arg(w2), Arg(w3), Arg(w4)}, index);
}

void CRecordingInst::MidiText(DWORD w1, DWORD w2, int index)
{
    Record("MidiText", {Arg(w1), Arg(w2)}, index);
}

// The view is never used, only its address is written, so a test can compare with Arg of the
// pointer it passed.
void CRecordingInst::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int index)
{
    Record("ViewEventRight", {Arg(view), Arg(w1), Arg(w2), Arg(w3), Arg(w4), Arg(w5)}, index);
}

void CRecordingInst::ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6, int index)
{
    Record("ViewEvent2Right", {Arg(view), Arg(w1), Arg(w2), Arg(w3), Arg(w4), Arg(w5), Arg(w6)}, index);
}

void CRecordingInst::_HideWindowControls(int index)
{
    Record("_HideWindowControls", {}, index);
}

void CRecordingInst::_ShowWindowControls(int index)
{
    Record("_ShowWindowControls", {}, index);
}

// Mixes the text forms: "a", button 1, state 0, the point 2.5 and 3, and extra 0 read
// MouseButtonRight("a",1,0,2.5,3,0).
void CRecordingInst::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index)
{
    Record("MouseButtonRight", {Arg(text), Arg(button), Arg(state), Arg(x), Arg(y), Arg(extra)}, index);
}

void CRecordingInst::ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int index)
{
    Record("ModViewRight", {Arg(w1), Arg(w2), Arg(w3), Arg(w4)}, index);
}

void CRecordingInst::SetStringLeft(DWORD value, CString text, int index)
{
    Record("SetStringLeft", {Arg(value), Arg(text)}, index);
}

void CRecordingInst::SetPreset(DWORD value, CString text, int index)
{
    Record("SetPreset", {Arg(value), Arg(text)}, index);
}

// The differing names in the record tell a test which of the three preset calls was made.
void CRecordingInst::SetPreset2(DWORD w1, DWORD w2, int index)
{
    Record("SetPreset2", {Arg(w1), Arg(w2)}, index);
}

void CRecordingInst::SetPreset3(DWORD word, int index)
{
    Record("SetPreset3", {Arg(word)}, index);
}

void CRecordingInst::setParameterVSTRight(DWORD w1, DWORD w2, int index)
{
    Record("setParameterVSTRight", {Arg(w1), Arg(w2)}, index);
}

bool CRecordingInst::getParameterVSTRight(DWORD w1, DWORD w2, int index)
{
    // Only the two words are recorded; the answer is the shared flag and carries no parameter
    // value.
    Record("getParameterVSTRight", {Arg(w1), Arg(w2)}, index);
    return m_boolAnswer;
}

void CRecordingInst::BuildCodeRight(CDynCode* unit, int index)
{
    Record("BuildCodeRight", {Arg(unit)}, index);
}

// The line holds the addresses of the two result variables, not the values stored in them. Those
// addresses can differ from run to run, so an expected line has to be built from the caller's own
// pointers.
void CRecordingInst::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    Record("GetPointersLeft", {Arg(unit), Arg(pCode), Arg(pData)}, index);
    // Each result is written only if its pointer is given, so a caller may ask for one of the two.
    if (pCode)
        *pCode = m_codeAnswer;
    if (pData)
        *pData = m_dataAnswer;
}

// The index behind pIndex is not written, so the caller keeps the value it had there.
CInst* CRecordingInst::GetSourceLeft(int* pIndex, int index)
{
    Record("GetSourceLeft", {Arg(pIndex)}, index);
    return m_sourceAnswer;
}

short CRecordingInst::GetSpeedLeft(UINT stamp, int index)
{
    Record("GetSpeedLeft", {Arg(stamp)}, index);
    return m_speedAnswer;
}

// Gives the same number as GetFloat and GetSampleLeft, so one setting serves the three ways of
// reading a value.
float CRecordingInst::GetValueLeft(CDynCode* unit, UINT stamp, int index)
{
    Record("GetValueLeft", {Arg(unit), Arg(stamp)}, index);
    return m_floatAnswer;
}

// The four colour bytes are left untouched; a caller that reads them afterwards sees what it put
// there before.
void CRecordingInst::GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp, int index)
{
    Record("GetColorLeft", {Arg(a), Arg(r), Arg(g), Arg(b), Arg(stamp)}, index);
}

void CRecordingInst::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index)
{
    Record("GetAreaLeft", {Arg(x), Arg(y), Arg(w), Arg(h), Arg(stamp)}, index);
    // The four entries of m_area are x, y, width and height in that order, and a null pointer
    // skips just its own entry.
    if (x)
        *x = m_area[0];
    if (y)
        *y = m_area[1];
    if (w)
        *w = m_area[2];
    if (h)
        *h = m_area[3];
}

float CRecordingInst::GetSampleLeft(UINT stamp, int index)
{
    Record("GetSampleLeft", {Arg(stamp)}, index);
    return m_floatAnswer;
}

void CRecordingInst::BuildCode2Right(CDynCode* unit, int index)
{
    Record("BuildCode2Right", {Arg(unit)}, index);
}

// Answers with the same two members as GetPointersLeft; only the recorded name shows which one was
// called.
void CRecordingInst::GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    Record("GetPointers2Left", {Arg(unit), Arg(pCode), Arg(pData)}, index);
    if (pCode)
        *pCode = m_codeAnswer;
    if (pData)
        *pData = m_dataAnswer;
}

void CRecordingInst::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom, int index)
{
    Record("RedrawAreaRight", {Arg(view), Arg(g), Arg(ox), Arg(oy), Arg(width), Arg(height), Arg(zoom)}, index);
}

// The point's whole coordinates appear as one "(x;y)" item, and the two floats follow as separate
// ones.
bool CRecordingInst::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom, int index)
{
    Record("MouseEventRight", {Arg(view), Arg(code), Arg(pt), Arg(gx), Arg(gy), Arg(g), Arg(zoom)}, index);
    return m_boolAnswer;
}

void CRecordingInst::RedrawAreaLeft(Gdiplus::Region* region, int index)
{
    Record("RedrawAreaLeft", {Arg(region)}, index);
}

void CRecordingInst::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index)
{
    Record("DrawCustomRight", {Arg(x), Arg(y), Arg(view), Arg(g), Arg(scale)}, index);
}

// The one m_pointerAnswer is returned here as a font and elsewhere as a string format, pen, bitmap
// or byte plane. The cast checks nothing, so a test whose caller uses the result must set a
// pointer to the type being asked for.
Gdiplus::Font* CRecordingInst::GetFontLeft(UINT stamp, int zoom, int index)
{
    Record("GetFontLeft", {Arg(stamp), Arg(zoom)}, index);
    return reinterpret_cast<Gdiplus::Font*>(m_pointerAnswer);
}

Gdiplus::StringFormat* CRecordingInst::GetStringFormatLeft(UINT stamp, int index)
{
    Record("GetStringFormatLeft", {Arg(stamp)}, index);
    return reinterpret_cast<Gdiplus::StringFormat*>(m_pointerAnswer);
}

void CRecordingInst::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index)
{
    Record("DrawCustom2Right", {Arg(view), Arg(g), Arg(zoom)}, index);
}

Gdiplus::Pen* CRecordingInst::GetPenLeft(UINT stamp, int zoom, int index)
{
    Record("GetPenLeft", {Arg(stamp), Arg(zoom)}, index);
    return reinterpret_cast<Gdiplus::Pen*>(m_pointerAnswer);
}

void CRecordingInst::RedrawArea2Left(int index)
{
    Record("RedrawArea2Left", {}, index);
}

void CRecordingInst::SetDynDataStartLeft(UINT stamp, int dataStart, int index)
{
    Record("SetDynDataStartLeft", {Arg(stamp), Arg(dataStart)}, index);
}

// No bytes go into the buffer and the position does not move, so to its caller this source adds no
// code. The two similar methods, GetDynCodeEnd2Left and GetDynCodeLeft, behave the same way.
void CRecordingInst::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index)
{
    Record("GetDynCodeEndLeft", {Arg(unit), Arg(buffer), Arg(pPosition)}, index);
}

void CRecordingInst::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int index)
{
    Record("GetDynCodeEnd2Left", {Arg(unit), Arg(buffer), Arg(pPosition)}, index);
}

// The slot counter is recorded by address and not advanced, so this source claims no slot.
void CRecordingInst::PrepareEbpsLeft(UINT stamp, int* pNextSlot, int index)
{
    Record("PrepareEbpsLeft", {Arg(stamp), Arg(pNextSlot)}, index);
}

void CRecordingInst::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index)
{
    Record("GetDynCodeLeft", {Arg(unit), Arg(buffer), Arg(pPosition)}, index);
}

// Shares m_intAnswer with GetInt and GetNPointsLeft, so a test that needs different numbers has to
// change it between the calls.
int CRecordingInst::GetEbpOutLeft(int index)
{
    Record("GetEbpOutLeft", {}, index);
    return m_intAnswer;
}

void CRecordingInst::InitDataLeft(CDynCode* unit, int index)
{
    Record("InitDataLeft", {Arg(unit)}, index);
}

int CRecordingInst::GetNPointsLeft(UINT stamp, int index)
{
    Record("GetNPointsLeft", {Arg(stamp)}, index);
    return m_intAnswer;
}

void CRecordingInst::Trigger2Right(DWORD w1, DWORD w2, int index)
{
    Record("Trigger2Right", {Arg(w1), Arg(w2)}, index);
}

bool CRecordingInst::IsDynCompiledRight(int index)
{
    Record("IsDynCompiledRight", {}, index);
    return m_boolAnswer;
}

// The answer does not depend on the text, and no file is opened.
bool CRecordingInst::GetFileContentRight(CString text, DWORD word, int index)
{
    Record("GetFileContentRight", {Arg(text), Arg(word)}, index);
    return m_boolAnswer;
}

// The four bounds stay as the caller set them, so this component never widens the area.
void CRecordingInst::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index)
{
    Record("GetMaxAreaRight", {Arg(left), Arg(top), Arg(right), Arg(bottom)}, index);
}

CPlaneBitmap* CRecordingInst::GetBitmapLeft(int index)
{
    Record("GetBitmapLeft", {}, index);
    return reinterpret_cast<CPlaneBitmap*>(m_pointerAnswer);
}

// Returns the same address as GetBitmapLeft under another type, so only one of the two can be
// meaningful for a given setting.
CBytePlane* CRecordingInst::GetArgbLeft(int index)
{
    Record("GetArgbLeft", {}, index);
    return reinterpret_cast<CBytePlane*>(m_pointerAnswer);
}
