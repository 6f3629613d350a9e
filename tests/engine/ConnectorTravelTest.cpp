// Travel through connectors and links: every request of the input connector reaches the
// producer with the output's index, every notification of the output connector reaches
// the consumer with the input's index, and the neutral answers where no producer exists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// These addresses point at nothing and may only be passed along and recorded; a handler that
// dereferenced one would crash. Each value is different, so exchanged arguments show in the
// recorded text, where 0x1000 appears as p1000.
CViewBase* const kView = reinterpret_cast<CViewBase*>(0x1000);
Gdiplus::Graphics* const kGraphics = reinterpret_cast<Gdiplus::Graphics*>(0x2000);
Gdiplus::GraphicsPath* const kPath = reinterpret_cast<Gdiplus::GraphicsPath*>(0x3000);
CDynCode* const kUnit = reinterpret_cast<CDynCode*>(0x4000);
CInst* const kSender = reinterpret_cast<CInst*>(0x5000);
// The request tables hold lambdas without captures, so the variables whose addresses they pass
// have to live at namespace scope. Their real addresses change from run to run; NamePointers turns
// them into fixed names before the comparison.
DWORD g_code = 0, g_data = 0;
float g_x = 0, g_y = 0, g_w = 0, g_h = 0;
BYTE g_a = 0, g_r = 0, g_g = 0, g_b = 0;
int g_position = 0;
BYTE g_buffer[4];
int g_index = 0;

// Producer P (two outputs; the link starts at output 1) and consumer C (three inputs; the
// link ends at input 2).
class TravelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two outputs and three inputs allow the link to run from output 1 to input 2. The two
        // indexes differ from each other and from 0, so a hop that passes on the wrong side's
        // index, or a default of 0, fails the comparison.
        CSymbol* pRecord = b.Record("Producer", {}, {"floatOutput", "floatOutput"});
        CSymbol* cRecord = b.Record("Consumer", {"floatInput", "floatInput", "floatInput"}, {});
        producer = b.Add<CRecordingInst>(b.Root(), pRecord);
        consumer = b.Add<CRecordingInst>(b.Root(), cRecord);
        link = b.Link(producer, 1, consumer, 2);
    }
    // In() is where requests enter on their way left to the producer, Out() is where notifications
    // enter on their way right to the consumer. Both look the connector up again on each call.
    CInstInput* In() { return consumer->GetInput(2); }
    CInstOutput* Out() { return producer->GetOutput(1); }

    SchematicBuilder b;
    CRecordingInst* producer = nullptr;
    CRecordingInst* consumer = nullptr;
    CLink* link = nullptr;
};

// One request and the text it must leave at the producer. The name serves the failure messages
// alone; the answer of the call is dropped here and checked in RequestAnswersComeBackUnchanged.
struct RequestRow {
    const char* name;
    std::function<void(CInstInput*)> call;
    const char* expected; // at the producer
};

