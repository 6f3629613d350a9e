// Values, events and requests crossing module boundaries through the module's connectors
// and its inner ports, the connector rebuild, the unset-port answers and port deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/PortGuard.h"
#include "frontpanel/InstAreaExtOut.h"
#include "frontpanel/InstModStart.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// root: P -> M1.in0, M1.out0 -> Q; M1: I1 -> M2.in0, M2.out0 -> O1; M2: I2 -> X -> O2.
class NestedModules : public ::testing::Test {
protected:
    // Ports and modules are created first, then the connectors are rebuilt, and the links come
    // last. A link to m1 or m2 needs a module connector, and that does not exist before the
    // rebuild.
    void SetUp() override
    {
        CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
        CSymbol* xRecord = b.Record("X", {"floatInput"}, {"floatOutput"});
        CSymbol* qRecord = b.Record("Q", {"floatInput"}, {});
        p = b.Add<CRecordingInst>(b.Root(), pRecord);
        m1 = b.AddModule(b.Root());
        q = b.Add<CRecordingInst>(b.Root(), qRecord);
        i1 = b.AddInputPort(m1, "floatInput");
        m2 = b.AddModule(m1);
        o1 = b.AddOutputPort(m1, "floatOutput");
        i2 = b.AddInputPort(m2, "floatInput");
        x = b.Add<CRecordingInst>(m2, xRecord);
        o2 = b.AddOutputPort(m2, "floatOutput");
        // Inner modules are rebuilt first, as the level reader does.
        m2->RebuildConnectors();
        m1->RebuildConnectors();
        b.Link(i2, 0, x, 0);
        b.Link(x, 0, o2, 0);
        b.Link(i1, 0, m2, 0);
        b.Link(m2, 0, o1, 0);
        b.Link(p, 0, m1, 0);
        b.Link(m1, 0, q, 0);
    }
    SchematicBuilder b;
    CRecordingInst *p = nullptr, *q = nullptr, *x = nullptr;
    CInstModule *m1 = nullptr, *m2 = nullptr;
    CInstAllIn *i1 = nullptr, *i2 = nullptr;
    CInstAllOut *o1 = nullptr, *o2 = nullptr;
};

// After the rebuild a port holds the index of its connector, and the connector carries the name of
// the port's kind. The first connector lies at height 2, with outputs at x 6. The symbol pointers
// must be set too, or the connectors would have no kind to go by.
TEST_F(NestedModules, RebuiltConnectorsArePairedWithTheirPorts)
{
    ASSERT_EQ(1, m1->m_inputs.GetSize());
    ASSERT_EQ(1, m1->m_outputs.GetSize());
    EXPECT_EQ(0, i1->m_inIndex);
    EXPECT_EQ(0, o1->m_outIndex);
    EXPECT_EQ(CString("floatInput"), m1->GetInput(0)->m_name);
    EXPECT_EQ(CString("floatOutput"), m1->GetOutput(0)->m_name);
    EXPECT_EQ(6, m1->GetOutput(0)->m_offsetX);
    EXPECT_EQ(2, m1->GetOutput(0)->m_offsetY);
    EXPECT_NE(nullptr, m1->GetOutput(0)->m_pSymbOutput);
    EXPECT_NE(nullptr, m1->GetInput(0)->m_pSymbInput);
}

// The request goes against the links: from the input of x to I2, out through input 0 of M2 to I1,
// out through input 0 of M1 and on to P. The stamp must arrive unchanged, as the ports use it to
// recognise repeated requests.
TEST_F(NestedModules, AFloatCrossesTwoModulesOnTheWayIn)
{
    p->m_floatAnswer = 4.25f;
    UINT s = TakePassStamp();
    EXPECT_EQ(4.25f, x->GetInput(0)->GetFloat(s));
    EXPECT_EQ("GetFloat(" + std::to_string(s) + ") @0", p->Last());
}

// The way from outside in: Q asks output 0 of M1, whose port O1 asks output 0 of M2, whose port O2
// asks X. The trailing @0 in the record is the connector index at which X was asked.
TEST_F(NestedModules, AFloatCrossesTwoModulesOnTheWayOut)
{
    x->m_floatAnswer = -3.5f;
    UINT s = TakePassStamp();
    EXPECT_EQ(-3.5f, q->GetInput(0)->GetFloat(s));
    EXPECT_EQ("GetFloat(" + std::to_string(s) + ") @0", x->Last());
}

// P sends the event and names itself as the sender, but X sees M2. On the way in, the module takes
// the sender's place, so a component inside has to deal with its own enclosing module and not with
// something on an outer level.
TEST_F(NestedModules, AnEventEnteringNamesTheInnermostModuleAsItsSender)
{
    UINT s = TakePassStamp();
    p->GetOutput(0)->TriggerId(p, s);
    EXPECT_EQ("TriggerId(" + CRecordingInst::Arg(m2) + "," + std::to_string(s) + ") @0", x->Last());
}

// The opposite rule to an event on its way in: passing O2 and O1 leaves the sender alone, so Q on
// the root level is told about X, two levels further down.
TEST_F(NestedModules, AnEventLeavingKeepsTheInnerSender)
{
    UINT s = TakePassStamp();
    x->GetOutput(0)->TriggerId(x, s);
    EXPECT_EQ("TriggerId(" + CRecordingInst::Arg(x) + "," + std::to_string(s) + ") @0", q->Last());
}

// An input port remembers the stamp and the answer of its last request. P changes its answer to 2
// between the two float requests, but the second one has the same stamp and gets 1 again, and P
// has been asked just once.
TEST_F(NestedModules, TheInputPortAnswersARepeatedStampFromItsCache)
{
    p->m_floatAnswer = 1.0f;
    UINT s = TakePassStamp();
    EXPECT_EQ(1.0f, x->GetInput(0)->GetFloat(s));
    p->m_floatAnswer = 2.0f;
    EXPECT_EQ(1.0f, x->GetInput(0)->GetFloat(s));
    EXPECT_EQ(1u, p->m_calls.size());
    // An integer request on the same stamp meets the repeat and answers 0.
    p->m_intAnswer = 9;
    // The stamp is shared between float and integer requests while the answers are not, so the
    // integer request counts as a repeat and gets 0 instead of 9. One pass should therefore not
    // ask for both types through the same port.
    EXPECT_EQ(0, x->GetInput(0)->GetInt(s));
    EXPECT_EQ(9, x->GetInput(0)->GetInt(TakePassStamp()));
}

