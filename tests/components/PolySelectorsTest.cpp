// The anchor and the poly switch between real stream producers and consumers: what a
// consumer gets through them, what travels downstream, the boolean read when code is
// built, and cycles of them from an archive, which answer "none" instead of recursing.
#include <gtest/gtest.h>

#include <string>
#include "components/InstAnchorDot.h"
#include "components/InstBSwitchPoly.h"
#include "components/InstOneSampleDelay.h"
#include "components/InstAdd.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The components come from the builder behind StreamFixture and are joined by links alone. A test
// needs its links in place before it pulls code or announces a unit, since both travel along them.
class SelectorFixture : public StreamFixture {
public:
    CInstAnchorDot* Anchor() { return Add<CInstAnchorDot>(ToolboxRecord("AnchorDot")); }
    CInstBSwitchPoly* Switch() { return Add<CInstBSwitchPoly>(TableRecord(CInstBSwitchPoly::kTypeId)); }
    // A boolean source at input 1 of the switch.
    CRecordingInst* Boolean(CInst* target, bool value)
    {
        // The record has no inputs and a single boolean output, so the answer can only come from
        // m_boolAnswer. A test may change that field later, and it counts from the next build on.
        CRecordingInst* source = Add<CRecordingInst>(Builder().Record("Bool", {}, {"binaryOutput"}));
        source->m_boolAnswer = value;
        Builder().Link(source, 0, target, 1);
        return source;
    }
    // Hangs a recorder on the producer's output 0. It answers what has travelled downstream, so it
    // must be linked before the announcement that a test wants to count.
    CRecordingInst* Consumer(CInst* producer)
    {
        CRecordingInst* consumer = Add<CRecordingInst>(PolyRecord("Consumer", 1));
        Link(producer, consumer, 0);
        return consumer;
    }
    static int Announcements(const CRecordingInst* consumer)
    {
        int n = 0;
        // rfind with position 0 matches at the start of the text only, so a recorded call that
        // merely mentions BuildCodeRight further on is not counted.
        for (const std::string& call : consumer->m_calls)
            n += call.rfind("BuildCodeRight(", 0) == 0 ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(PolySelectors, AnAnchorIsAWire)
{
    SelectorFixture f;
    CInstAnchorDot* anchor = f.Anchor();
    CStreamProbe* source = f.Probe(0, 0.0f);
    source->m_value = 0.375f;
    f.Link(source, anchor, 0);
    CCodeClosure closure = f.Pull(anchor);
    // Code and data are the probe's own addresses, which shows that the anchor puts no code or
    // storage of its own in between.
    EXPECT_EQ(closure.code, source->Code());
    EXPECT_EQ(closure.data, source->Data());
    EXPECT_EQ(anchor->GetSpeedLeft(5, 0), 0);
    EXPECT_EQ(anchor->GetValueLeft(f.Unit(), 5, 0), 0.375f);

    CInstAnchorDot* unlinked = f.Anchor();
    // The closure starts at 1 and 1, so the zeros below prove that an unlinked anchor writes both
    // values instead of leaving them alone.
    CCodeClosure none{1, 1};
    unlinked->GetPointersLeft(f.Unit(), &none.code, &none.data, 0);
    EXPECT_EQ(none.code, 0u);
    EXPECT_EQ(none.data, 0u);
    // -1 stands for no stream at all. It must differ from 0, which is a real speed, as the linked
    // anchor above answers.
    EXPECT_EQ(unlinked->GetSpeedLeft(6, 0), -1);
    EXPECT_EQ(unlinked->GetValueLeft(f.Unit(), 6, 0), 0.0f);
}

TEST(PolySelectors, AnAnchorForwardsEveryAnnouncementItHears)
{
    SelectorFixture f;
    CInstAnchorDot* anchor = f.Anchor();
    CRecordingInst* consumer = f.Consumer(anchor);
    anchor->BuildCodeRight(f.Unit(), 0);
    anchor->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(SelectorFixture::Announcements(consumer), 2) << "no once-per-unit check of its own";
}

TEST(PolySelectors, APolySwitchPassesItsStreamOnlyWhileItsBooleanIsTrue)
{
    struct Case {
        const char* name;
        int boolean;  // -1: input 1 unlinked
        bool passes;
    };
    const Case cases[] = {{"true", 1, true}, {"false", 0, false}, {"unlinked boolean", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectorFixture f;
        CInstBSwitchPoly* poly = f.Switch();
        CStreamProbe* source = f.Probe(2, 0.5f);
        // A value other than 0, so that a switch handing it on would fail the 0.0 expected of
        // GetValueLeft even in the passing case.
        source->m_value = 0.5f;
        f.Link(source, poly, 0);
        if (c.boolean >= 0)
            f.Boolean(poly, c.boolean == 1);
        CRecordingInst* consumer = f.Consumer(poly);
        CCodeClosure closure = f.Pull(poly);
        EXPECT_EQ(closure.code, c.passes ? source->Code() : 0u);
        EXPECT_EQ(closure.data, c.passes ? source->Data() : 0u);
        EXPECT_EQ(poly->GetSpeedLeft(3, 0), c.passes ? 2 : -1);
        EXPECT_EQ(poly->GetValueLeft(f.Unit(), 3, 0), 0.0f) << "never the input's value";
        // Two announcements for one unit, at arguments 0 and 1: an open switch passes on both, a
        // closed one neither, hence 2 or 0.
        poly->BuildCodeRight(f.Unit(), 0);
        poly->BuildCodeRight(f.Unit(), 1);
        EXPECT_EQ(SelectorFixture::Announcements(consumer), c.passes ? 2 : 0);
    }
}

TEST(PolySelectors, ASumBehindASwitchedOffStreamPlaysItsOtherInput)
{
    SelectorFixture f;
    CInstBSwitchPoly* poly = f.Switch();
    CRecordingInst* boolean = f.Boolean(poly, false);
    f.Link(f.Probe(2, 0.5f), poly, 0);
    CInstAdd* sum = f.Add<CInstAdd>(ToolboxRecord("AddPoly"));
    CStreamProbe* other = f.Probe(2, 0.25f);
    f.Link(poly, sum, 0);
    f.Link(other, sum, 1);
    CCodeClosure closure = f.Pull(sum);
    // With one stream left there is nothing to add, so the sum hands out that input's own data.
    EXPECT_EQ(closure.data, other->Data());
    // Switched on later, only a unit built afterwards hears the stream.
    boolean->m_boolAnswer = true;
    f.NewUnit();
    // Both probes are heard now: 0.5 + 0.25 gives 0.75 in each of the four lanes.
    CCodeClosure later = f.Pull(sum);
    EXPECT_EQ(f.Tick(later), (std::array<float, 4>{0.75f, 0.75f, 0.75f, 0.75f}));
}

TEST(PolySelectors, CyclesOfAnchorsAndSwitchesAnswerNone)
{
    SelectorFixture f;
    CInstAnchorDot* a = f.Anchor();
    CInstAnchorDot* b = f.Anchor();
    CInstBSwitchPoly* s = f.Switch();
    f.Boolean(s, true);
    // a -> b -> s -> a, and a consumer at a.
    f.Link(a, b, 0);
    f.Link(b, s, 0);
    f.Link(s, a, 0);
    // A second way back doubles every announcement that goes round.
    f.Link(b, a, 0);
    CRecordingInst* consumer = f.Consumer(a);
    // Each member of the cycle is asked first once, because the component that meets itself again,
    // and so has to break off, differs with the start.
    for (CInst* start : {static_cast<CInst*>(a), static_cast<CInst*>(b), static_cast<CInst*>(s)}) {
        SCOPED_TRACE(start->GetClassName());
        CCodeClosure closure;
        start->GetPointersLeft(f.Unit(), &closure.code, &closure.data, 0);
        EXPECT_EQ(closure.code, 0u);
        EXPECT_EQ(closure.data, 0u);
        EXPECT_EQ(start->GetSpeedLeft(9, 0), -1);
        EXPECT_EQ(start->GetValueLeft(f.Unit(), 9, 0), 0.0f);
    }
    // Drops what was recorded so far, so that the count below belongs to the one announcement that
    // follows.
    consumer->Clear();
    // From a the call reaches b, and comes back to a twice, by s and by the direct link. If a
    // passed on either return, the consumer would count more than 1.
    a->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(SelectorFixture::Announcements(consumer), 1) << "it goes round once and stops where it started";
    // Afterwards the components answer as before.
    EXPECT_EQ(a->m_nesting, 0);
    EXPECT_EQ(s->m_nesting, 0);
    EXPECT_EQ(a->m_announcing, 0);
}

TEST(PolySelectors, AFeedbackLoopThroughAnAnchorStillReachesItsDelay)
{
    // sum <- {1.0, anchor}, anchor <- delay <- sum: the anchor is asked again while the
    // delay builds, and must pass the request on.
    SelectorFixture f;
    CInstAnchorDot* anchor = f.Anchor();
    CInstOneSampleDelay* delay = f.Add<CInstOneSampleDelay>(nullptr);
    CInstAdd* sum = f.Add<CInstAdd>(ToolboxRecord("AddPoly"));
    f.Link(f.Probe(2, 1.0f), sum, 0);
    f.Link(anchor, sum, 1);
    f.Link(delay, anchor, 0);
    f.Link(sum, delay, 0);
    // Stands before the pull so that a message raised while the loop is being built is caught.
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(anchor);
    EXPECT_TRUE(rec.Texts().empty());
    // The anchor plays the delayed sum. At tick 0 the delay holds 0 and the sum becomes 1.0 + 0;
    // at tick 1 it plays that 1 and the sum becomes 2, so tick t plays t.
    for (int t = 0; t < 10; ++t)
        ASSERT_EQ(f.Tick(closure)[0], float(t)) << "tick " << t;
}
