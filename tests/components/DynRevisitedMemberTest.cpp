// Dyn groups played through the plug-in's entry in which a member is reached a second time
// within one speed request: a saw S whose note number comes from a member that gives no
// stream, read again through a member F that the note's live saw SawK reads as well. The
// member reached again answers 2 for that request, so S gives a stream and the group plays
// SawK + S, whichever request of the build reached the shared members first; the rows vary
// where the revisit lies, the order of the sum's inputs and module boundaries.
#include <gtest/gtest.h>

#include <string>
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstEynSaw.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/InstGen.h"
#include "tests/components/DynPatch.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlock = 256;
constexpr int kBlocksAfterNote = 50;

// Where the members of the group stand.
enum class Place {
    Root,          // everything in the root level
    SawsInModule,  // the note entry, U, T, F, S and SawK in a module; the sum outside
    SumInModule,   // everything up to the sum in a module; the times 0.2 and the exit outside
};
// How the saws read the member that gives no stream: U = square root of nothing,
// T = U to an integer, F = T's table index (a note number).
enum class Shape {
    SawOfTAndF,     // S = Saw(T, F), SawK = Saw(phase, F)
    SawOfFAndT,     // S = Saw(F, T): T is reached again after F's walk
    SawOfTTwice,    // S = Saw(T, T), SawK = Saw(phase, F)
    TwoIndexSteps,  // F = index(index(T)), S = Saw(T, F), SawK = Saw(phase, F)
    OwnChainForSawK,  // S = Saw(T, F); SawK's note from a chain of its own, nothing shared
};
enum class Top { Add, AddSwapped, Wrap };

// The voice ends and a sawtooth oscillator (so that the process builds the note tables).
struct SawPatch : DynPatch {
    SawPatch()
    {
        b.Add<CInstGen>(b.Root(), TableRecord(121));
        b.RegisterPortRecords({"dynOutput", "polyBipolarInput"});
    }
    template <typename T>
    T* One(CInst* x)
    {
        T* member = Dyn<T>();
        if (x)
            b.Link(x, 0, member, 0);
        return member;
    }
    template <typename T>
    T* Two(CInst* x, CInst* y)
    {
        return static_cast<T*>(Op<T>(x, y));
    }
    // The note's phase index from the lane frequency at the source's output: a phase in
    // cycles that grows by half the frequency each tick and wraps at 1.0, times 65,536.
    CInst* PhaseIndex(CInst* frequencySource, int output)
    {
        auto* frequency = Dyn<CInstEynIn>();
        b.Link(frequencySource, output, frequency, 0);
        CInst* step = Two<CInstEynMult>(frequency, Value(0.5f));
        auto* previous = Dyn<CInstEynDelay>();
        CInst* phase = Two<CInstEynWrap>(Two<CInstEynAdd>(previous, step), Value(1.0f));
        b.Link(phase, 0, previous, 0);
        return One<CInstEynToInt>(Two<CInstEynMult>(phase, Value(65536.0f)));
    }
    // T: an integer made from a square root of nothing.
    CInst* NoStreamIndex() { return One<CInstEynToInt>(One<CInstEynSqrt>(nullptr)); }

    struct Saws {
        CInst* sawK;
        CInst* s;
    };
    Saws BuildSaws(Shape shape, CInst* phase)
    {
        CInst* t = NoStreamIndex();
        CInst* f = One<CInstEynFreqToTableIndex>(t);
        switch (shape) {
        case Shape::SawOfTAndF: return {Two<CInstEynSaw>(phase, f), Two<CInstEynSaw>(t, f)};
        case Shape::SawOfFAndT: return {Two<CInstEynSaw>(phase, f), Two<CInstEynSaw>(f, t)};
        case Shape::SawOfTTwice: return {Two<CInstEynSaw>(phase, f), Two<CInstEynSaw>(t, t)};
        case Shape::TwoIndexSteps: {
            CInst* f2 = One<CInstEynFreqToTableIndex>(f);
            return {Two<CInstEynSaw>(phase, f2), Two<CInstEynSaw>(t, f2)};
        }
        case Shape::OwnChainForSawK: {
            CInst* own = One<CInstEynFreqToTableIndex>(NoStreamIndex());
            return {Two<CInstEynSaw>(phase, own), Two<CInstEynSaw>(t, f)};
        }
        }
        return {nullptr, nullptr};
    }
    CInst* Sum(Top top, const Saws& saws)
    {
        switch (top) {
        case Top::Add: return Two<CInstEynAdd>(saws.sawK, saws.s);
        case Top::AddSwapped: return Two<CInstEynAdd>(saws.s, saws.sawK);
        case Top::Wrap: return Two<CInstEynWrap>(saws.sawK, saws.s);
        }
        return nullptr;
    }
    // The sum (at the output of `top`) times 0.2 into the exit, which the mix-down adopts.
    void ScaledExit(CInst* top, int output)
    {
        CInstEynMult* scaled = Dyn<CInstEynMult>();
        b.Link(top, output, scaled, 0);
        b.Link(Value(0.2f), 0, scaled, 1);
        Exit(scaled);
    }

