// A stream producer for the component tests: a component whose output hands out a real
// routine (StreamProbe.S) that returns a row the test sets, counts its calls, keeps the
// tick stamp of the last one, and spoils every register a routine may change. Its speed,
// its per-voice value and whether it hands out code at all are set by the test.
#pragma once
#include <array>
#include <windows.h>
#include "engine/Inst.h"

extern "C" {
void StreamProbeTick();
void StreamProbeX87Tick();
}

class CStreamProbe : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CStreamProbe"; }

    void SetRow(std::array<float, 4> row);
    void SetAll(float value) { SetRow({value, value, value, value}); }
    DWORD Calls() const { return Block()[1]; }
    DWORD LastStamp() const { return Block()[0]; }
    // The closure it hands out (or would hand out).
    DWORD Code() const { return DWORD(reinterpret_cast<UINT_PTR>(&StreamProbeTick)); }
    DWORD Data() const { return DWORD(reinterpret_cast<UINT_PTR>(Block())); }

    short GetSpeedLeft(UINT stamp, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    // The single-voice kind of unit gets the x87 routine over the same block.
    void GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;

    short m_speed = 2;
    bool m_bHandsOutCode = true;  // false: answers speed but a closure of {0, 0}
    bool m_bX87 = false;          // hands out the x87 routine to stream requests too
    float m_value = 0.0f;         // the per-voice value
    int m_pointerRequests = 0;

private:
    // {stamp, calls, -, -} then the row, on a 16-byte boundary inside the space.
    DWORD* Block() const;
    alignas(16) mutable BYTE m_space[48] = {};
};
