#include "components/InstEynADSR.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"
#include "engine/codegen/LaneRecords.h"

namespace {
constexpr double kTicksPerSecond = 44100.0;
constexpr float kLongestTime = 600.0f;       // attack and decay, seconds
constexpr float kShortestTime = 3e-5f;
constexpr float kLongestRelease = 5.0f;
constexpr float kShortestRelease = 1e-5f;
constexpr float kIdleStage = 0.5f;
constexpr DWORD kFloatExponentBits = 0x7F800000;
constexpr float kUlpScale = 1.0f / 8388608.0f;  // 2^-23: a float's ulp over its power of two

// cmpps predicates
constexpr int kLessThan = 1;
constexpr int kLessOrEqual = 2;
constexpr int kNotLessThan = 5;

// A NaN time counts as the shortest one: a NaN step would hold a lane in its stage, and a
// released lane would never end.
float LimitTime(float seconds, float longest, float shortest)
{
    if (seconds > longest)
        seconds = longest;
    if (!(seconds >= shortest))
        seconds = shortest;
    return seconds;
}
}

void CInstEynADSR::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynADSR::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CEynSpeedRule CInstEynADSR::SpeedRule() const { return kPerSampleSpeed; }

void CInstEynADSR::SlotPass(UINT stamp, int* pNextSlot) { TakeSlots(stamp, pNextSlot, kSlotBytes); }

CInstEynADSR::CSteps CInstEynADSR::StepsFor(float attack, float decay, float sustain, float release)
{
    attack = LimitTime(attack, kLongestTime, kShortestTime);
    decay = LimitTime(decay, kLongestTime, kShortestTime);
    release = LimitTime(release, kLongestRelease, kShortestRelease);
    // A NaN level would never compare: the decay would not stop nor the release end.
    if (sustain != sustain)
        sustain = 0.0f;
    CSteps steps;
    steps.attack = float(1.0 / (double(attack) * kTicksPerSecond));
    steps.decay = float(1.0 / (double(decay) * kTicksPerSecond));
    steps.sustain = sustain;
    steps.release = float(double(sustain) / (double(release) * kTicksPerSecond));
    // A lane released above 0 must still fall to 0: without a positive step (sustain 0 or
    // below) it falls as from full level in the release time.
    if (!(steps.release > 0.0f))
        steps.release = float(1.0 / (double(release) * kTicksPerSecond));
    return steps;
}

void CInstEynADSR::DataPass(CDynCode* unit)
{
    if (!TakeUnit(unit))
        return;
    float value[4];
    for (int i = 0; i < 4; ++i) {
        CInstInput* in = GetInput(i);
        value[i] = in ? in->GetFloat(TakePassStamp()) : 0.0f;
    }
    const CSteps steps = StepsFor(value[0], value[1], value[2], value[3]);

    const int s = m_resultSlot;
    const struct {
        int row;
        float value;
    } constants[] = {
        {kOneRow, 1.0f}, {kTwoRow, 2.0f}, {kStageStepRow, 1.0f}, {kThreeRow, 3.0f},
        {kFourRow, 4.0f}, {kFiveRow, 5.0f}, {kZeroRow, 0.0f},
    };
    for (const auto& c : constants)
        PutRow(unit, s + c.row, c.value);
    PutMaskRow(Block(unit), s + kExponentRow, kFloatExponentBits);
    PutRow(unit, s + kMinusUlpScaleRow, -kUlpScale);
    PutRow(unit, s + kUlpScaleRow, kUlpScale);
    // The level is kept when a note restarts its lane: the new attack starts from there.
    PutLaneRow(unit, s + kLevelRow, 0.0f, false);
    PutLaneRow(unit, s + kStageRow, kIdleStage);
    PutLaneRow(unit, s + kAttackStepRow, steps.attack);
    PutLaneRow(unit, s + kDecayStepRow, steps.decay);
    PutLaneRow(unit, s + kSustainRow, steps.sustain);
    PutLaneRow(unit, s + kReleaseStepRow, -steps.release);

    CStageRecord* stage = new CStageRecord;
    stage->m_pStageRow = reinterpret_cast<float*>(Block(unit) + s + kStageRow);
    // Exits that share the envelope each keep a row of it in the unit.
    stage->m_pSource = this;
    unit->AddStage(stage);
}

// mask = (stage not-less-than low) and (stage less-than high), from the stage at the
// start of the tick.
void CInstEynADSR::EmitStageMask(const char* load, const char* compare, const char* both, int lowRow,
                                 int highRow, BYTE* buffer, int* pPosition)
{
    const int s = m_resultSlot;
    CGlobal::Assemble1(load, s + kStageRow, buffer, pPosition);
    CGlobal::Assemble2(compare, s + lowRow, kNotLessThan, buffer, pPosition);
    CGlobal::Assemble1("movaps xmm7,dword ptr[ebp+i1]", s + kStageRow, buffer, pPosition);
    CGlobal::Assemble2("cmpps xmm7,dword ptr[ebp+i1],i2", s + highRow, kLessThan, buffer, pPosition);
    CGlobal::Assemble(both, buffer, pPosition);
}