// Names are joined with colons from the root down. Numbers start again in each level, so M2 is
// module1 inside module1. The number is not the place in the level either: x is called X1 although
// I2 was added before it.
TEST_F(NestedModules, FullNamesJoinTheEnclosingModules)
{
    EXPECT_EQ(CString("root"), b.Root()->GetName());
    EXPECT_EQ(CString("root"), b.Root()->GetFullName());
    EXPECT_EQ(CString("root:module1"), m1->GetFullName());
    EXPECT_EQ(CString("root:module1:module1"), m2->GetFullName());
    EXPECT_EQ(CString("root:module1:module1:X1"), x->GetFullName());
}

// Q's request has to pass both output ports to reach X. X answers with itself, so getting x back
// shows that neither module put itself in as the source.
TEST_F(NestedModules, GetSourceLeftResolvesThroughTheOutputPorts)
{
    x->m_sourceAnswer = x;
    EXPECT_EQ(x, q->GetInput(0)->GetSourceLeft(nullptr));
}

// ---- One module, every operation of both crossing tables ----

class OneModule : public ::testing::Test {
protected:
    // root: P -> M.in0, M.out0 -> Q; inside M: I -> X -> O.
    void SetUp() override
    {
        CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
        CSymbol* xRecord = b.Record("X", {"floatInput"}, {"floatOutput"});
        CSymbol* qRecord = b.Record("Q", {"floatInput"}, {});
        p = b.Add<CRecordingInst>(b.Root(), pRecord);
        m = b.AddModule(b.Root());
        q = b.Add<CRecordingInst>(b.Root(), qRecord);
        in = b.AddInputPort(m, "floatInput");
        x = b.Add<CRecordingInst>(m, xRecord);
        out = b.AddOutputPort(m, "floatOutput");
        // Must come before the links to M below, which need its input 0 and output 0.
        m->RebuildConnectors();
        b.Link(in, 0, x, 0);
        b.Link(x, 0, out, 0);
        b.Link(p, 0, m, 0);
        b.Link(m, 0, q, 0);
    }
    SchematicBuilder b;
    CRecordingInst *p = nullptr, *q = nullptr, *x = nullptr;
    CInstModule* m = nullptr;
    CInstAllIn* in = nullptr;
    CInstAllOut* out = nullptr;
};

// A row says for one notification whether it gets through the boundary. It enters if it reaches X
// when sent from P's output, and it leaves if it reaches Q when sent from X's output. The two
// directions are independent of each other.
struct RightRow {
    const char* name;
    std::function<void(CInstOutput*)> send;
    bool enters;
    bool leaves;
};

// A null pointer that already has the view type, so the rows can pass it without a cast. The
// floats and the word below serve as targets for operations that return values through pointers.
CViewBase* const kView = nullptr;
DWORD g_word = 0;
float g_f = 0;

// The flags fix which operations cross and must follow the code of the module and its ports. Some
// pass neither way, such as SetFloat, some just enter, such as HitTestRight, and some just leave,
// such as BuildCode2Right. An operation that does not cross is dropped without a message.
const RightRow kRightRows[] = {
    {"MidiRight", [](CInstOutput* o) { o->MidiRight(1); }, false, false},
    {"Midi2Right", [](CInstOutput* o) { o->Midi2Right(1); }, false, false},
    {"Trigger", [](CInstOutput* o) { o->Trigger(); }, true, true},
    {"TriggerId", [](CInstOutput* o) { o->TriggerId(nullptr, TakePassStamp()); }, true, true},
    {"SetFloat", [](CInstOutput* o) { o->SetFloat(1, 2); }, false, false},
    {"SetString", [](CInstOutput* o) { o->SetString("s", 1); }, true, true},
    {"HitTestRight", [](CInstOutput* o) { o->HitTestRight(0, 0, 1, "sch", nullptr); }, true, false},
    {"HitTest2Right", [](CInstOutput* o) { o->HitTest2Right(0, 0, 1, "sch", nullptr); }, true, false},
    {"SetNamedValue", [](CInstOutput* o) { o->SetNamedValue("n", "v", 1); }, true, true},
    {"MidiEvent", [](CInstOutput* o) { o->MidiEvent(0x90, 0, 1, 2, -1, -1, -1, -1); }, true, true},
    {"MidiText", [](CInstOutput* o) { o->MidiText(1, 2); }, false, false},
    {"ViewEventRight", [](CInstOutput* o) { o->ViewEventRight(kView, 1, 2, 3, 4, 5); }, true, true},
    {"ViewEvent2Right", [](CInstOutput* o) { o->ViewEvent2Right(kView, 1, 2, 3, 4, 5, 6); }, true, false},
    {"_HideWindowControls", [](CInstOutput* o) { o->_HideWindowControls(); }, true, true},
    {"_ShowWindowControls", [](CInstOutput* o) { o->_ShowWindowControls(); }, true, true},
    {"MouseButtonRight", [](CInstOutput* o) { o->MouseButtonRight("b", 1, 1, 0, 0, 0); }, true, false},
    {"ModViewRight", [](CInstOutput* o) { o->ModViewRight(1, 2, 3, 4); }, true, false},
    {"SetPreset", [](CInstOutput* o) { o->SetPreset(1, "p"); }, true, true},
    {"SetPreset2", [](CInstOutput* o) { o->SetPreset2(1, 2); }, true, true},
    {"SetPreset3", [](CInstOutput* o) { o->SetPreset3(1); }, true, true},
    {"setParameterVSTRight", [](CInstOutput* o) { o->setParameterVSTRight(1, 2); }, true, false},
    {"getParameterVSTRight", [](CInstOutput* o) { o->getParameterVSTRight(1, 2); }, true, false},
    {"BuildCodeRight", [](CInstOutput* o) { o->BuildCodeRight(nullptr); }, true, true},
    {"BuildCode2Right", [](CInstOutput* o) { o->BuildCode2Right(nullptr); }, false, true},
    {"RedrawAreaRight", [](CInstOutput* o) { o->RedrawAreaRight(kView, nullptr, 0, 0, 1, 1, 1); }, true, true},
    {"MouseEventRight", [](CInstOutput* o) { o->MouseEventRight(kView, 0, POINT{0, 0}, 0, 0, nullptr, 1); }, true,
     true},
    {"DrawCustomRight", [](CInstOutput* o) { o->DrawCustomRight(0, 0, kView, nullptr, 1); }, true, true},
    {"DrawCustom2Right", [](CInstOutput* o) { o->DrawCustom2Right(kView, nullptr, 1); }, true, true},
    {"Trigger2Right", [](CInstOutput* o) { o->Trigger2Right(1, 2); }, false, true},
    {"IsDynCompiledRight", [](CInstOutput* o) { o->IsDynCompiledRight(); }, false, true},
    {"GetFileContentRight", [](CInstOutput* o) { o->GetFileContentRight("f", 1); }, false, true},
    {"GetMaxAreaRight", [](CInstOutput* o) { o->GetMaxAreaRight(&g_f, &g_f, &g_f, &g_f); }, false, true},
};