// The caller passes no connector index, yet the producer records one: GetInt(9) arrives as
// "GetInt(9) @1", with 1 taken from the output at the far end of the link. AudioLeft is the
// exception and arrives without an index. GetMonoBlockLeft and RedrawAreaLeft have tests of their
// own, because their arguments change on the way.
const RequestRow kRequests[] = {
    {"AudioLeft", [](CInstInput* in) { in->AudioLeft(5); }, "AudioLeft(5)"},
    {"GetInt", [](CInstInput* in) { in->GetInt(9); }, "GetInt(9) @1"},
    {"GetString", [](CInstInput* in) { in->GetString(); }, "GetString() @1"},
    {"GetBool", [](CInstInput* in) { in->GetBool(); }, "GetBool() @1"},
    {"GetFloat", [](CInstInput* in) { in->GetFloat(9); }, "GetFloat(9) @1"},
    {"SetStringLeft", [](CInstInput* in) { in->SetStringLeft(3, "txt"); }, "SetStringLeft(3,\"txt\") @1"},
    {"GetPointersLeft", [](CInstInput* in) { in->GetPointersLeft(kUnit, &g_code, &g_data); },
     "GetPointersLeft(p4000,PC,PD) @1"},
    {"GetPointers2Left", [](CInstInput* in) { in->GetPointers2Left(kUnit, &g_code, &g_data); },
     "GetPointers2Left(p4000,PC,PD) @1"},
    {"GetSourceLeft", [](CInstInput* in) { in->GetSourceLeft(&g_index); }, "GetSourceLeft(PI) @1"},
    {"GetSpeedLeft", [](CInstInput* in) { in->GetSpeedLeft(9); }, "GetSpeedLeft(9) @1"},
    {"GetValueLeft", [](CInstInput* in) { in->GetValueLeft(kUnit, 9); }, "GetValueLeft(p4000,9) @1"},
    {"GetColorLeft", [](CInstInput* in) { in->GetColorLeft(&g_a, &g_r, &g_g, &g_b, 9); },
     "GetColorLeft(PA,PR,PG,PB,9) @1"},
    {"GetAreaLeft", [](CInstInput* in) { in->GetAreaLeft(&g_x, &g_y, &g_w, &g_h, 9); },
     "GetAreaLeft(PX,PY,PW,PH,9) @1"},
    {"GetSampleLeft", [](CInstInput* in) { in->GetSampleLeft(9); }, "GetSampleLeft(9) @1"},
    {"RedrawArea2Left", [](CInstInput* in) { in->RedrawArea2Left(); }, "RedrawArea2Left() @1"},
    {"GetFontLeft", [](CInstInput* in) { in->GetFontLeft(9, 10); }, "GetFontLeft(9,10) @1"},
    {"GetStringFormatLeft", [](CInstInput* in) { in->GetStringFormatLeft(9); }, "GetStringFormatLeft(9) @1"},
    {"GetPenLeft", [](CInstInput* in) { in->GetPenLeft(9, 10); }, "GetPenLeft(9,10) @1"},
    {"SetDynDataStartLeft", [](CInstInput* in) { in->SetDynDataStartLeft(9, 48); }, "SetDynDataStartLeft(9,48) @1"},
    {"GetDynCodeEndLeft", [](CInstInput* in) { in->GetDynCodeEndLeft(kUnit, g_buffer, &g_position); },
     "GetDynCodeEndLeft(p4000,PB,PP) @1"},
    {"GetDynCodeEnd2Left", [](CInstInput* in) { in->GetDynCodeEnd2Left(kUnit, g_buffer, &g_position); },
     "GetDynCodeEnd2Left(p4000,PB,PP) @1"},
    {"PrepareEbpsLeft", [](CInstInput* in) { in->PrepareEbpsLeft(9, &g_position); }, "PrepareEbpsLeft(9,PP) @1"},
    {"GetDynCodeLeft", [](CInstInput* in) { in->GetDynCodeLeft(kUnit, g_buffer, &g_position); },
     "GetDynCodeLeft(p4000,PB,PP) @1"},
    {"GetEbpOutLeft", [](CInstInput* in) { in->GetEbpOutLeft(); }, "GetEbpOutLeft() @1"},
    {"InitDataLeft", [](CInstInput* in) { in->InitDataLeft(kUnit); }, "InitDataLeft(p4000) @1"},
    {"GetNPointsLeft", [](CInstInput* in) { in->GetNPointsLeft(9); }, "GetNPointsLeft(9) @1"},
    {"GetBitmapLeft", [](CInstInput* in) { in->GetBitmapLeft(); }, "GetBitmapLeft() @1"},
    {"GetArgbLeft", [](CInstInput* in) { in->GetArgbLeft(); }, "GetArgbLeft() @1"},
};

// The recorded pointer arguments, named so that the table reads by eye.
std::string NamePointers(std::string line)
{
    // Taking const void* makes Arg format every pointer as an address, whatever its type. The
    // search restarts at the beginning after each replacement and still ends, because the names
    // put in begin with a capital P while recorded addresses begin with a small p.
    auto swap = [&line](const void* p, const char* name) {
        std::string text = CRecordingInst::Arg(p);
        for (size_t at; (at = line.find(text)) != std::string::npos;)
            line.replace(at, text.size(), name);
    };
    swap(&g_code, "PC");
    swap(&g_data, "PD");
    swap(&g_index, "PI");
    swap(&g_a, "PA");
    swap(&g_r, "PR");
    swap(&g_g, "PG");
    swap(&g_b, "PB");
    swap(&g_x, "PX");
    swap(&g_y, "PY");
    swap(&g_w, "PW");
    swap(&g_h, "PH");
    swap(g_buffer, "PB");
    swap(&g_position, "PP");
    return line;
}

TEST_F(TravelTest, EveryRequestReachesTheProducerWithTheOutputIndex)
{
    for (const RequestRow& row : kRequests) {
        // The record is emptied for each row, so a count of 1 proves that this request arrived
        // once and was not repeated on the way. The count is asserted before Last() is read,
        // because a lost request would leave no last entry.
        producer->Clear();
        row.call(In());
        ASSERT_EQ(1u, producer->m_calls.size()) << row.name;
        EXPECT_EQ(row.expected, NamePointers(producer->Last())) << row.name;
        // The consumer's record is not cleared in the loop: it has to stay empty over all rows,
        // since a request must not come back to the component that asks.
        EXPECT_TRUE(consumer->m_calls.empty()) << row.name;
    }
}

TEST_F(TravelTest, MonoBlockRequestCarriesTheLinkNumberAfterTheLength)
{
    float block[3] = {};
    // Base 1 and step 1 make the producer fill the block with 1, 2, 3, so the last sample shows
    // that the whole length was written into the caller's array.
    producer->m_blockBase = 1.0f;
    producer->m_blockStep = 1.0f;
    In()->GetMonoBlockLeft(11, 12, block, 3, 77);
    // The caller gives 11, 12, the block, the length 3 and the stamp 77. The producer sees an
    // extra 0 between length and stamp: the number of the link, which is 0 because no other link
    // shares its connectors. The block's address is not part of the record.
    EXPECT_EQ("GetMonoBlockLeft(11,12,3,0,77) @1", producer->Last());
    EXPECT_EQ(3.0f, block[2]);
}