// stage += 1.0 in the lanes of the stage mask whose new level compares true with the limit.
void CInstEynADSR::EmitTransition(int limitRow, int predicate, const char* stageMask, BYTE* buffer,
                                  int* pPosition)
{
    const int s = m_resultSlot;
    CGlobal::Assemble("movaps xmm7,xmm0", buffer, pPosition);
    CGlobal::Assemble2("cmpps xmm7,dword ptr[ebp+i1],i2", s + limitRow, predicate, buffer, pPosition);
    CGlobal::Assemble(stageMask, buffer, pPosition);
    CGlobal::Assemble1("andps xmm7,dword ptr[ebp+i1]", s + kStageStepRow, buffer, pPosition);
    CGlobal::Assemble1("addps xmm7,dword ptr[ebp+i1]", s + kStageRow, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm7", s + kStageRow, buffer, pPosition);
}

void CInstEynADSR::CodePass(CDynCode*, BYTE* buffer, int* pPosition)
{
    if (!TakeCompile())
        return;
    const int s = m_resultSlot;
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", s + kLevelRow, buffer, pPosition);

    EmitStageMask("movaps xmm1,dword ptr[ebp+i1]", "cmpps xmm1,dword ptr[ebp+i1],i2", "andps xmm1,xmm7", kOneRow,
                  kTwoRow, buffer, pPosition);
    EmitStageMask("movaps xmm2,dword ptr[ebp+i1]", "cmpps xmm2,dword ptr[ebp+i1],i2", "andps xmm2,xmm7", kTwoRow,
                  kThreeRow, buffer, pPosition);
    EmitStageMask("movaps xmm4,dword ptr[ebp+i1]", "cmpps xmm4,dword ptr[ebp+i1],i2", "andps xmm4,xmm7", kFourRow,
                  kFiveRow, buffer, pPosition);
    CGlobal::Assemble1("movaps xmm5,dword ptr[ebp+i1]", s + kStageRow, buffer, pPosition);
    CGlobal::Assemble2("cmpps xmm5,dword ptr[ebp+i1],i2", s + kFiveRow, kLessThan, buffer, pPosition);

    // Attack lanes rise by a, decay lanes fall by d, release lanes fall by r. The attack
    // step is at least 0.63 ulp of a level below 1, so it always moves the level.
    CGlobal::Assemble("movaps xmm7,xmm1", buffer, pPosition);
    CGlobal::Assemble1("andps xmm7,dword ptr[ebp+i1]", s + kAttackStepRow, buffer, pPosition);
    CGlobal::Assemble("addps xmm0,xmm7", buffer, pPosition);
    // Decay and release steps too small to move the level (a long decay from the attack's
    // overshoot above 1, a small sustain) are raised to one ulp of the level, its power of
    // two times 2^-23, so that every decaying lane reaches its sustain level and every
    // released lane ends.
    CGlobal::Assemble("movaps xmm7,xmm0", buffer, pPosition);
    CGlobal::Assemble1("andps xmm7,dword ptr[ebp+i1]", s + kExponentRow, buffer, pPosition);
    CGlobal::Assemble1("mulps xmm7,dword ptr[ebp+i1]", s + kUlpScaleRow, buffer, pPosition);
    CGlobal::Assemble1("maxps xmm7,dword ptr[ebp+i1]", s + kDecayStepRow, buffer, pPosition);
    CGlobal::Assemble("andps xmm7,xmm2", buffer, pPosition);
    CGlobal::Assemble("subps xmm0,xmm7", buffer, pPosition);
    CGlobal::Assemble("movaps xmm7,xmm0", buffer, pPosition);
    CGlobal::Assemble1("andps xmm7,dword ptr[ebp+i1]", s + kExponentRow, buffer, pPosition);
    CGlobal::Assemble1("mulps xmm7,dword ptr[ebp+i1]", s + kMinusUlpScaleRow, buffer, pPosition);
    CGlobal::Assemble1("minps xmm7,dword ptr[ebp+i1]", s + kReleaseStepRow, buffer, pPosition);
    CGlobal::Assemble("andps xmm7,xmm4", buffer, pPosition);
    CGlobal::Assemble("addps xmm0,xmm7", buffer, pPosition);

    // Attack to decay at full level, decay to sustain below S, release to ended at 0.
    EmitTransition(kStageStepRow, kNotLessThan, "andps xmm7,xmm1", buffer, pPosition);
    EmitTransition(kSustainRow, kLessThan, "andps xmm7,xmm2", buffer, pPosition);
    EmitTransition(kZeroRow, kLessOrEqual, "andps xmm7,xmm4", buffer, pPosition);

    // A lane that was already ended at the start of the tick outputs 0.
    CGlobal::Assemble("andps xmm0,xmm5", buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", s + kLevelRow, buffer, pPosition);
}
