// A code-and-data unit: the data area in which the compiled stream routines of one
// group of four voices keep their blocks, and the state of those four voice lanes.
#pragma once
#include <atomic>
#include <windows.h>
#include "engine/codegen/LaneRecords.h"
#include "platform/Arrays.h"
#include "platform/Object.h"

class CBlockMemory;
class CInst;

constexpr int kUnitDataBytes = 20000;    // data area of a unit
constexpr int kCodeSizeWarning = 18000;  // fill level above which AddToSize warns
constexpr int kFirstBlockOffset = 16;    // the first 16 bytes of the area are never handed out
constexpr int kLaneCount = 4;

// Process-wide source of unit ids: a new unit takes DynCodeIdCounter++.
extern std::atomic<DWORD> DynCodeIdCounter;

class CDynCode : public CObject {
public:
    explicit CDynCode(DWORD id);
    CDynCode(const CDynCode&) = delete;
    CDynCode& operator=(const CDynCode&) = delete;
    ~CDynCode() override;
    const char* GetClassName() const override { return "CDynCode"; }

    // Components told when the unit is released. A component that registered leaves
    // with RemoveModule before it is destroyed; the unit never calls a removed one.
    void AddModule(CInst* component);
    void RemoveModule(CInst* component);
    void AddEnvelope(CInst* component);

    // Lane records; the unit takes ownership.
    void AddStage(CStageRecord* record);
    void AddFreqInput(CLaneFreqInput* record);
    void AddVelInput(CLaneVelInput* record);
    void AppendLaneVariable(CLaneVariable* record);
    void AddLaneVariable(DWORD* row, DWORD initial, BYTE resetOnNote);
    void SetLaneVariableInitial(DWORD* row, DWORD value);
    void AddTrigger(DWORD* flag);
    void AddLaneBuffer(void* buffer, int rows);
    // A block of the unit reads memory that a component made: the unit holds a reference
    // to it until the unit is destroyed.
    void KeepMemory(CBlockMemory* memory);

    // Reserves n bytes of the data area; warns above 18000 and goes on.
    void AddToSize(int n);
    // Carves a block of n bytes at m_pData + codeSize (through AddToSize, or straight onto
    // the fill level without its warning for a builder that never had the size check). A
    // block that would pass the end of the data area is refused with a message: null,
    // nothing reserved.
    BYTE* CarveBlock(int n, bool sizeWarning = true);
    // Bytes of the data area not yet handed out.
    int DataRoom() const { return kUnitDataBytes - codeSize; }

    void SetLaneFreq(short lane, float value);
    void SetLaneVel(short lane, float value);
    short FindVoiceByNote(WORD note) const;
    short FindFreeVoice() const;
    void ResetVoice(short lane);
    void ResetFlaggedVariables(short lane);
    void NoteOn(short lane);
    void NoteOff(short lane);
    // Ends the lane when its gate is clear and every envelope's stage row has ended there
    // (for an envelope with rows in several routines, one of them).
    void CheckVoiceEnd(short lane);
    void ReleaseIfIdle();
    // Tells the registered components, in registration order, and destroys the unit.
    void Release();

    // The single-voice (x87) builders' stage records (state word set, no stage row); the
    // unit owns them. The lane operations do not look at them.
    void AddToRecordList(CStageRecord* record);

    CObArray m_modules;       // CInst*, not owned
    CObArray m_stages;        // CStageRecord*
    CObArray m_freqInputs;    // CLaneFreqInput*
    CObArray m_velInputs;     // CLaneVelInput*
    CObArray m_triggers;      // CLaneTrigger*
    CObArray m_laneVariables; // CLaneVariable*
    CObArray m_envelopes;     // CInst*, not owned; nothing reads it
    CObArray m_laneBuffers;   // CLaneBuffer*
    float m_graphFreq = 420.0f;
    BYTE m_bNotAdopted = 1;
    short m_valueNote = -1;
    short m_valueVel = -1;
    DWORD m_id;
    BYTE* m_pData;
    DWORD* m_pLaneMask;
    int codeSize = kFirstBlockOffset;
    WORD m_notes[kLaneCount];
    BYTE m_active[kLaneCount];
    BYTE m_gates[kLaneCount];
    CObArray m_recordList;    // CStageRecord*, single-voice builders
    CArrayOf<CBlockMemory*> m_keptMemory;  // one reference each

private:
    bool EndedElsewhere(const CStageRecord* stage, short lane) const;
    // The area is embedded with 16 spare bytes so that its start can be aligned; the
    // lane-mask row likewise.
    BYTE m_dataSpace[kUnitDataBytes + 16];
    BYTE m_laneMaskSpace[16 + 16];
    bool m_bReleasing = false;
};