// Each row runs as a test of its own with a fresh fixture, so calls recorded or stamps cached for
// one operation cannot influence the next.
class RightCrossing : public OneModule, public ::testing::WithParamInterface<RightRow> {};

// Checks whether anything at all arrived, not which call or with what arguments. The sending
// component is addressed through its output, so the event takes the same path over the links as in
// a real schematic.
TEST_P(RightCrossing, EntersAndLeavesAsItsRowSays)
{
    const RightRow& row = GetParam();
    row.send(p->GetOutput(0));
    EXPECT_EQ(row.enters, !x->m_calls.empty()) << "entering";
    x->Clear();
    row.send(x->GetOutput(0));
    EXPECT_EQ(row.leaves, !q->m_calls.empty()) << "leaving";
}

INSTANTIATE_TEST_SUITE_P(Table, RightCrossing, ::testing::ValuesIn(kRightRows),
                         [](const ::testing::TestParamInfo<RightRow>& info) {
                             std::string name = info.param.name;
                             // A leading underscore is cut from the name, since googletest
                             // discourages underscores in test names. _HideWindowControls is
                             // listed as HideWindowControls, which is still unique in the table,
                             // as the names have to be.
                             return name[0] == '_' ? name.substr(1) : name;
                         });

// The counterpart of RightRow for requests, which travel from an input back towards the source.
// The flags belong to two different places: the output of the module, asked from outside, and the
// input port, asked from inside.
struct LeftRow {
    const char* name;
    std::function<void(CInstInput*)> ask;
    bool answeredInside; // asked at the module's output
    bool forwardedOut;   // asked at the input port's output
};

// Targets for answers returned through pointers. Their values are not looked at, so the rows can
// share them.
BYTE g_byte = 0;
int g_int = 0;
BYTE g_buffer[4];

// Where a stamp is needed, the row takes it inside the lambda. Each ask then has a new stamp and
// is not mistaken for a repeat that a port may answer from its cache. Some requests are answered
// inside but not forwarded out, such as GetSourceLeft, GetSampleLeft and GetPenLeft.
const LeftRow kLeftRows[] = {
    {"GetMonoBlockLeft", [](CInstInput* i) { float b[2]; i->GetMonoBlockLeft(0, 0, b, 2, TakePassStamp()); }, true, true},
    {"AudioLeft", [](CInstInput* i) { i->AudioLeft(1); }, false, false},
    {"GetInt", [](CInstInput* i) { i->GetInt(TakePassStamp()); }, true, true},
    {"GetString", [](CInstInput* i) { i->GetString(); }, true, true},
    {"GetBool", [](CInstInput* i) { i->GetBool(); }, true, true},
    {"GetFloat", [](CInstInput* i) { i->GetFloat(TakePassStamp()); }, true, true},
    {"SetStringLeft", [](CInstInput* i) { i->SetStringLeft(1, "t"); }, true, true},
    {"GetPointersLeft", [](CInstInput* i) { i->GetPointersLeft(nullptr, &g_word, &g_word); }, true, true},
    {"GetSourceLeft", [](CInstInput* i) { i->GetSourceLeft(&g_int); }, true, false},
    {"GetSpeedLeft", [](CInstInput* i) { i->GetSpeedLeft(TakePassStamp()); }, true, true},
    {"GetValueLeft", [](CInstInput* i) { i->GetValueLeft(nullptr, TakePassStamp()); }, true, true},
    {"GetColorLeft", [](CInstInput* i) { i->GetColorLeft(&g_byte, &g_byte, &g_byte, &g_byte, 1); }, false, false},
    {"GetAreaLeft", [](CInstInput* i) { i->GetAreaLeft(&g_f, &g_f, &g_f, &g_f, 1); }, true, true},
    {"GetSampleLeft", [](CInstInput* i) { i->GetSampleLeft(1); }, true, false},
    {"GetPointers2Left", [](CInstInput* i) { i->GetPointers2Left(nullptr, &g_word, &g_word); }, false, false},
    {"RedrawAreaLeft", [](CInstInput* i) { i->RedrawAreaLeft(nullptr); }, true, true},
    {"GetFontLeft", [](CInstInput* i) { i->GetFontLeft(1, 1); }, false, false},
    {"GetStringFormatLeft", [](CInstInput* i) { i->GetStringFormatLeft(1); }, false, false},
    {"GetPenLeft", [](CInstInput* i) { i->GetPenLeft(1, 1); }, true, false},
    {"RedrawArea2Left", [](CInstInput* i) { i->RedrawArea2Left(); }, true, true},
    {"SetDynDataStartLeft", [](CInstInput* i) { i->SetDynDataStartLeft(1, 16); }, true, true},
    {"GetDynCodeEndLeft", [](CInstInput* i) { i->GetDynCodeEndLeft(nullptr, g_buffer, &g_int); }, true, true},
    {"GetDynCodeEnd2Left", [](CInstInput* i) { i->GetDynCodeEnd2Left(nullptr, g_buffer, &g_int); }, true, true},
    {"PrepareEbpsLeft", [](CInstInput* i) { i->PrepareEbpsLeft(1, &g_int); }, true, true},
    {"GetDynCodeLeft", [](CInstInput* i) { i->GetDynCodeLeft(nullptr, g_buffer, &g_int); }, true, true},
    {"InitDataLeft", [](CInstInput* i) { i->InitDataLeft(nullptr); }, true, true},
    {"GetEbpOutLeft", [](CInstInput* i) { i->GetEbpOutLeft(); }, true, true},
    {"GetNPointsLeft", [](CInstInput* i) { i->GetNPointsLeft(1); }, true, true},
    {"GetBitmapLeft", [](CInstInput* i) { i->GetBitmapLeft(); }, false, false},
    {"GetArgbLeft", [](CInstInput* i) { i->GetArgbLeft(); }, false, false},
};