    // A module with one polyBipolarInput port for the lane frequency and `outputs`
    // dynOutput ports, fed from the notes; members go into it until Leave().
    CInstAllIn* Enter(int outputs)
    {
        CInstModule* module = b.AddModule(b.Root());
        CInstAllIn* notes = b.AddInputPort(module, "polyBipolarInput");
        for (int i = 0; i < outputs; ++i)
            b.AddOutputPort(module, "dynOutput");
        module->RebuildConnectors();
        b.Link(ends.notes, CInstNoteToGF::kFreqOutput, module, 0);
        level = module;
        return notes;
    }
    // Links the member to the module's output port j.
    void Export(CInst* member, int j)
    {
        b.Link(member, 0, level->m_outPorts.GetAt(j), 0);
    }
    CInstModule* Leave()
    {
        CInstModule* module = level;
        level = b.Root();
        return module;
    }

    void Build(Place place, Shape shape, Top top)
    {
        if (place == Place::Root) {
            ScaledExit(Sum(top, BuildSaws(shape, PhaseIndex(ends.notes, CInstNoteToGF::kFreqOutput))), 0);
            return;
        }
        CInstAllIn* notes = Enter(place == Place::SawsInModule ? 2 : 1);
        const Saws saws = BuildSaws(shape, PhaseIndex(notes, 0));
        if (place == Place::SumInModule) {
            Export(Sum(top, saws), 0);
            ScaledExit(Leave(), 0);
            return;
        }
        Export(saws.sawK, 0);
        Export(saws.s, 1);
        CInstModule* module = Leave();
        // The sum reads the module's two outputs: SawK at 0, S at 1.
        CInstEynBase* sum = top == Top::Wrap ? static_cast<CInstEynBase*>(Dyn<CInstEynWrap>())
                                             : static_cast<CInstEynBase*>(Dyn<CInstEynAdd>());
        const bool swapped = top == Top::AddSwapped;
        b.Link(module, swapped ? 1 : 0, sum, 0);
        b.Link(module, swapped ? 0 : 1, sum, 1);
        ScaledExit(sum, 0);
    }
};

}  // namespace

TEST(DynRevisitedMember, ASawOfAMemberReachedAgainSoundsWithTheNotesSaw)
{
    const struct {
        const char* name;
        Place place;
        Shape shape;
        Top top;
    } rows[] = {
        {"S = Saw(T, F), SawK + S", Place::Root, Shape::SawOfTAndF, Top::Add},
        {"S = Saw(T, F), S + SawK", Place::Root, Shape::SawOfTAndF, Top::AddSwapped},
        {"S = Saw(T, F), Wrap(SawK, S)", Place::Root, Shape::SawOfTAndF, Top::Wrap},
        {"S = Saw(F, T), SawK + S", Place::Root, Shape::SawOfFAndT, Top::Add},
        {"S = Saw(F, T), S + SawK", Place::Root, Shape::SawOfFAndT, Top::AddSwapped},
        {"S = Saw(T, T), SawK + S", Place::Root, Shape::SawOfTTwice, Top::Add},
        {"S = Saw(T, T), S + SawK", Place::Root, Shape::SawOfTTwice, Top::AddSwapped},
        {"F two index steps from T, SawK + S", Place::Root, Shape::TwoIndexSteps, Top::Add},
        {"F two index steps from T, S + SawK", Place::Root, Shape::TwoIndexSteps, Top::AddSwapped},
        {"SawK's note a chain of its own, SawK + S", Place::Root, Shape::OwnChainForSawK, Top::Add},
        {"SawK's note a chain of its own, S + SawK", Place::Root, Shape::OwnChainForSawK, Top::AddSwapped},
        {"saws in a module, SawK + S outside", Place::SawsInModule, Shape::SawOfTAndF, Top::Add},
        {"saws in a module, S + SawK outside", Place::SawsInModule, Shape::SawOfTAndF, Top::AddSwapped},
        {"sum in a module, SawK + S", Place::SumInModule, Shape::SawOfTAndF, Top::Add},
        {"sum in a module, S + SawK", Place::SumInModule, Shape::SawOfTAndF, Top::AddSwapped},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder rec;
        SawPatch patch;
        patch.Build(row.place, row.shape, row.top);
        LoadedPlugin plugin(patch.Archive());
        ASSERT_NE(plugin.effect, nullptr);
        EXPECT_EQ(Peak(plugin.Render(kBlock), 0, kBlock), 0.0) << "silence before a note";
        plugin.Midi(0x90, 69, 100);
        EXPECT_EQ(plugin.Synth().m_voiceUnits.GetSize(), 1) << "the mix-down adopted the group's unit";
        const std::vector<float> played = plugin.Render(kBlocksAfterNote * kBlock);
        EXPECT_GT(Peak(played, 0, played.size()), 0.0) << "the group plays nothing";
        for (const std::string& text : rec.Texts())
            EXPECT_EQ(text, "Invalid signature");
    }
}