TEST_F(TravelTest, RequestAnswersComeBackUnchanged)
{
    // Each answer differs from what an unlinked input gives, for example speed 2 against -1 and
    // true against false. A request that stopped halfway and fell back to the neutral answer could
    // therefore not pass.
    producer->m_floatAnswer = 2.5f;
    producer->m_intAnswer = -7;
    producer->m_stringAnswer = "hello";
    producer->m_boolAnswer = true;
    producer->m_speedAnswer = 2;
    producer->m_sourceAnswer = producer;
    producer->m_codeAnswer = 0x1234;
    producer->m_dataAnswer = 0x5678;
    EXPECT_EQ(2.5f, In()->GetFloat(1));
    EXPECT_EQ(-7, In()->GetInt(1));
    EXPECT_EQ(CString("hello"), In()->GetString());
    EXPECT_TRUE(In()->GetBool());
    EXPECT_EQ(2, In()->GetSpeedLeft(1));
    EXPECT_EQ(producer, In()->GetSourceLeft(nullptr));
    // The two addresses come back through pointers instead of a return value. Different numbers
    // for code and data reveal an exchange of the two on the way.
    DWORD code = 0, data = 0;
    In()->GetPointersLeft(kUnit, &code, &data);
    EXPECT_EQ(0x1234u, code);
    EXPECT_EQ(0x5678u, data);
}

// The counterpart of RequestRow for the other direction: the call starts at the producer's output
// and the expected text is looked for at the consumer.
struct NotificationRow {
    const char* name;
    std::function<void(CInstOutput*)> call;
    const char* expected; // at the consumer
};

// Here the index added on the way is that of the input, so the records end in "@2". MidiRight and
// Midi2Right arrive without one. Integers are recorded in decimal, which is why the status 0x90 is
// expected as 144.
const NotificationRow kNotifications[] = {
    {"MidiRight", [](CInstOutput* o) { o->MidiRight(5); }, "MidiRight(5)"},
    {"Midi2Right", [](CInstOutput* o) { o->Midi2Right(6); }, "Midi2Right(6)"},
    {"Trigger", [](CInstOutput* o) { o->Trigger(); }, "Trigger() @2"},
    {"TriggerId", [](CInstOutput* o) { o->TriggerId(kSender, 7); }, "TriggerId(p5000,7) @2"},
    {"Trigger2Right", [](CInstOutput* o) { o->Trigger2Right(1, 2); }, "Trigger2Right(1,2) @2"},
    {"SetFloat", [](CInstOutput* o) { o->SetFloat(1, 2); }, "SetFloat(1,2) @2"},
    {"SetString", [](CInstOutput* o) { o->SetString("s", 3); }, "SetString(\"s\",3) @2"},
    {"SetNamedValue", [](CInstOutput* o) { o->SetNamedValue("n", "v", 4); }, "SetNamedValue(\"n\",\"v\",4) @2"},
    {"HitTestRight", [](CInstOutput* o) { o->HitTestRight(1.5f, 2.5f, 10, "sch", kPath); },
     "HitTestRight(1.5,2.5,10,\"sch\",p3000) @2"},
    {"HitTest2Right", [](CInstOutput* o) { o->HitTest2Right(1.5f, 2.5f, 10, "front", kPath); },
     "HitTest2Right(1.5,2.5,10,\"front\",p3000) @2"},
    {"MidiEvent", [](CInstOutput* o) { o->MidiEvent(0x90, 0, 60, 100, -1, -1, -1, -1); },
     "MidiEvent(144,0,60,100,-1,-1,-1,-1) @2"},
    {"MidiText", [](CInstOutput* o) { o->MidiText(1, 2); }, "MidiText(1,2) @2"},
    {"ViewEventRight", [](CInstOutput* o) { o->ViewEventRight(kView, 1, 2, 3, 4, 5); },
     "ViewEventRight(p1000,1,2,3,4,5) @2"},
    {"ViewEvent2Right", [](CInstOutput* o) { o->ViewEvent2Right(kView, 1, 2, 3, 4, 5, 6); },
     "ViewEvent2Right(p1000,1,2,3,4,5,6) @2"},
    {"_HideWindowControls", [](CInstOutput* o) { o->_HideWindowControls(); }, "_HideWindowControls() @2"},
    {"_ShowWindowControls", [](CInstOutput* o) { o->_ShowWindowControls(); }, "_ShowWindowControls() @2"},
    {"MouseButtonRight", [](CInstOutput* o) { o->MouseButtonRight("b", 1, 2, 0.5f, 0.25f, 9); },
     "MouseButtonRight(\"b\",1,2,0.5,0.25,9) @2"},
    {"ModViewRight", [](CInstOutput* o) { o->ModViewRight(1, 2, 3, 4); }, "ModViewRight(1,2,3,4) @2"},
    {"SetPreset", [](CInstOutput* o) { o->SetPreset(1, "p"); }, "SetPreset(1,\"p\") @2"},
    {"SetPreset2", [](CInstOutput* o) { o->SetPreset2(1, 2); }, "SetPreset2(1,2) @2"},
    {"SetPreset3", [](CInstOutput* o) { o->SetPreset3(3); }, "SetPreset3(3) @2"},
    {"BuildCodeRight", [](CInstOutput* o) { o->BuildCodeRight(kUnit); }, "BuildCodeRight(p4000) @2"},
    {"BuildCode2Right", [](CInstOutput* o) { o->BuildCode2Right(kUnit); }, "BuildCode2Right(p4000) @2"},
    {"DrawCustomRight", [](CInstOutput* o) { o->DrawCustomRight(-1.5f, 2.0f, kView, kGraphics, 10.0f); },
     "DrawCustomRight(-1.5,2,p1000,p2000,10) @2"},
    {"DrawCustom2Right", [](CInstOutput* o) { o->DrawCustom2Right(kView, kGraphics, 10); },
     "DrawCustom2Right(p1000,p2000,10) @2"},
    {"RedrawAreaRight", [](CInstOutput* o) { o->RedrawAreaRight(kView, kGraphics, 1, 2, 3, 4, 10); },
     "RedrawAreaRight(p1000,p2000,1,2,3,4,10) @2"},
    {"GetMaxAreaRight", [](CInstOutput* o) { o->GetMaxAreaRight(&g_x, &g_y, &g_w, &g_h); },
     "GetMaxAreaRight(PX,PY,PW,PH) @2"},
    {"MouseEventRight", [](CInstOutput* o) { o->MouseEventRight(kView, 3, POINT{12, 34}, 1.5f, 2.5f, kGraphics, 10); },
     "MouseEventRight(p1000,3,(12;34),1.5,2.5,p2000,10) @2"},
    {"IsDynCompiledRight", [](CInstOutput* o) { o->IsDynCompiledRight(); }, "IsDynCompiledRight() @2"},
    {"GetFileContentRight", [](CInstOutput* o) { o->GetFileContentRight("f", 5); }, "GetFileContentRight(\"f\",5) @2"},
    {"setParameterVSTRight", [](CInstOutput* o) { o->setParameterVSTRight(1, 2); }, "setParameterVSTRight(1,2) @2"},
    {"getParameterVSTRight", [](CInstOutput* o) { o->getParameterVSTRight(1, 2); }, "getParameterVSTRight(1,2) @2"},
};