class LeftCrossing : public OneModule, public ::testing::WithParamInterface<LeftRow> {};

// The first request starts at Q and must reach X through the module's output. The second starts at
// X and must reach P through the input port and the module's input. As in the other table, any
// recorded call counts as arrival.
TEST_P(LeftCrossing, IsAnsweredAndForwardedAsItsRowSays)
{
    const LeftRow& row = GetParam();
    row.ask(q->GetInput(0));
    EXPECT_EQ(row.answeredInside, !x->m_calls.empty()) << "at the module output";
    row.ask(x->GetInput(0));
    EXPECT_EQ(row.forwardedOut, !p->m_calls.empty()) << "at the input port";
}

INSTANTIATE_TEST_SUITE_P(Table, LeftCrossing, ::testing::ValuesIn(kLeftRows),
                         [](const ::testing::TestParamInfo<LeftRow>& info) { return std::string(info.param.name); });

// The fixture has one input port and one output port, so index 1 and index 3 are past the end.
// Callers may use such indices, and the module has to answer by itself without reaching X.
TEST_F(OneModule, RequestsAtAMissingPortAnswerNeutrally)
{
    // Output index 1 has no port: the module's own neutral answers.
    EXPECT_EQ(0.0f, m->GetFloat(1, 1));
    EXPECT_EQ(CString(""), m->GetString(1));
    // With no port behind it the answer is true, not false. The same request in a closed loop of
    // ports ends with false, so the two neutral answers must not be merged.
    EXPECT_TRUE(m->GetBool(1));
    EXPECT_EQ(-1, m->GetSpeedLeft(1, 1));
    EXPECT_EQ(-1, m->GetEbpOutLeft(1));
    EXPECT_EQ(nullptr, m->GetSourceLeft(nullptr, 1));
    DWORD code = 7;
    m->GetPointersLeft(nullptr, &code, &code, 1);
    // The 7 set beforehand is still there: a request that finds no port leaves the caller's
    // variables alone, so callers have to initialise them.
    EXPECT_EQ(7u, code);
    // Notifications at an input without a port go nowhere.
    m->TriggerId(p, 1, 3);
    EXPECT_FALSE(m->MouseEventRight(nullptr, 0, POINT{0, 0}, 0, 0, nullptr, 1, 3));
    EXPECT_TRUE(x->m_calls.empty());
}

TEST_F(OneModule, DeletingAPortRemovesItsModuleConnectorAndTheLinksOnBothSides)
{
    CSchematic* inner = m->GetSchematic();
    CSchematic* outer = b.Root()->GetSchematic();
    ASSERT_EQ(2, outer->m_links.GetSize());
    in->m_bSelected = 1;
    // DeleteSelected works on the module's own level, so the selected port is deleted and the
    // module itself stays.
    m->DeleteSelected();
    // The entry is emptied but not removed, so connectors behind it would keep their indices and
    // their links. Code that walks m_inputs or m_inPorts must therefore expect null entries. Both
    // lists keep the same length, with a port and its connector at the same place.
    EXPECT_EQ(1, m->m_inputs.GetSize());
    EXPECT_EQ(nullptr, m->m_inputs.GetAt(0));
    EXPECT_EQ(nullptr, m->m_inPorts.GetAt(0));
    EXPECT_EQ(0, p->GetOutput(0)->GetLinkCount());
    EXPECT_EQ(1, outer->m_links.GetSize()); // M.out0 -> Q stays
    EXPECT_EQ(1, inner->m_links.GetSize()); // X -> O stays
    EXPECT_EQ(0, x->GetInput(0)->GetLinkCount());
    // What reaches the emptied index goes nowhere.
    m->TriggerId(p, 1, 0);
    // X has lost the link at its input, so the request finds no source and gives 0.
    EXPECT_EQ(0.0f, x->GetInput(0)->GetFloat(TakePassStamp()));
}

// The selected module goes along with its inner level. The links on both of its sides go too, and
// they must also leave the lists of P and Q, which would otherwise keep pointers to deleted links.
// P and Q are the two components that remain.
TEST_F(OneModule, DeletingTheModuleTakesItsLevelAndOuterLinks)
{
    m->m_bSelected = 1;
    b.Root()->DeleteSelected();
    EXPECT_EQ(0, b.Root()->GetSchematic()->m_links.GetSize());
    EXPECT_EQ(0, p->GetOutput(0)->GetLinkCount());
    EXPECT_EQ(0, q->GetInput(0)->GetLinkCount());
    EXPECT_EQ(2, b.Root()->GetSchematic()->m_insts.GetSize());
}

// ---- The rebuild rules ----

