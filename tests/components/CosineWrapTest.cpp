// The cosine wrap: its real four-lane and single-voice routines on a code unit, with
// rounded indexes that wrap at whole cycles and never leave the table, and its per-voice
// value with the truncated index, cached per pass stamp.
#include <gtest/gtest.h>

#include <cmath>
#include "components/InstWrapFuncCosine.h"
#include "components/StreamBlockLayouts.h"
#include "components/tables/WaveTables.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A fixture around one probe-fed wrap. Cosine may be called more than once, and each call adds a
// further component to the same fixture, so a test can hold a linked and an unlinked wrap side by
// side.
class CosineFixture : public StreamFixture {
public:
    CInstWrapFuncCosine* Cosine() { return Add<CInstWrapFuncCosine>(ToolboxRecord("WrapFuncCosine")); }
    // The cosine of the four lanes, one tick.
    std::array<float, 4> CosineOf(std::array<float, 4> x)
    {
        // The link must exist before Pull, because the build writes the input into the block; an
        // input linked later would not be in the closure that is ticked here.
        CInstWrapFuncCosine* cosine = Cosine();
        CStreamProbe* input = Probe(2, 0.0f);
        input->SetRow(x);
        Link(input, cosine, 0);
        CCodeClosure closure = Pull(cosine);
        return Tick(closure);
    }
};

}  // namespace

