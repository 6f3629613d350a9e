// The neutral answers of the component interface, for a class that overrides nothing.
#include <gtest/gtest.h>

#include "engine/Inst.h"
#include "engine/InstModule.h"
#include "engine/Synth.h"

namespace {

class CPlainInst : public CInst {
public:
    using CInst::CInst;
};

TEST(InstDefaults, RequestsAnswerNeutrally)
{
    CSynth synth;
    CInstModule root(&synth, nullptr, nullptr, 10, 10, 0, 0);
    CPlainInst inst(&synth, &root, nullptr, 1, 2, 0, 0);
    EXPECT_EQ(0.0f, inst.GetFloat(5, 0));
    EXPECT_EQ(0, inst.GetInt(5, 0));
    EXPECT_EQ(CString(""), inst.GetString(0));
    EXPECT_FALSE(inst.GetBool(0));
    EXPECT_EQ(-1, inst.GetSpeedLeft(5, 0));
    EXPECT_EQ(-1, inst.GetEbpOutLeft(0));
    EXPECT_TRUE(inst.IsDynCompiledRight(0));
    EXPECT_EQ(&inst, inst.GetSourceLeft(nullptr, 0));
    EXPECT_EQ(2, inst.GetEditKind());
    EXPECT_EQ(0, inst.MapEditCode(7));
    EXPECT_EQ(nullptr, inst.GetInput(0));
    EXPECT_EQ(-1, inst.GetBottom());
}

}