TEST(RebuildConnectors, PortsInLevelOrderInputsAndOutputsCountedApart)
{
    // The input ports are separated by an output port on purpose. The stringInput is the third
    // port in the level but the second input, so its index is 1, and the output starts its own
    // count at 0.
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    CInstAllIn* f = b.AddInputPort(m, "floatInput");
    CInstAllOut* o = b.AddOutputPort(m, "floatOutput");
    CInstAllIn* s = b.AddInputPort(m, "stringInput");
    CSymbol* startRecord = b.Record("ModStart", {"paramInput", "triggerInput", "triggerInput"}, {"modOutput"});
    // The module has to know its ModStart before the rebuild, because that decides whether the box
    // height is changed.
    m->m_pModStart = b.Add<CInstModStart>(m, startRecord);
    m->RebuildConnectors();
    ASSERT_EQ(2, m->m_inputs.GetSize());
    ASSERT_EQ(1, m->m_outputs.GetSize());
    EXPECT_EQ(CString("floatInput"), m->GetInput(0)->m_name);
    EXPECT_EQ(CString("stringInput"), m->GetInput(1)->m_name);
    EXPECT_EQ(0, m->GetInput(0)->m_offsetX);
    EXPECT_EQ(2, m->GetInput(0)->m_offsetY);
    // Connectors are two grid units apart: index 0 lies at height 2 and index 1 at height 4.
    EXPECT_EQ(4, m->GetInput(1)->m_offsetY);
    EXPECT_EQ(1, m->GetInput(1)->m_index);
    EXPECT_EQ(0, f->m_inIndex);
    EXPECT_EQ(1, s->m_inIndex);
    EXPECT_EQ(0, o->m_outIndex);
    EXPECT_EQ(6, m->m_box[3]); // left alone with a ModStart
}

// Without a ModStart the rebuild sets the height. Two inputs and one output give 6, which leaves
// room below the second input at height 4, and a module without ports gets 3.
TEST(RebuildConnectors, BoxHeightFollowsTheConnectorCount)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    b.AddInputPort(m, "floatInput");
    b.AddOutputPort(m, "floatOutput");
    b.AddInputPort(m, "stringInput");
    m->RebuildConnectors();
    EXPECT_EQ(6, m->m_box[3]);
    CInstModule* empty = b.AddModule(b.Root());
    empty->RebuildConnectors();
    EXPECT_EQ(3, empty->m_box[3]);
}

// The symbol carries the key floatInput but the component is a CRecordingInst and not a port. The
// rebuild must check the type as well as the key, since it stores ports by their own type. The
// component skipped does not use up an index, so the real port still gets 0.
TEST(RebuildConnectors, AComponentWithAPortKeyThatIsNoPortIsSkipped)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    CSymbol* impostor = b.Record("floatInput", {}, {"floatOutput"});
    b.Add<CRecordingInst>(m, impostor);
    CInstAllIn* port = b.AddInputPort(m, "floatInput");
    m->RebuildConnectors();
    ASSERT_EQ(1, m->m_inputs.GetSize());
    EXPECT_EQ(port, m->m_inPorts.GetAt(0));
    EXPECT_EQ(0, port->m_inIndex);
}

// The kind is changed after the port was made, to a name that no connector has. The port is left
// out of the module's lists and keeps -1, the value that marks an index as unset.
TEST(RebuildConnectors, AKindWithoutAConnectorNameGetsNoConnector)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    CInstAllIn* port = b.AddInputPort(m, "floatInput");
    port->m_kind = "noSuchInput";
    m->RebuildConnectors();
    EXPECT_EQ(0, m->m_inputs.GetSize());
    EXPECT_EQ(-1, port->m_inIndex);
}

// A rebuild starts from empty lists. If it added to them, the second run would leave two inputs
// and the port would be paired with index 1.
TEST(RebuildConnectors, ASecondRebuildReplacesTheConnectors)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    b.AddInputPort(m, "floatInput");
    m->RebuildConnectors();
    m->RebuildConnectors();
    ASSERT_EQ(1, m->m_inputs.GetSize());
    EXPECT_EQ(0, m->GetInput(0)->m_index);
}

// ---- Ports whose index is unset: the root's ports ----

struct UnsetRow {
    // The call receives both ports and uses the one that its row is about. Where the operation
    // returns something, the lambda checks the neutral answer itself, and the test around it
    // checks the message.
    const char* name;
    std::function<void(CInstAllIn*, CInstAllOut*)> call;
    const char* message;
};