TEST(CosineWrap, TheTickReadsTheTableAtTheRoundedWrappedIndex)
{
    struct Case {
        const char* name;
        std::array<float, 4> x;
        std::array<float, 4> expected;
    };
    CosineFixture tables;
    tables.Cosine();  // the first one fills the table
    // A cycle is 65,536 entries, so a quarter is 0.25 * 65536 = 16384. The entry itself serves as
    // the expected value because it is only near 0, not surely equal to it.
    const float quarter = CosineTable[16384];
    // The index is x * 65536, rounded and cut to 16 bits: 1.25 gives 81920, less 65536 is 16384,
    // and -0.75 gives -49152, plus 65536 is 16384 as well. Halves go to the even neighbour:
    // 1/131072 is 0.5 and becomes 0, 3/131072 is 1.5 and becomes 2.
    const Case cases[] = {
        {"whole, quarter and half cycles", {0.0f, 0.25f, 0.5f, 0.75f}, {1.0f, quarter, -1.0f, CosineTable[49152]}},
        {"wrapped both ways", {1.25f, -0.75f, 2.0f, -1.5f}, {quarter, quarter, 1.0f, -1.0f}},
        {"0.999995 rounds to 65,536, which is index 0", {0.999995f, 1.0f / 131072, -1.0f / 131072, 3.0f / 131072},
         {1.0f, CosineTable[0], CosineTable[0], CosineTable[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CosineFixture f;
        EXPECT_EQ(f.CosineOf(c.x), c.expected);
    }
    EXPECT_NEAR(quarter, 0.0f, 1e-7f);
    EXPECT_EQ(CosineTable[32768], -1.0f);
}

TEST(CosineWrap, ValuesNoIndexHoldsStayInsideTheTable)
{
    CosineFixture f;
    // None of the four scales to a 32-bit integer; even 123456.789 * 65536 is about 8.09e9. The
    // first three must land on index 0, while the last is only held to the cosine's range.
    const std::array<float, 4> out = f.CosineOf({std::nanf(""), INFINITY, -1e30f, 123456.789f});
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_TRUE(std::fabs(out[3]) <= 1.0f);
}

TEST(CosineWrap, ComputesOncePerStampAndAnUnlinkedInputGivesOne)
{
    CosineFixture f;
    CInstWrapFuncCosine* cosine = f.Cosine();
    CStreamProbe* input = f.Probe(2, 0.5f);
    f.Link(input, cosine, 0);
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(cosine);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&CosineWrapTick)));
    EXPECT_EQ(f.Unit()->codeSize, fill + 80);
    EXPECT_EQ(BlockWord(closure.data, COSINE_TABLE), DWORD(reinterpret_cast<UINT_PTR>(CosineTable)));
    EXPECT_EQ(BlockRow(closure.data, COSINE_SCALE), (std::array<float, 4>{65536, 65536, 65536, 65536}));
    // A new block counts this stamp as already computed, so the row comes back without a call to
    // the input. The call count below proves it: three runs, one call.
    EXPECT_EQ(RunClosure(&closure, 0xFFFFFFFF), (std::array<float, 4>{0, 0, 0, 0})) << "the row as built";
    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{-1, -1, -1, -1})) << "stamp 0 is computed";
    // An input of 0 would give 1, so the -1 that follows can only be the row kept for stamp 0.
    input->SetAll(0.0f);
    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(input->Calls(), 1u);
    EXPECT_EQ(f.Pull(cosine).data, closure.data);

    CInstWrapFuncCosine* unlinked = f.Cosine();
    CCodeClosure one = f.Pull(unlinked);
    EXPECT_EQ(BlockWord(one.data, COSINE_INPUT), 0u);
    EXPECT_EQ(f.Tick(one), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(CosineWrap, ThePerVoiceValueTruncatesItsIndexAndIsCachedPerStamp)
{
    CosineFixture f;
    CInstWrapFuncCosine* cosine = f.Cosine();
    // The probe's first argument is its speed, which the wrap passes on through GetSpeedLeft.
    CStreamProbe* input = f.Probe(0, 0.0f);
    input->m_value = 0.5f;
    f.Link(input, cosine, 0);
    EXPECT_EQ(cosine->GetValueLeft(f.Unit(), 10, 0), -1.0f);
    input->m_value = 0.0f;
    EXPECT_EQ(cosine->GetValueLeft(f.Unit(), 10, 0), -1.0f) << "the same stamp answers the same";
    EXPECT_EQ(cosine->GetValueLeft(f.Unit(), 11, 0), 1.0f);
    // The speed and the value share one stamp.
    EXPECT_EQ(cosine->GetSpeedLeft(12, 0), 0);
    // Stamp 12 has already been asked for, so the new speed shows only from stamp 13 on.
    input->m_speed = 2;
    EXPECT_EQ(cosine->GetSpeedLeft(12, 0), 0);
    EXPECT_EQ(cosine->GetSpeedLeft(13, 0), 2);
    EXPECT_EQ(cosine->GetFloat(14, 0), 0.99f);
    CInstWrapFuncCosine* unlinked = f.Cosine();
    // Without a link the speed is -1, yet the value is still defined: the input counts as 0, whose
    // cosine is 1.
    EXPECT_EQ(unlinked->GetSpeedLeft(1, 0), -1);
    EXPECT_EQ(unlinked->GetValueLeft(f.Unit(), 2, 0), 1.0f);

    struct Case {
        float x;
        int index;
    };
    // Truncation keeps 0.9999999 at 65535, where rounding would wrap to 0. The product 40000.3 *
    // 65536, about 2.62e9, is past a signed 32-bit integer and must still wrap correctly: the
    // nearest float ends in 77/256, and 77 * 256 = 19712.
    const Case cases[] = {
        {0.25f, 16384},       {-0.25f, 49152},   {0.9999999f, 65535}, {1.0f / 131072, 0},
        {-1.0f / 131072, 0},  {1.5f, 32768},     {1e30f, 0},          {-1e30f, 0},
        {INFINITY, 0},        {std::nanf(""), 0}, {40000.3f, 19712},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstWrapFuncCosine::TruncatedIndex(c.x), c.index) << c.x;
}

TEST(CosineWrap, WithoutSseTheSingleVoiceVariantReadsLaneZero)
{
    CosineFixture f;
    // This has to be cleared before Pull, since the build picks the tick routine and the block
    // size by it. The probe is switched to its x87 form to match.
    f.Builder().Synth().m_bUseSse = 0;
    CInstWrapFuncCosine* cosine = f.Cosine();
    CStreamProbe* input = f.Probe(2, 0.0f);
    input->m_bX87 = true;
    f.Link(input, cosine, 0);
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(cosine);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&CosineWrapX87Tick)));
    EXPECT_EQ(f.Unit()->codeSize, fill + COSINE_X87_BLOCK_BYTES);
    const float xs[] = {0.0f, 0.25f, 0.5f, -0.75f, 0.999995f, std::nanf("")};
    const float expected[] = {1.0f, CosineTable[16384], -1.0f, CosineTable[16384], 1.0f, 1.0f};
    for (DWORD t = 0; t < 6; ++t) {
        input->SetAll(xs[t]);
        EXPECT_EQ(CallClosureX87(&closure, t), expected[t]) << "tick " << t;
    }
    // Stamp 5 is asked for a second time, so seven runs make six input calls.
    EXPECT_EQ(CallClosureX87(&closure, 5), 1.0f);
    EXPECT_EQ(input->Calls(), 6u);
}