TEST_F(TravelTest, EveryNotificationReachesTheConsumerWithTheInputIndex)
{
    for (const NotificationRow& row : kNotifications) {
        // As with the requests, one call must leave exactly one record. The producer is not
        // cleared, because a notification must not turn back to its sender in any row.
        consumer->Clear();
        row.call(Out());
        ASSERT_EQ(1u, consumer->m_calls.size()) << row.name;
        EXPECT_EQ(row.expected, NamePointers(consumer->Last())) << row.name;
        EXPECT_TRUE(producer->m_calls.empty()) << row.name;
    }
}

TEST_F(TravelTest, RedrawAreaLeftGivesEveryLinkItsOwnCopyOfTheRegion)
{
    // The session is declared before the region so that it is destroyed after it: GDI+ objects
    // have to be released before GDI+ shuts down.
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.Started());
    // A second producer on the same input gives the request two links to follow. It is attached
    // through its output 0, while the first producer uses output 1.
    CRecordingInst* second = b.Add<CRecordingInst>(b.Root(), producer->m_pSymbol);
    b.Link(second, 0, consumer, 2);
    Gdiplus::Region region(Gdiplus::Rect(0, 0, 10, 10));
    In()->RedrawAreaLeft(&region);
    ASSERT_EQ(1u, producer->m_calls.size());
    ASSERT_EQ(1u, second->m_calls.size());
    // The closing bracket belongs to the searched text, so the caller's address matches as a whole
    // and not as the start of a longer one. Both producers must have received some pointer, but
    // not the caller's own region.
    std::string original = "RedrawAreaLeft(" + CRecordingInst::Arg(&region) + ")";
    EXPECT_EQ(0u, producer->Last().find("RedrawAreaLeft(p"));
    EXPECT_EQ(std::string::npos, producer->Last().find(original));
    EXPECT_EQ(std::string::npos, second->Last().find(original));
}

// ---- Neutral answers where nothing answers ----

TEST(UnlinkedInput, RequestsAnswerNeutrallyAndReachNoOne)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("Consumer", {"floatInput"}, {});
    auto* consumer = b.Add<CRecordingInst>(b.Root(), record);
    CInstInput* in = consumer->GetInput(0);
    // Numbers come back as 0, text as empty, objects as null. Speed and GetEbpOutLeft use -1
    // instead, so callers have to test these two against a different value.
    EXPECT_EQ(0.0f, in->GetFloat(1));
    EXPECT_EQ(0, in->GetInt(1));
    EXPECT_EQ(CString(""), in->GetString());
    EXPECT_FALSE(in->GetBool());
    EXPECT_EQ(-1, in->GetSpeedLeft(1));
    EXPECT_EQ(-1, in->GetEbpOutLeft());
    EXPECT_EQ(0, in->GetNPointsLeft(1));
    EXPECT_EQ(0.0f, in->GetValueLeft(kUnit, 1));
    EXPECT_EQ(0.0f, in->GetSampleLeft(1));
    EXPECT_EQ(nullptr, in->GetSourceLeft(nullptr));
    EXPECT_EQ(nullptr, in->GetPenLeft(1, 1));
    EXPECT_EQ(nullptr, in->GetFontLeft(1, 1));
    EXPECT_EQ(nullptr, in->GetStringFormatLeft(1));
    EXPECT_EQ(nullptr, in->GetBitmapLeft());
    EXPECT_EQ(nullptr, in->GetArgbLeft());
    // The variables start at 7 and 8 so that the zeros below can only come from the call: without
    // a producer both results are written, not left alone.
    DWORD code = 7, data = 8;
    in->GetPointersLeft(kUnit, &code, &data);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(0u, data);
    code = 7, data = 8;
    in->GetPointers2Left(kUnit, &code, &data);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(0u, data);
    // The area behaves the other way round from the pointers above: without a link the four
    // variables keep what the caller put there. A caller has to set its defaults before it asks.
    float x = 1, y = 2, w = 3, h = 4;
    in->GetAreaLeft(&x, &y, &w, &h, 1);
    EXPECT_EQ(1.0f, x);
    EXPECT_EQ(4.0f, h);
    // The block is filled with silence when no link feeds it, so a caller need not clear it first.
    // The old value 5 would remain if the call just returned.
    float block[3] = {5, 5, 5};
    in->GetMonoBlockLeft(0, 0, block, 3, 1);
    EXPECT_EQ(0.0f, block[0]);
    EXPECT_EQ(0.0f, block[2]);
    EXPECT_TRUE(consumer->m_calls.empty());
}