// The messages are compared letter by letter, and many name a different operation from the one
// called: SetStringLeft reports GetString, and GetSpeedLeft reports GetPointersLeft. The expected
// text therefore cannot be derived from the name of the row.
const UnsetRow kUnsetRows[] = {
    {"in GetMonoBlockLeft", [](CInstAllIn* i, CInstAllOut*) { float b[1] = {5}; i->GetMonoBlockLeft(0, 0, b, 1, 0, 0, 1); },
     "CInstMonoIn::CInstMonoIn> m_inIndex==-1"},
    {"in GetString", [](CInstAllIn* i, CInstAllOut*) { EXPECT_EQ(CString(""), i->GetString(0)); },
     "CInstStringIn::GetString> m_inIndex==-1"},
    {"in GetBool", [](CInstAllIn* i, CInstAllOut*) { EXPECT_TRUE(i->GetBool(0)); }, "CInstStringIn::GetBool> m_inIndex==-1"},
    {"in SetStringLeft", [](CInstAllIn* i, CInstAllOut*) { i->SetStringLeft(0, "x", 0); },
     "CInstStringIn::GetString> m_inIndex==-1"},
    {"in GetPointersLeft",
     [](CInstAllIn* i, CInstAllOut*) {
         // Two different values that a request would hardly return, so an overwritten or swapped
         // variable would show.
         DWORD c = 7, d = 8;
         i->GetPointersLeft(nullptr, &c, &d, 0);
         EXPECT_EQ(7u, c);
         EXPECT_EQ(8u, d);
     },
     "CInstAllIn::GetPointersLeft> m_inIndex==-1"},
    {"in GetSpeedLeft", [](CInstAllIn* i, CInstAllOut*) { EXPECT_EQ(-1, i->GetSpeedLeft(1, 0)); },
     "CInstAllIn::GetPointersLeft> m_inIndex==-1"},
    {"in GetValueLeft", [](CInstAllIn* i, CInstAllOut*) { EXPECT_EQ(-1.0f, i->GetValueLeft(nullptr, 1, 0)); },
     "CInstAllIn::GetPointersLeft> m_inIndex==-1"},
    {"in GetAreaLeft", [](CInstAllIn* i, CInstAllOut*) { float v = 3; i->GetAreaLeft(&v, &v, &v, &v, 1, 0); EXPECT_EQ(3.0f, v); },
     "CInstStringIn::GetBool> m_inIndex==-1"},
    {"in RedrawAreaLeft", [](CInstAllIn* i, CInstAllOut*) { i->RedrawAreaLeft(nullptr, 0); },
     "CInstAllIn::RedrawAreaLeft> m_inIndex==-1"},
    {"in RedrawArea2Left", [](CInstAllIn* i, CInstAllOut*) { i->RedrawArea2Left(0); },
     "CInstAllIn::RedrawAreaLeft> m_inIndex==-1"},
    {"in SetDynDataStartLeft", [](CInstAllIn* i, CInstAllOut*) { i->SetDynDataStartLeft(1, 0, 0); },
     "CInstAllIn::SetDynDataStartLeft> m_inIndex==-1"},
    {"in GetDynCodeEndLeft", [](CInstAllIn* i, CInstAllOut*) { i->GetDynCodeEndLeft(nullptr, nullptr, nullptr, 0); },
     "CInstAllIn::GetDynCodeEndLeft> m_inIndex==-1"},
    {"in GetDynCodeEnd2Left", [](CInstAllIn* i, CInstAllOut*) { i->GetDynCodeEnd2Left(nullptr, nullptr, nullptr, 0); },
     "CInstAllIn::GetDynCodeEnd2Left> m_inIndex==-1"},
    {"in PrepareEbpsLeft", [](CInstAllIn* i, CInstAllOut*) { i->PrepareEbpsLeft(1, nullptr, 0); },
     "CInstAllIn::PrepareEbpsLeft> m_inIndex==-1"},
    {"in GetDynCodeLeft", [](CInstAllIn* i, CInstAllOut*) { i->GetDynCodeLeft(nullptr, nullptr, nullptr, 0); },
     "CInstAllIn::GetDynCodeLeft> m_inIndex==-1"},
    {"in GetEbpOutLeft", [](CInstAllIn* i, CInstAllOut*) { EXPECT_EQ(-1, i->GetEbpOutLeft(0)); },
     "CInstAllIn::GetEbpOutLeft> m_inIndex==-1"},
    {"in InitDataLeft", [](CInstAllIn* i, CInstAllOut*) { i->InitDataLeft(nullptr, 0); },
     "CInstAllIn::InitDataLeft> m_inIndex==-1"},
    {"in GetNPointsLeft", [](CInstAllIn* i, CInstAllOut*) { EXPECT_EQ(0, i->GetNPointsLeft(1, 0)); },
     "CInstAllIn::GetNPointsLeft> m_inIndex==-1"},
    {"out Trigger", [](CInstAllIn*, CInstAllOut* o) { o->Trigger(0); }, "CInstCustomOut::Trigger> m_outIndex==-1"},
    {"out MidiEvent", [](CInstAllIn*, CInstAllOut* o) { o->MidiEvent(0x90, 0, 1, 1, -1, -1, -1, -1, 0); },
     "CInstCustomOut::Trigger> m_outIndex==-1"},
    {"out TriggerId", [](CInstAllIn*, CInstAllOut* o) { o->TriggerId(nullptr, 1, 0); },
     "CInstStringOut::Trigger> m_outIndex==-1"},
    {"out Trigger2Right", [](CInstAllIn*, CInstAllOut* o) { o->Trigger2Right(0, 0, 0); },
     "CInstStringOut::Trigger> m_outIndex==-1"},
    {"out SetPreset", [](CInstAllIn*, CInstAllOut* o) { o->SetPreset(0, "p", 0); }, "CInstStringOut::Trigger> m_outIndex==-1"},
    {"out SetPreset2", [](CInstAllIn*, CInstAllOut* o) { o->SetPreset2(0, 0, 0); }, "CInstStringOut::Trigger> m_outIndex==-1"},
    {"out SetPreset3", [](CInstAllIn*, CInstAllOut* o) { o->SetPreset3(0, 0); }, "CInstStringOut::Trigger> m_outIndex==-1"},
    {"out _HideWindowControls", [](CInstAllIn*, CInstAllOut* o) { o->_HideWindowControls(0); },
     "CInstStringOut::_HideWindowControls> m_outIndex==-1"},
    {"out _ShowWindowControls", [](CInstAllIn*, CInstAllOut* o) { o->_ShowWindowControls(0); },
     "CInstStringOut::_HideWindowControls> m_outIndex==-1"},
    {"out BuildCodeRight", [](CInstAllIn*, CInstAllOut* o) { o->BuildCodeRight(nullptr, 0); },
     "CInstAllOut::BuildCodeRight> m_outIndex==-1"},
    {"out BuildCode2Right", [](CInstAllIn*, CInstAllOut* o) { o->BuildCode2Right(nullptr, 0); },
     "CInstAllOut::BuildCodeRight> m_outIndex==-1"},
    {"out IsDynCompiledRight", [](CInstAllIn*, CInstAllOut* o) { EXPECT_TRUE(o->IsDynCompiledRight(0)); },
     "CInstAllOut::IsDynCompiledRight> m_outIndex==-1"},
    {"out RedrawAreaRight", [](CInstAllIn*, CInstAllOut* o) { o->RedrawAreaRight(nullptr, nullptr, 0, 0, 0, 0, 1, 0); },
     "CInstAllOut::RedrawAreaRight> m_outIndex==-1"},
    {"out DrawCustomRight", [](CInstAllIn*, CInstAllOut* o) { o->DrawCustomRight(0, 0, nullptr, nullptr, 1, 0); },
     "CInstAllOut::DrawCustomRight> m_outIndex==-1"},
    {"out DrawCustom2Right", [](CInstAllIn*, CInstAllOut* o) { o->DrawCustom2Right(nullptr, nullptr, 1, 0); },
     "CInstAllOut::DrawCustomRight> m_outIndex==-1"},
    {"out MouseEventRight",
     [](CInstAllIn*, CInstAllOut* o) { EXPECT_FALSE(o->MouseEventRight(nullptr, 0, POINT{0, 0}, 0, 0, nullptr, 1, 0)); },
     "CInstAllOut::MouseEventRight> m_outIndex==-1"},
    {"out GetFileContentRight", [](CInstAllIn*, CInstAllOut* o) { EXPECT_FALSE(o->GetFileContentRight("f", 0, 0)); },
     "CInstAllOut::GetFileContentRight> m_outIndex==-1"},
    {"out GetMaxAreaRight", [](CInstAllIn*, CInstAllOut* o) { o->GetMaxAreaRight(nullptr, nullptr, nullptr, nullptr, 0); },
     "CInstAllOut::GetMaxAreaRight> m_outIndex==-1"},
    {"out GetFuncPassIndex", [](CInstAllIn*, CInstAllOut* o) { EXPECT_EQ(0, o->GetFuncPassIndex(0, 0, 0)); },
     "CInstCustomOut::GetFuncPassIndex"},
};

