// The neutral answers of the component interface, for a class that overrides nothing.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Inst.h"
#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// Only the constructors are inherited and no method is overridden, so a call on this class runs
// the base's own body.
class CPlainInst : public CInst {
public:
    using CInst::CInst;
};

TEST(InstDefaults, RequestsAnswerNeutrally)
{
    CSynth synth;
    CInstModule root(&synth, nullptr, nullptr, 10, 10, 0, 0);
    // Built without a type record, so it has no connectors and no shapes: GetInput(0) is null and
    // GetBottom is -1 for that reason.
    CPlainInst inst(&synth, &root, nullptr, 1, 2, 0, 0);
    EXPECT_EQ(0.0f, inst.GetFloat(5, 0));
    EXPECT_EQ(0, inst.GetInt(5, 0));
    EXPECT_EQ(CString(""), inst.GetString(0));
    EXPECT_FALSE(inst.GetBool(0));
    // The neutral answer is not zero everywhere: the speed and ebp requests answer -1, while the
    // numeric values above answer 0.
    EXPECT_EQ(-1, inst.GetSpeedLeft(5, 0));
    EXPECT_EQ(-1, inst.GetEbpOutLeft(0));
    EXPECT_TRUE(inst.IsDynCompiledRight(0));
    // A component that does not forward the request is itself the source, so the answer is its own
    // address and not null.
    EXPECT_EQ(&inst, inst.GetSourceLeft(nullptr, 0));
    EXPECT_EQ(2, inst.GetEditKind());
    EXPECT_EQ(0, inst.MapEditCode(7));
    EXPECT_EQ(nullptr, inst.GetInput(0));
    EXPECT_EQ(-1, inst.GetBottom());
}

// A plain component between a recording producer at its input and a recording consumer
// at its output: whatever reaches it must not travel on.
struct PlainBetweenProbes {
    // Owns the schematic that the three pointers below lead into, so they are valid only as long
    // as this struct.
    SchematicBuilder b;
    CRecordingInst* source;
    CRecordingInst* consumer;
    CPlainInst* plain;
    PlainBetweenProbes()
    {
        source = b.Add<CRecordingInst>(b.Root(), b.Record("Source", {}, {"floatOutput"}));
        plain = b.Add<CPlainInst>(b.Root(), b.Record("Plain", {"floatInput"}, {"floatOutput"}));
        consumer = b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {"floatInput"}, {}));
        // Link takes the producer with its output index, then the consumer with its input index.
        // With both links in place, a default that forwarded a call to either side would leave a
        // trace in a probe.
        b.Link(source, 0, plain, 0);
        b.Link(plain, 0, consumer, 0);
        // A fixed name, so that the GetName row does not depend on how names are numbered.
        plain->m_name = "plain7";
    }
};