TEST(UnlinkedOutput, BooleanFanOutsAnswerTheirEmptyValue)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("Producer", {}, {"floatOutput"});
    auto* producer = b.Add<CRecordingInst>(b.Root(), record);
    CInstOutput* out = producer->GetOutput(0);
    // With no links the answer is the one a walk gives before its first visit: true where all
    // consumers have to agree, false where one is enough. BooleanFanOutsStopWhereTheirRuleSays
    // shows the same rules with consumers attached.
    EXPECT_TRUE(out->IsDynCompiledRight());
    EXPECT_FALSE(out->getParameterVSTRight(0, 0));
    EXPECT_FALSE(out->GetFileContentRight("x", 0));
    EXPECT_FALSE(out->MouseEventRight(nullptr, 0, POINT{0, 0}, 0, 0, nullptr, 1));
    // Nothing is returned and no one is there to record the event; the call merely has to come
    // back without touching a missing link.
    out->TriggerId(producer, 1);
}

TEST(HalfLink, HopsWithoutTheirEndGiveTheUnlinkedAnswers)
{
    // This link has neither an output nor an input, so each hop ends inside the link itself. Its
    // answers must equal those of an unlinked connector, or a half-built link would behave
    // differently from none.
    CLink link(nullptr);
    EXPECT_EQ(0.0f, link.GetFloat(1));
    EXPECT_EQ(-1, link.GetSpeedLeft(1));
    EXPECT_TRUE(link.IsDynCompiledRight());
    EXPECT_FALSE(link.getParameterVSTRight(1, 2));
    EXPECT_FALSE(link.MouseEventRight(nullptr, 0, POINT{0, 0}, 0, 0, nullptr, 1));
    DWORD code = 3, data = 3;
    link.GetPointersLeft(kUnit, &code, &data);
    EXPECT_EQ(0u, code);
    // An end without a connector has fixed coordinates to fall back on: 5 on the output side and 6
    // on the input side.
    EXPECT_EQ(5, link.GetStartX());
    EXPECT_EQ(6, link.GetEndY());
    link.TriggerId(nullptr, 1);
}

// ---- First link, all links, sums and orders ----

class TwoLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSymbol* pRecord = b.Record("Producer", {}, {"floatOutput"});
        CSymbol* cRecord = b.Record("Consumer", {"floatInput"}, {});
        first = b.Add<CRecordingInst>(b.Root(), pRecord);
        second = b.Add<CRecordingInst>(b.Root(), pRecord);
        consumer = b.Add<CRecordingInst>(b.Root(), cRecord);
        // The order of these two calls matters: the link made first is the one that value requests
        // ask.
        b.Link(first, 0, consumer, 0);
        b.Link(second, 0, consumer, 0);
    }
    SchematicBuilder b;
    CRecordingInst* first = nullptr;
    CRecordingInst* second = nullptr;
    CRecordingInst* consumer = nullptr;
};

TEST_F(TwoLinkTest, ValueRequestsAskTheEarlierLinkOnly)
{
    first->m_floatAnswer = 1.0f;
    second->m_floatAnswer = 2.0f;
    // The answers 1 and 2 separate the possible rules: the first link gives 1, the last would give
    // 2 and a sum 3. The second producer must not be asked at all, not merely ignored.
    EXPECT_EQ(1.0f, consumer->GetInput(0)->GetFloat(3));
    EXPECT_EQ(1u, first->m_calls.size());
    EXPECT_TRUE(second->m_calls.empty());
}

TEST_F(TwoLinkTest, MonoBlocksOfAllLinksAreSummed)
{
    first->m_blockBase = 1.0f;
    first->m_blockStep = 1.0f; // 1, 2
    second->m_blockBase = 10.0f;
    second->m_blockStep = 10.0f; // 10, 20
    // The starting value 99 shows that the sum replaces the block's content. The first sample is 1
    // + 10 = 11 and the second 2 + 20 = 22; adding to the old content would give 110 and 121.
    float block[2] = {99.0f, 99.0f};
    consumer->GetInput(0)->GetMonoBlockLeft(0, 0, block, 2, 5);
    EXPECT_EQ(11.0f, block[0]);
    EXPECT_EQ(22.0f, block[1]);
}

