// A code unit, a small schematic and a tick counter for driving the stream components'
// real routines through the closure thunk, without the render loop.
#pragma once
#include <array>
#include <cstring>
#include <memory>
#include <windows.h>
#include "engine/codegen/Closure.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/LaneRecords.h"
#include "tests/components/StreamProbe.h"
#include "tests/support/CodeBytes.h"
#include "tests/support/SchematicBuilder.h"

class StreamFixture {
public:
    StreamFixture() : m_unit(new CDynCode(DynCodeIdCounter++)) {}
    StreamFixture(const StreamFixture&) = delete;
    StreamFixture& operator=(const StreamFixture&) = delete;

    CDynCode* Unit() { return m_unit.get(); }
    // A fresh unit in place of the present one, which is released as the synth releases its
    // units: the components registered with it are told and forget it.
    CDynCode* NewUnit()
    {
        m_unit.reset(new CDynCode(DynCodeIdCounter++));
        return m_unit.get();
    }

    // A type record with n poly inputs and one poly output.
    CSymbol* PolyRecord(const char* key, int inputs)
    {
        if (inputs == 1)
            return m_builder.Record(key, {"polyBipolarInput"}, {"polyBipolarOutput"});
        if (inputs == 2)
            return m_builder.Record(key, {"polyBipolarInput", "polyBipolarInput"}, {"polyBipolarOutput"});
        return m_builder.Record(key, {}, {"polyBipolarOutput"});
    }
    template <typename T>
    T* Add(CSymbol* record)
    {
        return m_builder.Add<T>(m_builder.Root(), record);
    }
    CStreamProbe* Probe(short speed, float value)
    {
        CStreamProbe* probe = Add<CStreamProbe>(PolyRecord("Probe", 0));
        probe->m_speed = speed;
        probe->SetAll(value);
        return probe;
    }
    void Link(CInst* from, CInst* to, int input) { m_builder.Link(from, 0, to, input); }

    // The closure of output 0 for the present unit.
    CCodeClosure Pull(CInst* component)
    {
        CCodeClosure closure;
        component->GetPointersLeft(m_unit.get(), &closure.code, &closure.data, 0);
        return closure;
    }
    // One tick with the next stamp.
    std::array<float, 4> Tick(const CCodeClosure& closure) { return RunClosure(&closure, m_stamp++); }
    DWORD NextStamp() const { return m_stamp; }

    // A new voice in the lane, as the note-to-voice component starts one.
    void StartVoice(short lane)
    {
        m_unit->ResetVoice(lane);
        m_unit->NoteOn(lane);
    }
    void StartAllVoices()
    {
        for (short lane = 0; lane < kLaneCount; ++lane)
            StartVoice(lane);
    }

    SchematicBuilder& Builder() { return m_builder; }

private:
    struct ReleaseUnit {
        void operator()(CDynCode* unit) const { unit->Release(); }
    };
    // The unit goes before the components, as a synth's voice units do.
    SchematicBuilder m_builder;
    std::unique_ptr<CDynCode, ReleaseUnit> m_unit;
    DWORD m_stamp = 0;
};

// A row of the block as floats or words.
inline std::array<float, 4> BlockRow(DWORD data, int offset)
{
    std::array<float, 4> row;
    std::memcpy(row.data(), reinterpret_cast<const BYTE*>(UINT_PTR(data)) + offset, sizeof row);
    return row;
}
inline std::array<int, 4> BlockInts(DWORD data, int offset)
{
    std::array<int, 4> row;
    std::memcpy(row.data(), reinterpret_cast<const BYTE*>(UINT_PTR(data)) + offset, sizeof row);
    return row;
}
inline DWORD BlockWord(DWORD data, int offset)
{
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(UINT_PTR(data)) + offset, sizeof word);
    return word;
}
// One tick of the oscillators' phase accumulator in table units: the increment added in
// floats, then one wrap each way.
inline float StepPhaseAccumulator(float accumulator, float increment)
{
    float p = accumulator + increment;
    if (p >= 65536.0f)
        p -= 65536.0f;
    if (p < -65536.0f)
        p += 65536.0f;
    return p;
}
// A lane of 32 bits as a float and back, for mask lanes.
inline float FloatOfBits(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline DWORD BitsOfFloat(float f)
{
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
// The lane variable the unit keeps for the row at the offset in the block, or null.
inline const CLaneVariable* LaneVariableAt(CDynCode* unit, DWORD data, int offset)
{
    const void* row = reinterpret_cast<const BYTE*>(UINT_PTR(data)) + offset;
    for (int i = 0; i < unit->m_laneVariables.GetSize(); ++i) {
        const CLaneVariable* v = static_cast<const CLaneVariable*>(unit->m_laneVariables.GetAt(i));
        if (v->m_pRow == row)
            return v;
    }
    return nullptr;
}