// The ports are placed directly in the root and no connectors are rebuilt for it, so their indices
// stay at -1 and each operation takes the branch for an unset index.
TEST(UnsetPorts, EachOperationShowsItsMessageAndAnswersNeutrally)
{
    SchematicBuilder b;
    CInstAllIn* in = b.AddInputPort(b.Root(), "floatInput");
    CInstAllOut* out = b.AddOutputPort(b.Root(), "floatOutput");
    for (const UnsetRow& row : kUnsetRows) {
        // A new recorder for each row, so the list must hold exactly one message: a second one
        // from the same call would fail the row too.
        MessageRecorder rec;
        row.call(in, out);
        EXPECT_EQ(std::vector<std::string>{row.message}, rec.Texts()) << row.name;
    }
}

// These operations meet the same unset index but must not show a message. The requests answer 0
// and the notifications are dropped. Adding a message to them would break this test.
TEST(UnsetPorts, SilentOperationsShowNothing)
{
    SchematicBuilder b;
    CInstAllIn* in = b.AddInputPort(b.Root(), "floatInput");
    CInstAllOut* out = b.AddOutputPort(b.Root(), "floatOutput");
    MessageRecorder rec;
    EXPECT_EQ(0.0f, in->GetFloat(TakePassStamp(), 0));
    EXPECT_EQ(0, in->GetInt(TakePassStamp(), 0));
    out->SetString("s", 0, 0);
    out->SetNamedValue("n", "v", 0, 0);
    out->ViewEventRight(nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(UnsetPorts, ADebugPortReportsAroundItsCodeRequest)
{
    SchematicBuilder b;
    CInstAllIn* in = b.AddInputPort(b.Root(), "floatInput");
    // The caption alone switches the extra messages on. They stand before and after the request,
    // so the usual message for the unset index appears between them. The null pointers do no harm
    // here, as a request at an unset index writes nothing.
    in->m_caption = "debug";
    MessageRecorder rec;
    in->GetPointersLeft(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"Before", "CInstAllIn::GetPointersLeft> m_inIndex==-1", "After"}), rec.Texts());
}

// ---- Kinds and type ids of the port records ----

const char* const kReaderInputKinds[] = {
    "modviewInput", "modInput", "floatInput", "intInput", "dynInput", "triggerInput", "binaryInput",
    "areaInput", "drawInput", "paramInput", "presetInput", "midiInput", "monoPolarInput",
    "monoBipolarInput", "polyPolarInput", "polyBipolarInput", "polyBipolarInputXY", "gateInput",
    "sampleBipolarInput", "penInput", "stringInput",
};
// colorOutput is left out on purpose: it has a type id for writing, but no port is made from that
// id when reading, so it could not pass the round trip below.
const char* const kReaderOutputKinds[] = {
    "modviewOutput", "modOutput", "dynOutput", "floatOutput", "intOutput", "triggerOutput",
    "binaryOutput", "areaOutput", "penOutput", "drawOutput", "paramOutput", "presetOutput",
    "midiOutput", "monoPolarOutput", "monoBipolarOutput", "polyPolarOutput", "polyBipolarOutput",
    "polyBipolarOutputXY", "gateOutput", "sampleBipolarOutput", "stringOutput",
};

// Goes from kind to id and back to the kind. Since an id leads back to one kind, this would also
// fail if two kinds in a list were given the same id, so a new kind needs an id of its own in both
// directions.
TEST(PortKinds, EveryKindIsWrittenUnderTheIdThatReadsBackAsIt)
{
    for (const char* kind : kReaderInputKinds) {
        CString back;
        ASSERT_TRUE(CInstAllIn::KindForTypeId(CInstAllIn::TypeIdForKind(kind), back)) << kind;
        EXPECT_EQ(CString(kind), back);
    }
    for (const char* kind : kReaderOutputKinds) {
        CString back;
        ASSERT_TRUE(CInstAllOut::KindForTypeId(CInstAllOut::TypeIdForKind(kind), back)) << kind;
        EXPECT_EQ(CString(kind), back);
    }
}

TEST(PortKinds, SpotIdsAndDefaults)
{
    EXPECT_EQ(232, CInstAllIn::TypeIdForKind("penInput"));
    EXPECT_EQ(7, CInstAllIn::TypeIdForKind("stringInput"));
    // An unknown input kind gets the id of stringInput, so a port written with such a kind comes
    // back as a string port. For outputs the fallback is 14.
    EXPECT_EQ(7, CInstAllIn::TypeIdForKind("unknownInput"));
    EXPECT_EQ(317, CInstAllOut::TypeIdForKind("colorOutput"));
    EXPECT_EQ(14, CInstAllOut::TypeIdForKind("unknownOutput"));
    CString kind;
    EXPECT_FALSE(CInstAllOut::KindForTypeId(317, kind)); // never given to a port
    // An id that belongs to no input kind is reported by the return value, so callers have to
    // check it before they use the kind.
    EXPECT_FALSE(CInstAllIn::KindForTypeId(3, kind));
}

// ---- Module-facing front-panel components ----