TEST_F(TwoLinkTest, SetStringLeftAndRedrawArea2LeftVisitEveryLinkInOrder)
{
    consumer->GetInput(0)->SetStringLeft(4, "t");
    consumer->GetInput(0)->RedrawArea2Left();
    // Comparing the complete lists proves that both producers got both calls, once each and in the
    // order they were made, with no further request in between.
    EXPECT_EQ((std::vector<std::string>{"SetStringLeft(4,\"t\") @0", "RedrawArea2Left() @0"}), first->m_calls);
    EXPECT_EQ((std::vector<std::string>{"SetStringLeft(4,\"t\") @0", "RedrawArea2Left() @0"}), second->m_calls);
}

// A consumer that writes its name into a shared log when an event reaches it.
class COrderProbe : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    // Points to a log owned by the test and shared by all probes, which is what makes the order
    // between consumers visible. It has to be set before the first event arrives, because the
    // handlers write through it unchecked.
    std::string* m_log = nullptr;
    // The answer given by the four boolean handlers, by which a test decides where a walk over the
    // links ends.
    bool m_answer = false;
    // These overrides do not call the recording base class, so such events appear in the log and
    // not in m_calls. Wrapping the separator in std::string is needed because GetString() yields a
    // plain character pointer, which cannot be added to a literal. Only this handler logs the
    // index, as in "C1:0 ".
    void TriggerId(CInst*, UINT, int index) override { *m_log += m_name.GetString() + std::string(":") + std::to_string(index) + " "; }
    bool getParameterVSTRight(DWORD, DWORD, int) override { *m_log += m_name.GetString() + std::string(" "); return m_answer; }
    bool IsDynCompiledRight(int) override { *m_log += m_name.GetString() + std::string(" "); return m_answer; }
    bool GetFileContentRight(CString, DWORD, int) override { *m_log += m_name.GetString() + std::string(" "); return m_answer; }
    bool MouseEventRight(CViewBase*, int, POINT, float, float, Gdiplus::Graphics*, int, int) override
    {
        *m_log += m_name.GetString() + std::string(" ");
        return m_answer;
    }
};

class FanOutTest : public ::testing::Test {
protected:
    // One producer, consumers C1, C2, C3 attached in that order, each at another input.
    void SetUp() override
    {
        CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
        CSymbol* cRecord = b.Record("C", {"floatInput", "floatInput", "floatInput"}, {});
        producer = b.Add<CRecordingInst>(b.Root(), pRecord);
        // The loop counter is both the position in the output's link list and the input used, so
        // consumer i must be reached with index i. The log is set before the link exists, so no
        // event can meet a probe without one.
        for (int i = 0; i < 3; ++i) {
            consumers[i] = b.Add<COrderProbe>(b.Root(), cRecord);
            consumers[i]->m_log = &log;
            b.Link(producer, 0, consumers[i], i);
        }
    }
    void Answers(bool a0, bool a1, bool a2)
    {
        consumers[0]->m_answer = a0;
        consumers[1]->m_answer = a1;
        consumers[2]->m_answer = a2;
    }
    CInstOutput* Out() { return producer->GetOutput(0); }
    SchematicBuilder b;
    CRecordingInst* producer = nullptr;
    COrderProbe* consumers[3] = {};
    std::string log;
};

TEST_F(FanOutTest, EventsReachTheLinksInAttachOrderWithTheirOwnIndex)
{
    Out()->TriggerId(producer, 1);
    // Every entry ends in a space, the last one too. An index that stuck at the first link's value
    // would read "C1:0 C2:0 C3:0 ".
    EXPECT_EQ("C1:0 C2:1 C3:2 ", log);
}

// The answers belong to C1, C2 and C3 in attach order. The visited text is the exact log, trailing
// space included, and shows where the walk ended, which the result alone could not tell.
struct BooleanRow {
    const char* name;
    bool answers[3];
    std::function<bool(CInstOutput*)> call;
    const char* visited;
    bool result;
};

// Three rules are covered. getParameterVST and GetFileContent stop at the first true;
// IsDynCompiled stops at the first false; MouseEvent asks everyone and answers false even if all
// say true. For {true, false, true} IsDynCompiled logs C1, takes false from C2 and leaves C3
// unasked, giving "C1 C2 " and false.
const BooleanRow kBooleanRows[] = {
    {"getParameterVST stops at the first true", {false, true, true},
     [](CInstOutput* o) { return o->getParameterVSTRight(0, 0); }, "C1 C2 ", true},
    {"getParameterVST all false", {false, false, false},
     [](CInstOutput* o) { return o->getParameterVSTRight(0, 0); }, "C1 C2 C3 ", false},
    {"GetFileContent stops at the first true", {true, false, true},
     [](CInstOutput* o) { return o->GetFileContentRight("f", 0); }, "C1 ", true},
    {"IsDynCompiled stops at the first false", {true, false, true},
     [](CInstOutput* o) { return o->IsDynCompiledRight(); }, "C1 C2 ", false},
    {"IsDynCompiled all true", {true, true, true}, [](CInstOutput* o) { return o->IsDynCompiledRight(); },
     "C1 C2 C3 ", true},
    {"MouseEvent visits all and answers false", {true, true, true},
     [](CInstOutput* o) { return o->MouseEventRight(nullptr, 0, POINT{0, 0}, 0, 0, nullptr, 1); }, "C1 C2 C3 ",
     false},
};

