// The State component's record byte for byte and the messages of a snapshot whose stored
// link cannot be built; the records of the graph, capture, message-box and help-input
// components, which are the generic header alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "components/InstGraph2.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/InstGraphSection.h"
#include "components/InstGraphStart.h"
#include "components/InstMessageBox.h"
#include "components/InstRTWave.h"
#include "components/InstState.h"
#include "components/InstXInHelp.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Bytes = std::vector<BYTE>;

// Builds the expected bytes by hand, independently of the saving code: type id, the bytes 1 and 0,
// position, instance id, then the caption behind its length. The length takes one byte, so
// captions must stay below 256 characters.
Bytes Header(WORD typeId, const CInst& inst)
{
    // The type id is stored low byte first: 295 is 0x0127 and becomes 0x27, 0x01. Without the
    // second byte it would read as 39.
    Bytes bytes = {BYTE(typeId), BYTE(typeId >> 8), 1, 0, inst.m_x, inst.m_y, inst.instId,
                   BYTE(inst.m_caption.GetLength())};
    for (int i = 0; i < inst.m_caption.GetLength(); ++i)
        bytes.push_back(BYTE(inst.m_caption[i]));
    return bytes;
}

TEST(StateRecordCases, CountSnapshotsAndCurrentIndexAfterTheHeader)
{
    SchematicBuilder b;
    auto* state = b.Add<CInstState>(b.Root(), ToolboxRecord("State"), 3, 4);
    state->m_caption = "S";
    auto* s = new CState;
    // The values from 1 to 8 are all different, so two fields swapped in the record cannot go
    // unnoticed.
    s->m_linkStart[0] = 1;
    s->m_linkEnd[0] = 2;
    s->m_linkOutput[0] = 3;
    s->m_linkInput[0] = 4;
    s->m_linkCount = 1;
    s->m_posX[0] = 5;
    s->m_posY[0] = 6;
    s->m_posX[1] = 7;
    s->m_posY[1] = 8;
    s->m_posCount = 2;
    s->m_values[0] = 1.5f;
    s->m_valueCount = 1;
    state->m_states.Add(s);
    // A negative index shows that the field is signed and two bytes wide: -2 is stored as 0xFE,
    // 0xFF.
    state->m_currentIndex = -2;
    Bytes expected = Header(149, *state);
    // Each count is two bytes, low byte first, and comes before its entries. The snapshot's
    // parallel arrays are written interleaved, one whole link or x, y pair at a time. 1.5f is
    // 0x3FC00000, hence 00 00 C0 3F.
    const Bytes rest = {1, 0,                       // one snapshot
                        1, 0, 1, 2, 3, 4,           // one link: start, end, output, input
                        2, 0, 5, 6, 7, 8,           // two positions
                        1, 0, 0x00, 0x00, 0xC0, 0x3F,  // one value, 1.5f
                        0xFE, 0xFF};                // current index -2
    expected.insert(expected.end(), rest.begin(), rest.end());
    const Bytes written = SaveComponentRecord(*state);
    EXPECT_EQ(expected, written);

    // The target starts from null pointers and zeros, so the values checked below come from the
    // bytes just written.
    CInstState read(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(0u, LoadComponentRecord(read, written));
    ASSERT_EQ(1, read.m_states.GetSize());
    EXPECT_EQ(-2, read.m_currentIndex);
    EXPECT_EQ(2, read.m_states.GetAt(0)->m_posCount);
    // The last position and the value behind it come out right only if every earlier count and
    // entry was read at its proper width.
    EXPECT_EQ(8, read.m_states.GetAt(0)->m_posY[1]);
    EXPECT_EQ(1.5f, read.m_states.GetAt(0)->m_values[0]);
}

// A snapshot whose second link is broken in one way: its message, and the links of the
// root level afterwards (the first stored link is built).
struct BrokenLink {
    const char* what;
    // Changes entry 1 only, so the link in entry 0 stays valid and can be built before the
    // failure.
    std::function<void(CState&)> breakIt;
    const char* message;
};

TEST(StateRecordCases, AStoredLinkThatCannotBeBuiltStopsTheSnapshotWithItsMessage)
{
    // 200 is an id that none of the few instances has, and 9 is past the single connector on
    // either end. Each row therefore fails at a different lookup.
    const BrokenLink rows[] = {
        {"start", [](CState& s) { s.m_linkStart[1] = 200; }, "CState::SetState> pStart==NULL"},
        {"end", [](CState& s) { s.m_linkEnd[1] = 200; }, "CState::SetState> pEnd==NULL"},
        {"output", [](CState& s) { s.m_linkOutput[1] = 9; }, "CState::SetState> pLink->m_pInstOutput==NULL"},
        {"input", [](CState& s) { s.m_linkInput[1] = 9; }, "CState::SetState> pLink->m_pInstInput==NULL"},
    };
    for (const BrokenLink& row : rows) {
        SchematicBuilder b;
        auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Index", {}, {"intOutput"}));
        auto* state = b.Add<CInstState>(b.Root(), ToolboxRecord("State"));
        auto* sink = b.Add<CRecordingInst>(b.Root(), b.Record("Sink", {"intInput"}, {}));
        // The state hears the source through this link, so it must exist before the trigger. The
        // snapshot stores the same link as its first entry, which is why it is there again
        // afterwards.
        b.Link(source, 0, state, 0);
        b.Link(source, 0, sink, 0);
        // An empty slot takes index 0, so the broken snapshot lands at index 1, the number the
        // source answers below.
        state->m_states.Add(nullptr);
        auto* s = new CState;
        const CInst* ends[2][2] = {{source, state}, {source, sink}};
        for (int i = 0; i < 2; ++i) {
            // The ids are read from the instances, since they are assigned as the schematic is
            // built.
            s->m_linkStart[i] = ends[i][0]->instId;
            s->m_linkEnd[i] = ends[i][1]->instId;
        }
        s->m_linkCount = 2;
        // 30 serves as a marker: the source would move there if the positions were still applied
        // after the failed link.
        s->m_posX[0] = 30;
        s->m_posCount = 1;
        row.breakIt(*s);
        state->m_states.Add(s);
        // Created after the setup, so it collects only what the snapshot change reports.
        MessageRecorder messages;
        // The answer has to be set before the trigger, because the state asks for the index while
        // it handles it.
        source->m_intAnswer = 1;
        source->GetOutput(0)->TriggerId(source, 5);
        EXPECT_EQ(std::vector<std::string>{row.message}, messages.Texts()) << row.what;
        // Two links existed before. The one left is source to state; source to sink is gone,
        // because its stored entry is the broken one.
        EXPECT_EQ(1, b.Root()->GetSchematic()->m_links.GetSize()) << row.what;
        EXPECT_EQ(1, state->GetInput(0)->m_links.GetSize()) << row.what;
        EXPECT_EQ(0, sink->GetInput(0)->m_links.GetSize()) << row.what;
        EXPECT_NE(30, source->m_x) << row.what << ": positions come after the links";
        // The index moves to the chosen snapshot even though restoring it stopped halfway.
        EXPECT_EQ(1, state->m_currentIndex) << row.what;
    }
}

struct QuietRecord {
    // The toolbox name, which also labels a failing row.
    const char* key;
    WORD typeId;
    std::function<CInst*(SchematicBuilder&)> make;
};

// The record the level reader finds: the toolbox's, or the type table's for the others.
CSymbol* RecordOf(const char* key, WORD typeId)
{
    // The toolbox is asked first. A null answer means it has no entry under this key, and the type
    // id then finds the record.
    CSymbol* record = ToolboxRecord(key);
    return record ? record : TableRecord(short(typeId));
}

// Wraps the creation of one component class in a common signature, so a single table can hold them
// all. The key is kept as a pointer, so it must outlive the function; the callers pass string
// literals.
template <typename T>
std::function<CInst*(SchematicBuilder&)> Maker(const char* key, WORD typeId)
{
    return [key, typeId](SchematicBuilder& b) -> CInst* { return b.Add<T>(b.Root(), RecordOf(key, typeId), 9, 10); };
}

TEST(QuietRecordCases, TheGenericHeaderWithTheirTypeIdAndNothingElse)
{
    const QuietRecord rows[] = {
        {"Graph2", 231, Maker<CInstGraph2>("Graph2", 231)},
        {"GraphStart", 295, Maker<CInstGraphStart>("GraphStart", 295)},
        {"GraphSection", 255, Maker<CInstGraphSection>("GraphSection", 255)},
        {"GraphFFT", 185, Maker<CInstGraphFFT>("GraphFFT", 185)},
        {"GraphNorm", 186, Maker<CInstGraphNorm>("GraphNorm", 186)},
        {"RTWave", 189, Maker<CInstRTWave>("RTWave", 189)},
        {"XInHelp", 195, Maker<CInstXInHelp>("XInHelp", 195)},
        {"MessageBox", 55, [](SchematicBuilder& b) -> CInst* {
             // There is no symbol here to supply a type id, so the 55 in the written record has to
             // come from the component itself.
             return b.Add<CInstMessageBox>(b.Root(), nullptr, 9, 10);
         }},
    };
    for (const QuietRecord& row : rows) {
        SchematicBuilder b;
        CInst* inst = row.make(b);
        // A caption makes the variable part of the header count: 8 fixed bytes and 3 characters,
        // 11 in all. The comparison covers the whole vector, so one extra byte fails it.
        inst->m_caption = "cap";
        const Bytes written = SaveComponentRecord(*inst);
        EXPECT_EQ(Header(row.typeId, *inst), written) << row.key;
        // Header takes the position from the same instance, so the comparison above would accept a
        // wrong one. This check ties it to the 9 given at creation.
        EXPECT_EQ(9, inst->m_x);
    }
}

TEST(QuietRecordCases, TheHelpInputHasOneTriggerOutputAndTheMessageBoxNoConnectors)
{
    SchematicBuilder b;
    auto* help = b.Add<CInstXInHelp>(b.Root(), RecordOf("XInHelp", 195));
    ASSERT_NE(nullptr, help->m_pSymbol);
    EXPECT_EQ(0, help->m_inputs.GetSize());
    ASSERT_EQ(1, help->m_outputs.GetSize());
    // Adding the component also registers it with its parent, which keeps a pointer to its help
    // input.
    EXPECT_EQ(help, b.Root()->m_pHelpInput);
    // Created without a symbol, so no connectors are declared for it.
    auto* box = b.Add<CInstMessageBox>(b.Root(), nullptr);
    EXPECT_EQ(0, box->m_inputs.GetSize());
    EXPECT_EQ(0, box->m_outputs.GetSize());
}

}  // namespace
