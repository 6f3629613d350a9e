// The State component applies the snapshot its int input selects: the root level re-wired
// (even through the link that brought the event), positions and preset values set; the
// snapshot being left is kept as an empty one where there was none; negative indices and
// indices a record cannot carry make no entry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "components/InstState.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/State.h"
#include "frontpanel/InstEdit.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// root: the index source (id 1), the State component (id 2), a float preset box (id 3) and
// a sink with two float inputs (id 4). Snapshot k keeps the link source -> State, links
// the box to sink input k (none for k = 2), moves the source to x = 10 + k and gives the
// box the value k + 0.5.
struct StateRig {
    SchematicBuilder b;
    CRecordingInst* source;
    CInstState* state;
    CInstEdit* box;
    CRecordingInst* sink;

    explicit StateRig(int snapshots = 3, short current = 1)
    {
        source = b.Add<CRecordingInst>(b.Root(), b.Record("Index", {}, {"intOutput"}));
        state = b.Add<CInstState>(b.Root(), ToolboxRecord("State"));
        box = b.Add<CInstEdit>(b.Root(), ToolboxRecord("EditSmallFloatPreset"));
        sink = b.Add<CRecordingInst>(b.Root(), b.Record("Sink", {"floatInput", "floatInput"}, {}));
        b.Link(source, 0, state, 0);
        for (int k = 0; k < snapshots; ++k)
            state->m_states.Add(Snapshot(k));
        state->m_currentIndex = current;
    }
    CState* Snapshot(int k)
    {
        auto* s = new CState;
        AddLink(*s, source, 0, state, 0);
        if (k < 2)
            AddLink(*s, box, 0, sink, k);
        s->m_posX[0] = BYTE(10 + k);
        s->m_posCount = 1;
        s->m_values[0] = float(k) + 0.5f;
        s->m_valueCount = 1;
        return s;
    }
    static void AddLink(CState& s, CInst* from, int out, CInst* to, int in)
    {
        s.m_linkStart[s.m_linkCount] = from->instId;
        s.m_linkOutput[s.m_linkCount] = BYTE(out);
        s.m_linkEnd[s.m_linkCount] = to->instId;
        s.m_linkInput[s.m_linkCount] = BYTE(in);
        ++s.m_linkCount;
    }
    // The value travels from the source's output over its link to the State component.
    void Send(int value)
    {
        source->m_intAnswer = value;
        source->GetOutput(0)->TriggerId(source, 77);
    }
    // Which snapshot the root level shows: 10 + k at the source's x, -1 for none applied yet.
    int Applied() const { return source->m_x >= 10 ? source->m_x - 10 : -1; }
    int SinkLinks(int input) { return sink->GetInput(input)->m_links.GetSize(); }
};

} // namespace

TEST(InstState, AppliesTheSelectedSnapshotWhenTheIndexChanges)
{
    StateRig r;
    MessageRecorder messages;
    r.Send(1);  // the present index: nothing happens
    EXPECT_EQ(r.Applied(), -1);
    EXPECT_EQ(r.b.Root()->GetSchematic()->m_links.GetSize(), 1);

    r.Send(0);
    EXPECT_EQ(r.Applied(), 0);
    EXPECT_EQ(r.state->m_currentIndex, 0);
    EXPECT_EQ(r.SinkLinks(0), 1);
    EXPECT_EQ(r.SinkLinks(1), 0);
    EXPECT_EQ(r.box->m_fValue, 0.5f);
    // The link that carried the event was replaced by the snapshot's own.
    ASSERT_EQ(r.state->GetInput(0)->m_links.GetSize(), 1);
    EXPECT_EQ(r.b.Root()->GetSchematic()->m_links.GetSize(), 2);

    r.Send(65537);  // cut to 16 bits: 1
    EXPECT_EQ(r.Applied(), 1);
    EXPECT_EQ(r.SinkLinks(0), 0);
    EXPECT_EQ(r.SinkLinks(1), 1);
    EXPECT_EQ(r.box->m_fValue, 1.5f);

    r.Send(2);
    EXPECT_EQ(r.Applied(), 2);
    EXPECT_EQ(r.SinkLinks(1), 0);
    EXPECT_EQ(r.box->m_fValue, 2.5f);
    EXPECT_EQ(r.state->m_states.GetSize(), 3);
    EXPECT_TRUE(messages.Texts().empty());

    // The source is still wired to the State component and events keep working.
    r.Send(0);
    EXPECT_EQ(r.Applied(), 0);
}