TEST_F(FanOutTest, BooleanFanOutsStopWhereTheirRuleSays)
{
    for (const BooleanRow& row : kBooleanRows) {
        // The probes append to one log, so it is emptied before each row; otherwise the visits of
        // earlier rows would be counted again.
        log.clear();
        Answers(row.answers[0], row.answers[1], row.answers[2]);
        EXPECT_EQ(row.result, row.call(Out())) << row.name;
        EXPECT_EQ(row.visited, log) << row.name;
    }
}

// A consumer that takes away a link while an event is being fanned out.
class CLinkRemover : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    // The link to delete at the next event, or null for a consumer that just counts its hits.
    CLink* m_victim = nullptr;
    int m_hits = 0;
    void TriggerId(CInst*, UINT, int) override
    {
        ++m_hits;
        if (CLink* link = m_victim) {
            // Cleared before the link is deleted, so a later event cannot reach for the freed link
            // a second time.
            m_victim = nullptr;
            // As the editor takes a link away: off both connectors and out of the level.
            link->SetInput(nullptr);
            // The link has to leave both connectors and its owner's list before it is deleted, or
            // one of them would keep a dangling pointer. The owner is read from the link, so this
            // too must come first.
            link->SetOutput(nullptr);
            link->m_pOwner->RemoveLink(link);
            // When the victim is the link that delivered this event, its own call is still on the
            // stack. Nothing on the way back to the output may use the link's members after this
            // point.
            delete link;
        }
    }
};

TEST(FanOutWalk, SurvivesLinksRemovedDuringTheWalk)
{
    SchematicBuilder b;
    CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
    CSymbol* cRecord = b.Record("C", {"floatInput"}, {});
    auto* producer = b.Add<CRecordingInst>(b.Root(), pRecord);
    auto* remover = b.Add<CLinkRemover>(b.Root(), cRecord);
    auto* other = b.Add<CLinkRemover>(b.Root(), cRecord);
    CLink* own = b.Link(producer, 0, remover, 0);
    b.Link(producer, 0, other, 0);
    remover->m_victim = own; // the link whose call is running removes itself
    producer->GetOutput(0)->TriggerId(producer, 1);
    EXPECT_EQ(1, remover->m_hits);
    // The removed link is gone from the output's list, while the link to the other consumer stays.
    EXPECT_EQ(1, producer->GetOutput(0)->GetLinkCount());
    producer->GetOutput(0)->TriggerId(producer, 2);
    EXPECT_EQ(1, remover->m_hits);
    // The removal shifts the list during the first walk, and the test leaves open whether that
    // walk still reaches the other consumer. The second walk must reach it, so one hit is the
    // minimum and two are accepted.
    EXPECT_GE(other->m_hits, 1);
}

// ---- The mono-block cache of an output with several links ----

TEST(MonoBlockCache, OneComputationPerStampForSeveralConsumers)
{
    SchematicBuilder b;
    CSymbol* pRecord = b.Record("P", {}, {"monoBipolarOutput"});
    CSymbol* cRecord = b.Record("C", {"monoBipolarInput"}, {});
    auto* producer = b.Add<CRecordingInst>(b.Root(), pRecord);
    auto* c1 = b.Add<CRecordingInst>(b.Root(), cRecord);
    auto* c2 = b.Add<CRecordingInst>(b.Root(), cRecord);
    // It takes more than one link on the output to bring the cache into play; the next test shows
    // that a single link works without it.
    b.Link(producer, 0, c1, 0);
    b.Link(producer, 0, c2, 0);
    producer->m_blockBase = 3.0f;
    producer->m_blockStep = 1.0f;
    float a[4] = {}, c[4] = {};
    // The last argument is the stamp. The first request computes 3, 4, 5, 6 under stamp 40. The
    // second has the same stamp and length, so it gets the kept block: the count stays at 1 and
    // c[3] is 6.
    c1->GetInput(0)->GetMonoBlockLeft(0, 0, a, 4, 40);
    c2->GetInput(0)->GetMonoBlockLeft(0, 0, c, 4, 40);
    EXPECT_EQ(1, producer->m_blockComputations);
    EXPECT_EQ(6.0f, c[3]);
    // A new stamp makes the kept block stale, even though the other arguments are the same, and
    // the count rises to 2.
    c2->GetInput(0)->GetMonoBlockLeft(0, 0, c, 4, 41);
    EXPECT_EQ(2, producer->m_blockComputations);
    // A longer request on the cached stamp is computed, not read past the cache.
    float longer[8] = {};
    // The block kept for stamp 41 holds 4 samples and 8 are wanted, so a matching stamp is not
    // enough. The new block runs from 3 to 3 + 7 = 10.
    c1->GetInput(0)->GetMonoBlockLeft(0, 0, longer, 8, 41);
    EXPECT_EQ(3, producer->m_blockComputations);
    EXPECT_EQ(10.0f, longer[7]);
}