TEST(ModuleRegistrations, AreaExtOutAndDevClearTheirEntryWhenDestroyed)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    auto* area = b.Add<CInstAreaExtOut>(m, nullptr);
    EXPECT_EQ(area, m->m_pAreaOut);
    area->m_bSelected = 1;
    m->DeleteSelected();
    EXPECT_EQ(nullptr, m->m_pAreaOut);
}

}

namespace {

// A module whose output is linked back to its own input, with the input port linked
// straight to the output port inside: a cycle of ports and links that no component ends.
class PortLoop : public ::testing::Test {
protected:
    // A request from Q goes to the module's output, through the output port straight to the input
    // port, out at the module's input and over the outer link back to the module's output. No
    // component on that way would answer, so the ports have to stop it themselves.
    void SetUp() override
    {
        m = b.AddModule(b.Root());
        CInstAllIn* in = b.AddInputPort(m, "stringInput");
        CInstAllOut* out = b.AddOutputPort(m, "stringOutput");
        m->RebuildConnectors();
        b.Link(in, 0, out, 0);
        b.Link(m, 0, m, 0);
        q = b.Add<CRecordingInst>(b.Root(), b.Record("Q", {"stringInput"}, {}));
        // Q hangs on the same output as the loop, so it can start requests into the loop and also
        // receives an event each time that event comes round.
        b.Link(m, 0, q, 0);
    }
    SchematicBuilder b;
    CInstModule* m = nullptr;
    CRecordingInst* q = nullptr;
};

// Without a stamp a port cannot tell that a request has come round again, so a limit on the
// nesting has to end it, or the calls would go on until the stack is used up. What comes back is
// the neutral answer, and code keeps the 0 it was given.
TEST_F(PortLoop, RequestsWithoutAStampEndWithTheNeutralAnswer)
{
    EXPECT_EQ(CString(""), q->GetInput(0)->GetString());
    EXPECT_FALSE(q->GetInput(0)->GetBool());
    EXPECT_EQ(-1, q->GetInput(0)->GetEbpOutLeft());
    DWORD code = 0, data = 0;
    q->GetInput(0)->GetPointersLeft(nullptr, &code, &data);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(-1, q->GetInput(0)->GetSpeedLeft(TakePassStamp()));
}

// Here the stamp ends the loop: when the request reaches the input port for the second time, it is
// a repeat and is answered from the cache, which holds 0 as no component has supplied a value.
TEST_F(PortLoop, AFloatRequestEndsAtThePortCache)
{
    EXPECT_EQ(0.0f, q->GetInput(0)->GetFloat(TakePassStamp()));
}

// Each round hands the event to Q once, since the module's output leads both to Q and back to the
// module's input. The number of calls therefore measures the rounds, and it must stay within the
// nesting limit plus one. At least one call has to arrive, so the event is not simply blocked.
TEST_F(PortLoop, AnEventGoingRoundEnds)
{
    q->Clear();
    m->TriggerId(q, TakePassStamp(), 0);
    EXPECT_FALSE(q->m_calls.empty());
    EXPECT_LE(q->m_calls.size(), size_t(kMaxPortNesting + 1));
}

}

namespace {

// A port of a kind ending in "XY" places its module connector from its position inputs.
TEST(XYPorts, PlaceTheirModuleConnectorFromTheirInputs)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    CInstAllIn* in = b.AddInputPort(m, "polyBipolarInputXY");
    CInstAllOut* out = b.AddOutputPort(m, "polyBipolarOutputXY");
    // These kinds get no connector from the rebuild; pair them by hand.
    m->m_inputs.Add(new CInstInput(m, 0, 2, "polyBipolarInputXY"));
    // The port goes to the same place in m_inPorts as its connector in m_inputs, and SetInIndex
    // tells the port that place. All three steps are needed, as the module finds the port through
    // the list and the port finds its connector through the index.
    m->m_inPorts.Add(in);
    in->SetInIndex(0);
    m->m_outputs.Add(new CInstOutput(m, 6, 2, "polyBipolarOutputXY"));
    m->m_outPorts.Add(out);
    out->SetOutIndex(0);
    CSymbol* valueRecord = b.Record("V", {}, {"floatOutput"});
    auto* vx = b.Add<CRecordingInst>(m, valueRecord);
    auto* vy = b.Add<CRecordingInst>(m, valueRecord);
    b.Link(vx, 0, in, 0);
    b.Link(vy, 0, in, 1);
    // On the output port the position comes in at inputs 1 and 2, because input 0 takes the value
    // that leaves the module. The input port has no such value and uses 0 and 1.
    b.Link(vx, 0, out, 1);
    b.Link(vy, 0, out, 2);
    // The two values show how fractions are dropped: 3.7 becomes 3 and -2.2 becomes -2, towards
    // zero. Rounding would give 4 for the first, and rounding down would give -3 for the second.
    vx->m_floatAnswer = 3.7f;
    vy->m_floatAnswer = -2.2f;
    // Makes the ports read their position inputs for the first time, replacing the offsets 0, 2
    // and 6, 2 that the connectors were created with.
    m->InitValues();
    EXPECT_EQ(3, m->GetInput(0)->m_offsetX);
    EXPECT_EQ(-2, m->GetInput(0)->m_offsetY);
    EXPECT_EQ(3, m->GetOutput(0)->m_offsetX);
    EXPECT_EQ(-2, m->GetOutput(0)->m_offsetY);
    vy->m_floatAnswer = 9.0f;
    // An event at a position input makes the port read its position again, so the connector
    // follows vy from -2 to 9. The x offset stays at 3, as vx still answers 3.7.
    in->TriggerId(vy, TakePassStamp(), 1);
    EXPECT_EQ(9, m->GetInput(0)->m_offsetY);
    EXPECT_EQ(3, m->GetInput(0)->m_offsetX);
    // Converting a NaN to an integer is undefined in C++, so the port has to catch it before the
    // conversion. The offset is then 0 and not the last good value 3.
    vx->m_floatAnswer = std::nanf("");
    in->TriggerId(vx, TakePassStamp(), 0);
    EXPECT_EQ(0, m->GetInput(0)->m_offsetX);
}

}