TEST(InstState, TheSnapshotBeingLeftIsKeptAsAnEmptyOne)
{
    StateRig r;
    r.Send(5);  // no snapshot 5: nothing applied, snapshot 1 left as it is
    EXPECT_EQ(r.Applied(), -1);
    EXPECT_EQ(r.state->m_currentIndex, 5);
    EXPECT_EQ(r.state->m_states.GetSize(), 3);
    EXPECT_EQ(r.state->m_states.GetAt(1)->m_linkCount, 2);

    r.Send(0);  // leaving 5 puts an empty snapshot there
    ASSERT_EQ(r.state->m_states.GetSize(), 6);
    EXPECT_EQ(r.state->m_states.GetAt(3), nullptr);
    ASSERT_NE(r.state->m_states.GetAt(5), nullptr);
    EXPECT_EQ(r.state->m_states.GetAt(5)->m_linkCount, 0);
    EXPECT_EQ(r.Applied(), 0);

    // The empty entries are written as empty snapshots and the record reads back.
    std::unique_ptr<CInstState> read = std::make_unique<CInstState>(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(LoadComponentRecord(*read, SaveComponentRecord(*r.state)), 0u);
    EXPECT_EQ(read->m_states.GetSize(), 6);
    EXPECT_EQ(read->m_states.GetAt(3)->m_linkCount, 0);
    EXPECT_EQ(read->m_currentIndex, 0);

    // Applying an empty snapshot removes every root link, the event's own included.
    r.Send(5);
    EXPECT_EQ(r.b.Root()->GetSchematic()->m_links.GetSize(), 0);
    EXPECT_EQ(r.state->m_currentIndex, 5);
}

TEST(InstState, NegativeIndicesAndIndicesNoRecordCarriesMakeNoEntry)
{
    {
        StateRig r;
        r.Send(-1);
        r.Send(40000);  // -25536 in 16 bits
        EXPECT_EQ(r.state->m_currentIndex, 1);
        EXPECT_EQ(r.Applied(), -1);
        EXPECT_EQ(r.state->m_states.GetSize(), 3);
    }
    {
        // A negative index from the record: nothing is made for it when it is left.
        StateRig r(3, -4);
        r.Send(2);
        EXPECT_EQ(r.Applied(), 2);
        EXPECT_EQ(r.state->m_states.GetSize(), 3);
    }
    {
        // Leaving the last index a record can count grows the list to the cap; beyond it,
        // no entry is made, so the list still reads back.
        StateRig r(1, CInstState::kMaxWrittenStates - 1);
        r.Send(CInstState::kMaxWrittenStates);
        EXPECT_EQ(r.state->m_states.GetSize(), CInstState::kMaxWrittenStates);
        r.Send(0);
        EXPECT_EQ(r.state->m_states.GetSize(), CInstState::kMaxWrittenStates);
        EXPECT_EQ(r.Applied(), 0);
        std::unique_ptr<CInstState> read = std::make_unique<CInstState>(nullptr, nullptr, nullptr, 0, 0, 0, 0);
        EXPECT_EQ(LoadComponentRecord(*read, SaveComponentRecord(*r.state)), 0u);
        EXPECT_EQ(read->m_states.GetSize(), CInstState::kMaxWrittenStates);
    }
}

TEST(InstState, WithoutASynthNothingHappens)
{
    CInstState state(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    state.m_states.Add(new CState);
    state.TriggerId(nullptr, 0, 0);
    EXPECT_EQ(state.m_currentIndex, 0);
    EXPECT_EQ(state.m_states.GetSize(), 1);
}

TEST(InstState, AMissingLinkEndStopsTheApplicationWithItsMessage)
{
    StateRig r;
    CState* broken = r.state->m_states.GetAt(0);
    broken->m_linkStart[1] = 99;
    MessageRecorder messages;
    r.Send(0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"CState::SetState> pStart==NULL"});
    EXPECT_EQ(r.b.Root()->GetSchematic()->m_links.GetSize(), 1);  // the first link was built
    EXPECT_EQ(r.Applied(), -1);
}