// The Text overloads turn answers of different types into strings, so one table can hold them all.
// This one takes the numbers: 0.0f prints as "0" and -1 as "-1".
template <typename T>
std::string Text(T value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
// The quotes make an empty string visible as "" in a row and in a failure message.
std::string Text(const CString& s) { return "\"" + std::string(s.GetString()) + "\""; }
// Chosen over the general template for pointers. An address changes from run to run, so only null
// or not null is told.
template <typename T>
std::string Text(T* p)
{
    return p ? "pointer" : "null";
}
// Without this overload a bool would print as 0 or 1. It also makes the rows check the return
// type: a request that returned an int 0 would give "0" and fail a row that expects "false".
std::string Text(bool b) { return b ? "true" : "false"; }

// Each request of the interface with the neutral answer its default gives.
TEST(InstDefaults, EveryRequestAnswersItsNeutralValue)
{
    // The lambdas below capture by reference, so p and i have to outlive the table.
    PlainBetweenProbes p;
    // Called through the base pointer, as the engine's interface is, so virtual dispatch decides
    // which body runs.
    CInst* i = p.plain;
    // The points (0, 2) and (4, 2) in the finder rows are where the component's own input and
    // output pins lie, so null there means that the default does not search, not that nothing is
    // there. GetSourceLeft is compared with i inside its lambda, because Text would say no more
    // than "pointer".
    const struct {
        const char* name;
        std::function<std::string()> ask;
        const char* answer;
    } rows[] = {
        {"FindChildInputAt2", [&] { return Text(i->FindChildInputAt2(0, 2)); }, "null"},
        {"FindChildOutputAt2", [&] { return Text(i->FindChildOutputAt2(4, 2)); }, "null"},
        {"FindChildInputAt", [&] { return Text(i->FindChildInputAt(0, 2)); }, "null"},
        {"FindChildOutputAt", [&] { return Text(i->FindChildOutputAt(4, 2)); }, "null"},
        {"GetFrontX", [&] { return Text(i->GetFrontX()); }, "0"},
        {"GetFrontY", [&] { return Text(i->GetFrontY()); }, "0"},
        {"GetFrontWidth", [&] { return Text(i->GetFrontWidth()); }, "0"},
        {"GetFrontHeight", [&] { return Text(i->GetFrontHeight()); }, "0"},
        {"GetInt", [&] { return Text(i->GetInt(3, 0)); }, "0"},
        {"GetString", [&] { return Text(i->GetString(0)); }, "\"\""},
        {"GetBool", [&] { return Text(i->GetBool(0)); }, "false"},
        {"GetFloat", [&] { return Text(i->GetFloat(3, 0)); }, "0"},
        {"GetVoiceFreq", [&] { return Text(i->GetVoiceFreq(69)); }, "0"},
        {"FindCtrlById", [&] { return Text(i->FindCtrlById(-1)); }, "null"},
        {"GetKindCode", [&] { return Text(i->GetKindCode()); }, "0"},
        {"GetFuncPassIndex", [&] { return Text(i->GetFuncPassIndex(1, 2, 3)); }, "0"},
        {"GetName", [&] { return Text(i->GetName()); }, "\"plain7\""},
        {"GetInputName", [&] { return Text(i->GetInputName(0)); }, "\"\""},
        {"GetInputName(5)", [&] { return Text(i->GetInputName(5)); }, "\"\""},
        {"IsInputPort", [&] { return Text(i->IsInputPort()); }, "false"},
        {"IsOutputPort", [&] { return Text(i->IsOutputPort()); }, "false"},
        {"GetEditKind", [&] { return Text(i->GetEditKind()); }, "2"},
        {"IsModule", [&] { return Text(i->IsModule()); }, "false"},
        {"WriteXmlText", [&] { int depth = 0; return Text(i->WriteXmlText(depth)); }, "\"\""},
        {"HitTestFront", [&] { return Text(i->HitTestFront(nullptr, nullptr, 0, 0, 1)); }, "false"},
        {"HitTestFront2", [&] { return Text(i->HitTestFront2(nullptr, nullptr, 0, 0, 1)); }, "false"},
        {"FindFrontInstAt", [&] { return Text(i->FindFrontInstAt(nullptr, nullptr, 0, 0, 1)); }, "null"},
        {"FindFrontInstAt2", [&] { return Text(i->FindFrontInstAt2(nullptr, nullptr, 0, 0, 1)); }, "null"},
        {"getParameterVSTRight", [&] { return Text(i->getParameterVSTRight(1, 2, 0)); }, "false"},
        {"GetSourceLeft", [&] { return Text(i->GetSourceLeft(nullptr, 0) == i); }, "true"},
        {"GetSpeedLeft", [&] { return Text(i->GetSpeedLeft(3, 0)); }, "-1"},
        {"GetValueLeft", [&] { return Text(i->GetValueLeft(nullptr, 3, 0)); }, "0"},
        {"GetSampleLeft", [&] { return Text(i->GetSampleLeft(3, 0)); }, "0"},
        {"MouseEventRight", [&] { return Text(i->MouseEventRight(nullptr, 0, POINT{1, 1}, 1, 1, nullptr, 1, 0)); }, "false"},
        {"GetFontLeft", [&] { return Text(i->GetFontLeft(3, 1, 0)); }, "null"},
        {"GetStringFormatLeft", [&] { return Text(i->GetStringFormatLeft(3, 0)); }, "null"},
        {"GetPenLeft", [&] { return Text(i->GetPenLeft(3, 1, 0)); }, "null"},
        {"GetEbpOutLeft", [&] { return Text(i->GetEbpOutLeft(0)); }, "-1"},
        {"GetNPointsLeft", [&] { return Text(i->GetNPointsLeft(3, 0)); }, "0"},
        {"IsDynCompiledRight", [&] { return Text(i->IsDynCompiledRight(0)); }, "true"},
        {"GetFileContentRight", [&] { return Text(i->GetFileContentRight("a.wav", 0, 0)); }, "false"},
        {"GetObjectLeft", [&] { return Text(i->GetObjectLeft(0, 0)); }, "null"},
        {"GetBitmapLeft", [&] { return Text(i->GetBitmapLeft(0)); }, "null"},
        {"GetArgbLeft", [&] { return Text(i->GetArgbLeft(0)); }, "null"},
    };
    // Both probes are checked after each row, so a request that leaks is reported under its own
    // name.
    for (const auto& row : rows) {
        // One side is a std::string, so this compares the characters and not the addresses.
        EXPECT_EQ(row.answer, row.ask()) << row.name;
        EXPECT_TRUE(p.source->m_calls.empty()) << row.name << " reached the producer";
        EXPECT_TRUE(p.consumer->m_calls.empty()) << row.name << " reached the consumer";
        // Emptied even after a failure; otherwise one leaking row would make the rows after it
        // fail too.
        p.source->Clear();
        p.consumer->Clear();
    }
}

// Each notification, hook and broadcast whose default does nothing: nothing travels on
// from the plain component, and its selection and place stay as they were.
TEST(InstDefaults, NotificationsAndHooksDoNothing)
{
    // Uses the same chain as the requests above, but here there is no answer to compare: the
    // evidence is what did not change.
    PlainBetweenProbes p;
    CInst* i = p.plain;
    // Supplies the output unit for the code-building rows, so that they get a real unit and not
    // null.
    CSynth& synth = p.b.Synth();
    // Many rows pass null for the view, the graphics or the control. A default that begins to use
    // such an argument has to cope with null or these rows will crash.
    const struct {
        const char* name;
        std::function<void()> call;
    } rows[] = {
        {"DestroyWindowControls", [&] { i->DestroyWindowControls(); }},
        {"CreateWindowControls", [&] { i->CreateWindowControls(); }},
        {"OnPanelGraphicDrawn", [&] { i->OnPanelGraphicDrawn(nullptr, 1); }},
        {"OnPanelGraphicDrawnScaled", [&] { i->OnPanelGraphicDrawnScaled(nullptr, 1); }},
        {"OnPanelGraphicDrawn3", [&] { i->OnPanelGraphicDrawn3(nullptr, 1); }},
        {"DrawContent", [&] { i->DrawContent(nullptr, 1); }},
        {"OnSymbolDrawn", [&] { i->OnSymbolDrawn(nullptr, 1, 1, 0, 0); }},
        {"AudioLeft", [&] { i->AudioLeft(5); }},
        {"Audio2Left", [&] { i->Audio2Left(5); }},
        {"MidiRight", [&] { i->MidiRight(5); }},
        {"Midi2Right", [&] { i->Midi2Right(5); }},
        {"ShowMessage", [&] { i->ShowMessage(1, 2, 3, 4, 5); }},
        {"MoveWindowControls", [&] { i->MoveWindowControls(nullptr, 0, 1, 1, 1); }},
        {"HitTestPanelHook", [&] { i->HitTestPanelHook(nullptr, 1, 1, 1); }},
        {"Trigger", [&] { i->Trigger(0); }},
        {"TriggerId", [&] { i->TriggerId(p.source, 3, 0); }},
        {"SetFloat", [&] { i->SetFloat(1, 2, 0); }},
        {"SetString", [&] { i->SetString("text", 2, 0); }},
        {"HitTestRight", [&] { i->HitTestRight(0, 0, 1, "view", nullptr, 0); }},
        {"HitTest2Right", [&] { i->HitTest2Right(0, 0, 1, "view", nullptr, 0); }},
        {"SetNamedValue", [&] { i->SetNamedValue("name", "value", 2, 0); }},
        {"SetNamedValue2", [&] { i->SetNamedValue2("name", 0.5f, 2, 0); }},
        {"MidiEvent", [&] { i->MidiEvent(0x90, 0, 60, 100, -1, -1, -1, -1, 0); }},
        {"MidiText", [&] { i->MidiText(1, 2, 0); }},
        {"ViewEventRight", [&] { i->ViewEventRight(nullptr, 1, 2, 3, 4, 5, 0); }},
        {"ViewEvent2Right", [&] { i->ViewEvent2Right(nullptr, 1, 2, 3, 4, 5, 6, 0); }},
        {"_HideWindowControls", [&] { i->_HideWindowControls(0); }},
        {"_ShowWindowControls", [&] { i->_ShowWindowControls(0); }},
        {"RemoveDynCode", [&] { i->RemoveDynCode(synth.m_pOutputUnit); }},
        {"ReservedBroadcastA", [&] { i->ReservedBroadcastA(); }},
        {"ReservedBroadcastB", [&] { i->ReservedBroadcastB(); }},
        {"RenderHook", [&] { i->RenderHook(1, 2, 3, 4); }},
        {"OnEditorIdle", [&] { i->OnEditorIdle(); }},
        {"OnCtrlChange", [&] { i->OnCtrlChange(nullptr); }},
        {"OnEditChange", [&] { i->OnEditChange(); }},
        {"OnComboChange", [&] { i->OnComboChange(); }},
        {"SetOutIndex", [&] { i->SetOutIndex(0); }},
        {"SetInIndex", [&] { i->SetInIndex(0); }},
        {"HideWindowControls", [&] { i->HideWindowControls(); }},
        {"ShowWindowControls", [&] { i->ShowWindowControls(); }},
        {"OnEditAction", [&] { i->OnEditAction(9, nullptr); }},
        {"ReservedBroadcastC", [&] { i->ReservedBroadcastC(1, 2); }},
        {"ReservedBroadcastD", [&] { i->ReservedBroadcastD(1, 2); }},
        {"ReservedBroadcastE", [&] { i->ReservedBroadcastE(1, 2); }},
        {"OnMoved", [&] { i->OnMoved(); }},
        {"InitValues", [&] { i->InitValues(); }},
        {"MouseButtonRight", [&] { i->MouseButtonRight("text", 1, 0, 1, 1, 0, 0); }},
        {"RenameBroadcast", [&] { i->RenameBroadcast(); }},
        {"DrawPanelChildren", [&] { i->DrawPanelChildren(nullptr, nullptr, 1); }},
        {"ModViewRight", [&] { i->ModViewRight(1, 2, 3, 4, 0); }},
        {"ModViewHook", [&] { i->ModViewHook(1, 2, 3, 4); }},
        {"SetStringLeft", [&] { i->SetStringLeft(1, "text", 0); }},
        {"SetPreset", [&] { i->SetPreset(1, "text", 0); }},
        {"SetPreset2", [&] { i->SetPreset2(1, 2, 0); }},
        {"SetPreset3", [&] { i->SetPreset3(1, 0); }},
        {"setParameterVSTRight", [&] { i->setParameterVSTRight(1, 2, 0); }},
        {"BuildCodeRight", [&] { i->BuildCodeRight(synth.m_pOutputUnit, 0); }},
        {"ReleaseDynCode", [&] { i->ReleaseDynCode(synth.m_pOutputUnit); }},
        {"InitMMX", [&] { i->InitMMX(1, 2); }},
        {"ReservedBroadcastF", [&] { i->ReservedBroadcastF(); }},
        {"BuildCode2Right", [&] { i->BuildCode2Right(synth.m_pOutputUnit, 0); }},
        {"RedrawAreaRight", [&] { i->RedrawAreaRight(nullptr, nullptr, 0, 0, 1, 1, 1, 0); }},
        {"RedrawAreaLeft", [&] { i->RedrawAreaLeft(nullptr, 0); }},
        {"DrawCustomRight", [&] { i->DrawCustomRight(0, 0, nullptr, nullptr, 1, 0); }},
        {"QueuedUpdate", [&] { i->QueuedUpdate(); }},
        {"DrawCustom2Right", [&] { i->DrawCustom2Right(nullptr, nullptr, 1, 0); }},
        {"RedrawArea2Left", [&] { i->RedrawArea2Left(0); }},
        {"SetDynDataStartLeft", [&] { i->SetDynDataStartLeft(3, 16, 0); }},
        {"InitDataLeft", [&] { i->InitDataLeft(synth.m_pOutputUnit, 0); }},
        {"CaptureSample", [&] { i->CaptureSample(3); }},
        {"Trigger2Right", [&] { i->Trigger2Right(1, 2, 0); }},
        {"CloseWindowControls", [&] { i->CloseWindowControls(0); }},
        {"ReleaseResources", [&] { i->ReleaseResources(); }},
    };
    for (const auto& row : rows) {
        row.call();
        // The text after << is evaluated only when the check fails, so Last() is asked only when
        // at least one call was recorded.
        EXPECT_TRUE(p.source->m_calls.empty()) << row.name << " reached the producer: " << p.source->Last();
        EXPECT_TRUE(p.consumer->m_calls.empty()) << row.name << " reached the consumer: " << p.consumer->Last();
        // The component starts unselected at x 0, so a row that selected or moved it would show
        // here.
        EXPECT_EQ(0, i->m_bSelected) << row.name;
        EXPECT_EQ(0, i->m_x) << row.name;
        // Three is the source, the plain component and the consumer: a row may neither add a
        // component to the level nor take one out.
        EXPECT_EQ(3, p.b.Root()->GetSchematic()->m_insts.GetSize()) << row.name;
        p.source->Clear();
        p.consumer->Clear();
    }
}

// The requests that answer through words the caller passes leave those words as the
// caller set them.
TEST(InstDefaults, ResultWordsStayAsTheCallerSetThem)
{
    PlainBetweenProbes p;
    CInst* i = p.plain;
    CDynCode* unit = p.b.Synth().m_pOutputUnit;
    // Two different non-zero values, so that clearing them, swapping them or copying one over the
    // other would all be noticed.
    DWORD code = 0x11, data = 0x22;
    i->GetPointersLeft(unit, &code, &data, 0);
    EXPECT_EQ(0x11u, code);
    EXPECT_EQ(0x22u, data);
    // Reuses the words of the first call, which is sound because the checks above have just shown
    // them unchanged.
    i->GetPointers2Left(unit, &code, &data, 0);
    EXPECT_EQ(0x11u, code);
    EXPECT_EQ(0x22u, data);
    BYTE a = 1, r = 2, g = 3, bl = 4;
    i->GetColorLeft(&a, &r, &g, &bl, 3, 0);
    // The bytes are widened to int so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), (std::vector<int>{a, r, g, bl}));
    // Halves are exact in a float, so the vectors can be compared with == and need no tolerance.
    float x = 1.5f, y = 2.5f, w = 3.5f, h = 4.5f;
    i->GetAreaLeft(&x, &y, &w, &h, 3, 0);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}), (std::vector<float>{x, y, w, h}));
    i->GetMaxAreaRight(&x, &y, &w, &h, 0);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}), (std::vector<float>{x, y, w, h}));
    // Filled with 9 and not with 0, so a default that wrote silence into the block would be
    // caught.
    float block[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    i->GetMonoBlockLeft(0, 0, block, 4, 0, 0, 3);
    EXPECT_EQ((std::vector<float>(4, 9.0f)), std::vector<float>(block, block + 4));
    // Emitted code would show in one of two ways: bytes that differ from 0xAA, or a position that
    // moved on from 3. Both are checked after the three calls.
    BYTE buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    int position = 3, slot = 7;
    i->GetDynCodeLeft(unit, buffer, &position, 0);
    i->GetDynCodeEndLeft(unit, buffer, &position, 0);
    i->GetDynCodeEnd2Left(unit, buffer, &position, 0);
    // Works on the slot alone, so the value 7 must still be there afterwards.
    i->PrepareEbpsLeft(3, &slot, 0);
    EXPECT_EQ(3, position);
    EXPECT_EQ(7, slot);
    for (BYTE byte : buffer)
        EXPECT_EQ(0xAA, byte);
    CObArray params;
    // The list is handed over empty and must come back empty: a plain component contributes no
    // parameter.
    i->AddToParamList(&params);
    EXPECT_EQ(0, params.GetSize());
    // Nothing was cleared since the start, so these two checks cover every call of the test at
    // once.
    EXPECT_TRUE(p.source->m_calls.empty());
    EXPECT_TRUE(p.consumer->m_calls.empty());
}

