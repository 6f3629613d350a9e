/*
 * Links a module to the components inside it. Hit tests, view hooks, strings and named floats are
 * sent on through output 0, while named texts are written straight into the properties of the
 * module that was given as parent. Triggers run the other way and ask the editor window to redraw
 * that module. Setting a property does not redraw by itself, so a visible change also needs a
 * trigger at a redraw input.
 */
#include "frontpanel/InstModStart.h"

#include "engine/GuiLock.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "frontpanel/PanelChain.h"
#include "frontpanel/PanelTexts.h"
#include "frontpanel/VstWnd.h"
#include "platform/NumberText.h"

namespace {

const char kTypeKey[] = "ModStart";

// The module properties that a named setting reaches, in the order the names are tested.
enum class Property { FrontX, FrontY, FrontBox, SchHitBox, ModuleBox, Mode };
// One settable name: which property it reaches and, for the box properties, which of the four
// entries. The slot is 0 and unused for the others.
struct PropertyRow {
    const char* name;
    Property property;
    int slot; // the box entry: x, y, width, height
};
// Names are compared exactly, so they match in lower case only. A new row with an existing
// property needs no other change; a new property also needs a case in SetProperty.
const PropertyRow kProperties[] = {
    {"frontx", Property::FrontX, 0},    {"fronty", Property::FrontY, 0},
    {"bbfrontx", Property::FrontBox, 0}, {"bbfronty", Property::FrontBox, 1},
    {"bbfrontw", Property::FrontBox, 2}, {"bbfronth", Property::FrontBox, 3},
    {"bbschx", Property::SchHitBox, 0}, {"bbschy", Property::SchHitBox, 1},
    {"bbschw", Property::SchHitBox, 2}, {"bbschh", Property::SchHitBox, 3},
    {"rx", Property::ModuleBox, 0},     {"ry", Property::ModuleBox, 1},
    {"rw", Property::ModuleBox, 2},     {"rh", Property::ModuleBox, 3},
    {"mode", Property::Mode, 0},
};

void SetProperty(CInstModule& module, const PropertyRow& row, const CString& value)
{
    // A value that is no number reads as 0, as the C runtime reads it in the C locale.
    const double number = TextToDouble(value);
    // Both forms are kept because the front box stores fractions and the other boxes whole
    // numbers: "12.7" gives 12.7 in the front box and 12 in the module box.
    const int whole = TruncToInt(number);
    switch (row.property) {
    case Property::FrontX:
        // Only the low byte is kept, so values outside 0 to 255 wrap: 300 becomes 44 and -1
        // becomes 255.
        module.m_frontX = BYTE(whole & 0xFF);
        break;
    case Property::FrontY:
        module.m_frontY = BYTE(whole & 0xFF);
        break;
    case Property::FrontBox:
        module.m_frontBox[row.slot] = float(number);
        break;
    case Property::SchHitBox:
        module.m_schHitBox[row.slot] = whole;
        break;
    case Property::ModuleBox:
        module.m_box[row.slot] = whole;
        break;
    case Property::Mode:
        // Mode compares the text itself and ignores the number; a value other than "test" turns
        // test mode off.
        module.m_bTestMode = value == "test" ? 1 : 0;
        break;
    }
}

}

CInstModStart::CInstModStart(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
}

void CInstModStart::SendHitTest(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    if (CInstOutput* out = GetOutput(0))
        out->HitTestRight(x, y, zoom, viewName, path);
}

void CInstModStart::SendHitTest2(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    if (CInstOutput* out = GetOutput(0))
        out->HitTest2Right(x, y, zoom, viewName, path);
}

float CInstModStart::GetFloat(UINT, int index)
{
    if (!m_pModule)
        return 0.0f;
    if (index == 1)
        return float(m_pModule->m_frontX);
    if (index == 2)
        return float(m_pModule->m_frontY);
    // Output 0 and unknown outputs answer 0, the same as when there is no module.
    return 0.0f;
}

void CInstModStart::TriggerId(CInst*, UINT, int index)
{
    // The editor window is cleared under this lock when it goes; the redraw is queued under
    // it where it may not paint at once, and painted without it on the window's thread.
    CSingleLock hold(&ViewLinkLock(), true);
    CVstWnd* wnd = EditorWindowOf(m_pSynth);
    if (!wnd || !m_pModule)
        return;
    // The lock is dropped only once the window and the module are known to exist. On the other
    // path it stays held until the method returns, which covers the queueing in the draw calls
    // below.
    if (PaintsHere(wnd))
        hold.Unlock();
    if (index == kFrontRedrawInput) {
        wnd->DrawModuleFront(m_pModule);
        return;
    }
    // A root module or one without a parent has no box in another level, so there is nothing to
    // redraw.
    if (index != kSchematicRedrawInput || m_pModule->isRoot || !m_pModule->m_pParent)
        return;
    // The module's box shows in its parent's level; the box of its parent, one level up.
    CInstModule* parent = m_pModule->m_pParent;
    // With C inside B inside A, a trigger in C redraws C's box while B is viewed and B's box while
    // A is viewed; for other views nothing is drawn.
    if (m_pSynth->m_pViewModule == parent)
        wnd->DrawModuleSch(m_pModule);
    else if (!parent->isRoot && parent->m_pParent && m_pSynth->m_pViewModule == parent->m_pParent)
        wnd->DrawModuleSch(parent);
}

// The text itself is not passed on; output 0 gets a bare trigger.
void CInstModStart::SetString(CString, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->Trigger();
}

void CInstModStart::SetNamedValue(CString name, CString value, DWORD, int)
{
    if (!m_pModule)
        return;
    // An unknown name leaves the loop with nothing changed and nothing reported.
    for (const PropertyRow& row : kProperties)
        if (name == row.name) {
            SetProperty(*m_pModule, row, value);
            return;
        }
}

// Unlike SetNamedValue, this leaves the module's properties alone: the number is turned into text
// and sent out with a fresh stamp.
void CInstModStart::SetNamedValue2(CString name, float value, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->SetNamedValue(name, NamedValueText(value), TakePassStamp());
}

void CInstModStart::ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4)
{
    if (CInstOutput* out = GetOutput(0))
        out->ModViewRight(w1, w2, w3, w4);
}

void CInstModStart::WriteXml(CStdioFile* file, int& depth) { XmlWriteComponent(file, depth, kTypeKey, *this); }
void CInstModStart::WriteXmlPanel(CFile* file, int& depth) { XmlWriteComponentBin(file, depth, kTypeKey, *this); }
CString CInstModStart::WriteXmlText(int& depth) { return XmlComponentText(depth, kTypeKey, *this); }

// The module is not part of the record; m_pModule comes from the constructor's parent argument.
void CInstModStart::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstModStart::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
