// The lane records a code unit keeps for the stream components: rows and flags in the
// components' data blocks that the unit writes when a voice starts or stops. The unit
// owns the records in its lists and deletes them when it is destroyed.
#pragma once
#include <windows.h>
#include "platform/Object.h"

// A four-lane float row that receives one value per lane when a voice starts there.
class CLaneRow : public CObject {
public:
    const char* GetClassName() const override { return "CLaneRow"; }
    float* m_pRow = nullptr; // null until its component sets it: the row is skipped
};

// A four-lane row that receives each lane's frequency (a fraction of 22050 Hz).
class CLaneFreqInput : public CLaneRow {
public:
    const char* GetClassName() const override { return "CLaneFreqInput"; }
};

// A four-lane row that receives each lane's velocity (0..1).
class CLaneVelInput : public CLaneRow {
public:
    const char* GetClassName() const override { return "CLaneVelInput"; }
};

// A flag word that every note-on, in any lane, sets to 1; its routine clears it.
class CLaneTrigger : public CObject {
public:
    const char* GetClassName() const override { return "CLaneTrigger"; }
    DWORD* m_pFlag = nullptr;
};

// A four-lane row of 32-bit values and the value a lane takes when a voice starts there.
class CLaneVariable : public CObject {
public:
    CLaneVariable(DWORD* row, DWORD initial) : m_pRow(row), m_initial(initial) {}
    const char* GetClassName() const override { return "CLaneVariable"; }
    DWORD* m_pRow;
    DWORD m_initial;
    BYTE m_bResetOnNote = 1;  // a retriggered note resets it too
};

// An owned buffer of 16-byte rows, four 32-bit lanes each, starting at the first 16-byte
// boundary at or after m_pBuffer. The owner allocates it with AllocateRows (room for
// m_nRows rows after that boundary); destroying the record frees it.
class CLaneBuffer : public CObject {
public:
    CLaneBuffer(void* buffer, int rows) : m_pBuffer(buffer), m_nRows(rows) {}
    ~CLaneBuffer() override;
    const char* GetClassName() const override { return "CLaneBuffer"; }

    static void* AllocateRows(int rows);
    DWORD* Rows() const;
    void ClearLane(short lane);

    void* m_pBuffer;
    int m_nRows;
};

// An envelope stage of a voice: a four-lane row of stage values (whole part 1 attack,
// 2 decay, 3 sustain, 4 release, 5 and above ended) and, for single-voice envelopes, one
// stage word shared by all lanes. Either may be null.
class CStageRecord : public CObject {
public:
    const char* GetClassName() const override { return "CStageRecord"; }
    DWORD* m_pState = nullptr;
    float* m_pStageRow = nullptr;
    // The envelope whose stage the row holds, when one envelope keeps a row in several
    // routines of the unit: a lane has ended for it when any one of them has.
    const void* m_pSource = nullptr;
};