TEST(MonoBlockCache, AnOutputWithOneLinkAsksItsOwnerEveryTime)
{
    SchematicBuilder b;
    CSymbol* pRecord = b.Record("P", {}, {"monoBipolarOutput"});
    CSymbol* cRecord = b.Record("C", {"monoBipolarInput"}, {});
    auto* producer = b.Add<CRecordingInst>(b.Root(), pRecord);
    auto* c1 = b.Add<CRecordingInst>(b.Root(), cRecord);
    b.Link(producer, 0, c1, 0);
    float a[2] = {};
    c1->GetInput(0)->GetMonoBlockLeft(0, 0, a, 2, 40);
    c1->GetInput(0)->GetMonoBlockLeft(0, 0, a, 2, 40);
    // Same stamp, same length, yet two computations: with one link nothing is kept, and the cache
    // pointer stays null.
    EXPECT_EQ(2, producer->m_blockComputations);
    EXPECT_EQ(nullptr, producer->GetOutput(0)->m_pBlockCache);
}

// ---- Link lists ----

TEST(LinkLists, RemovingALinkRenumbersTheInputSide)
{
    SchematicBuilder b;
    CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
    CSymbol* cRecord = b.Record("C", {"floatInput"}, {});
    auto* producer = b.Add<CRecordingInst>(b.Root(), pRecord);
    auto* consumer = b.Add<CRecordingInst>(b.Root(), cRecord);
    // All three links join the same output to the same input, so each has position 0, 1 or 2 in
    // both lists and can be followed on either side.
    CLink* l0 = b.Link(producer, 0, consumer, 0);
    CLink* l1 = b.Link(producer, 0, consumer, 0);
    CLink* l2 = b.Link(producer, 0, consumer, 0);
    CInstInput* in = consumer->GetInput(0);
    EXPECT_EQ(2, l2->m_inNumber);
    EXPECT_EQ(2, l2->m_outNumber);
    // This takes the link off the input's list without deleting it and without touching the
    // output's list, so l0 can still be used below. The links behind it move up, and their stored
    // numbers must follow: l1 goes from 1 to 0 and l2 from 2 to 1.
    in->RemoveLink(l0);
    ASSERT_EQ(2, in->GetLinkCount());
    EXPECT_EQ(l1, in->GetLink(0));
    EXPECT_EQ(l2, in->GetLink(1));
    EXPECT_EQ(0, l1->m_inNumber);
    EXPECT_EQ(1, l2->m_inNumber);
    // Removing a link that is not in the list changes nothing; it must not take out a neighbour in
    // its place.
    in->RemoveLink(l0); // not in the list any more
    EXPECT_EQ(2, in->GetLinkCount());
    // The output keeps its own list and has to be told separately.
    producer->GetOutput(0)->RemoveLink(l0);
    EXPECT_EQ(2, producer->GetOutput(0)->GetLinkCount());
    EXPECT_EQ(l1, producer->GetOutput(0)->GetLink(0));
}

TEST(LinkLists, SetInputNullLeavesEveryInputList)
{
    SchematicBuilder b;
    CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
    CSymbol* cRecord = b.Record("C", {"floatInput"}, {});
    auto* producer = b.Add<CRecordingInst>(b.Root(), pRecord);
    auto* consumer = b.Add<CRecordingInst>(b.Root(), cRecord);
    CLink* link = b.Link(producer, 0, consumer, 0);
    // Passing null detaches the input end alone. The consumer's list loses the link and its end
    // falls back to coordinate 6, while the start still follows the producer's output.
    link->SetInput(nullptr);
    EXPECT_EQ(0, consumer->GetInput(0)->GetLinkCount());
    EXPECT_EQ(6, link->GetEndX());
    EXPECT_EQ(producer->GetOutput(0)->GetX(), link->GetStartX());
}

TEST(LinkLists, DestroyingAComponentRemovesItsLinksEverywhere)
{
    SchematicBuilder b;
    CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
    CSymbol* cRecord = b.Record("C", {"floatInput"}, {});
    auto* producer = b.Add<CRecordingInst>(b.Root(), pRecord);
    CRecordingInst* consumers[3];
    // Three links on one output make a faulty walk visible: stepping forward while each removal
    // shifts the list would take the first and third link and leave the second behind.
    for (auto*& c : consumers) {
        c = b.Add<CRecordingInst>(b.Root(), cRecord);
        b.Link(producer, 0, c, 0);
    }
    CSchematic* level = b.Root()->GetSchematic();
    ASSERT_EQ(3, level->m_links.GetSize());
    // Only the component is marked, not its links, so the links must go because their producer
    // goes. The producer pointer is not used again after DeleteSelected.
    producer->m_bSelected = 1;
    level->DeleteSelected();
    EXPECT_EQ(0, level->m_links.GetSize());
    // The consumers were not selected and remain; their inputs must hold no pointer to a link that
    // has been removed.
    for (auto* c : consumers)
        EXPECT_EQ(0, c->GetInput(0)->GetLinkCount());
}

}