TEST(InstDefaults, ToggleSelectedFlipsTheFlagAndAnswersIt)
{
    PlainBetweenProbes p;
    // The answer is the new state, not the old one: the first call on an unselected component
    // answers true. The field is read separately to show that answer and flag agree.
    EXPECT_TRUE(p.plain->ToggleSelected());
    EXPECT_EQ(1, p.plain->m_bSelected);
    EXPECT_FALSE(p.plain->ToggleSelected());
    EXPECT_EQ(0, p.plain->m_bSelected);
}

TEST(InstDefaults, MapEditCodeTurnsTheTwoButtonsIntoActions)
{
    PlainBetweenProbes p;
    // Button 0 gives action 1 and button 1 gives action 2. The other codes tried, including the
    // negative one and 255, give 0, so 0 stands for no action.
    const struct {
        int button, action;
    } rows[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {-1, 0}, {255, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(row.action, p.plain->MapEditCode(row.button)) << row.button;
}

// The default record is one 16-bit zero; the default reader and Serialize take and give
// nothing.
TEST(InstDefaults, TheDefaultRecordIsOneZeroWord)
{
    PlainBetweenProbes p;
    CMemFile file;
    {
        // The archive ends with its scope, before the file is measured, so the two bytes are the
        // whole output of both calls. SaveBin accounts for them and Serialize adds none.
        CArchive ar(&file, CArchive::store);
        p.plain->SaveBin(ar);
        p.plain->Serialize(ar);
    }
    ASSERT_EQ(2u, file.GetLength());
    EXPECT_EQ(0, file.GetData()[0]);
    EXPECT_EQ(0, file.GetData()[1]);
    // The first word is 7, low byte first. Had LoadBin or Serialize consumed it, the read below
    // would give the next word, 0x0201 = 513.
    const BYTE bytes[] = {7, 0, 1, 2};
    CMemFile in(bytes, sizeof bytes);
    {
        CArchive ar(&in, CArchive::load);
        // The default reader does not mirror the default writer: SaveBin writes a word, while
        // LoadBin leaves the archive where it stands.
        p.plain->LoadBin(ar);
        p.plain->Serialize(ar);
        WORD next = 0;
        ar >> next;
        EXPECT_EQ(7, next);
    }
}

// Counts the window-control broadcasts that reach it.
class CControlsProbe : public CInst {
public:
    using CInst::CInst;
    // Call names in order of arrival; the test empties it before each row.
    std::vector<std::string> m_calls;
    void DestroyWindowControls() override { m_calls.push_back("Destroy"); }
    void CreateWindowControls() override { m_calls.push_back("Create"); }
    void HideWindowControls() override { m_calls.push_back("Hide"); }
    void ShowWindowControls() override { m_calls.push_back("Show"); }
    // The argument goes into the text, so the row "Close 3" also checks that the module passes the
    // word on unchanged.
    void CloseWindowControls(DWORD word) override { m_calls.push_back("Close " + std::to_string(word)); }
};

// The module carries the control broadcasts and the child finders into its level; its own
// hide and show do nothing, so those stop at a nested module.
TEST(InstDefaults, TheModuleOverridesItsRows)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    // Placed at (5, 5) inside the nested module; the pin positions searched for at the end count
    // from there.
    auto* inside = b.Add<CControlsProbe>(m, b.Record("Inside", {"floatInput"}, {"floatOutput"}), 5, 5);
    // An empty `reached` means that the broadcast must stop at the module. That holds for hide and
    // show, while destroy, create and close go on to the child.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* reached;
    } rows[] = {
        {"DestroyWindowControls", [&] { m->DestroyWindowControls(); }, "Destroy"},
        {"CreateWindowControls", [&] { m->CreateWindowControls(); }, "Create"},
        {"HideWindowControls", [&] { m->HideWindowControls(); }, ""},
        {"ShowWindowControls", [&] { m->ShowWindowControls(); }, ""},
        {"CloseWindowControls", [&] { m->CloseWindowControls(3); }, "Close 3"},
    };
    for (const auto& row : rows) {
        inside->m_calls.clear();
        row.call();
        // front() on an empty vector is undefined, so the empty case is turned into "" first,
        // which is also what the silent rows expect.
        std::string reached = inside->m_calls.empty() ? "" : inside->m_calls.front();
        EXPECT_EQ(row.reached, reached) << row.name;
        // Only the first call is compared above, so this catches a broadcast that is delivered
        // twice.
        EXPECT_LE(inside->m_calls.size(), 1u) << row.name;
    }
    // The input pin has offset (0, 2) and the output pin (4, 2), which from (5, 5) gives (5, 7)
    // and (9, 7). Both pairs of finders must agree on these points.
    EXPECT_EQ(inside->GetInput(0), m->FindChildInputAt(5, 7));
    EXPECT_EQ(inside->GetOutput(0), m->FindChildOutputAt(9, 7));
    EXPECT_EQ(inside->GetInput(0), m->FindChildInputAt2(5, 7));
    EXPECT_EQ(inside->GetOutput(0), m->FindChildOutputAt2(9, 7));
    // No pin lies at (30, 30), so the search ends with null.
    EXPECT_EQ(nullptr, m->FindChildInputAt2(30, 30));
    EXPECT_TRUE(m->IsModule());
    // A module answers kind code 0 just as a plain component does, so IsModule is what tells the
    // two apart here.
    EXPECT_EQ(0, m->GetKindCode());
}

}  // namespace
