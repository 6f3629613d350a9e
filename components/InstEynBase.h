// CInstEynBase: the base of the Dyn components, the members of a group of four-lane stream
// operations that its exit compiles into one routine. It holds each member's pass guards,
// its place in the group's data block and its compile flags, and the exits' shared build.
//
// The passes arrive as the CInst requests; each member class writes its own steps in the
// protected pass hooks. A member that several exits reach is laid out in each of them: it
// keeps its slots, guards and compile flags once per exit, and a request within an exit's
// build finds the member's fields as that exit's layout left them. So every exit plays its
// whole group, whichever exit built first.
//
// An exit lays its group out again for the first unit it serves after a link of its synth
// changed, unless its group is the same as at its last layout (the same members reading the
// same members), and writes a new routine when the group then comes out otherwise: a unit
// made after an edit plays the group as it now stands, while the units made before keep the
// routine and the blocks they got. So no routine reads a slot that no data pass filled.
#pragma once
#include <atomic>
#include <memory>
#include <vector>
#include "components/EynCodeOrder.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"
#include "platform/String.h"

class CCodeBufferList;
class CInstEynBase;

class CEynSpeedGraph;

// The build under way on a thread: the exit, the stamp of the speed walk under way (one
// that runs the rules member by member), and the speeds of the group as the walk of the
// rules gives them, made at the build's first speed request.
struct CEynBuildThread {
    const CInstEynBase* exit = nullptr;
    DWORD id = 0;  // tells this build from every other in the process
    UINT walkStamp = 0xFFFFFFFFu;
    std::unique_ptr<CEynSpeedGraph> graph;
    bool graphMade = false;             // made, or found unable to stand for the group
    CEynBuildThread* pOuter = nullptr;  // the build this one is nested in
    // The record of the code pass of a layout, and the member whose input it walks.
    CEynCodeOrder* codeOrder = nullptr;
    CInstEynBase* reader = nullptr;
};

// How a member answers a speed request: -1, 2 whatever the stamp, or from its first
// `inputs` inputs with the stamp guard (a stamp seen before answers 2): the largest of
// their speeds, -1 only when every one answers -1.
enum class EynSpeedKind { None, PerSample, Largest };
struct CEynSpeedRule {
    EynSpeedKind kind;
    int inputs;
};
constexpr CEynSpeedRule kPerSampleSpeed{EynSpeedKind::PerSample, 0};

// The answer of a guarded member from its inputs' answers, in index order. Compared as
// signed 16-bit numbers.
class CEynSpeedFold {
public:
    void Add(short speed)
    {
        if (speed > m_best)
            m_best = speed;
    }
    short Result() const { return m_best; }

private:
    short m_best = -1;
};

constexpr int kDynBlockResultRow = 0x10;  // the exit's result row in a group block
constexpr int kDynFirstSlot = 0x20;       // the first member slot
constexpr int kDynNoSlot = -1;            // a member that has no slot (yet), an unlinked input

// What an exit keeps of its routine and of the unit it served last.
struct CEynExitRecord {
    BYTE* m_pEntry = nullptr;      // the routine a new unit gets; null: none or refused
    BYTE* m_pDataBlock = nullptr;  // the group block of the last unit served
    int m_blockSize = 0;           // found by the last layout
    int m_inputSlot = kDynNoSlot;  // the result slot of the member on the exit's input
    CSectionRoutine m_routine;     // the routine written last in the exit's code buffers
    int m_layouts = 0;             // the slot and code passes run so far
    // The group as it now stands could not be written: new units get the zeroed result
    // row, from a block of the header alone that no member fills.
    bool m_bZeroRow = false;
    // The group as the last layout found it (ReadShape), and room to read it again.
    std::vector<DWORD> m_shape;
    std::vector<DWORD> m_shapeNow;
    std::vector<CInstEynBase*> m_shapeWalk;
    bool m_bShapeKnown = false;
    CEynCodeOrder m_codeOrder;     // the order of the last layout's code
};

// An exit as its members know it, shared with that exit and gone with it: the members hold
// it weakly, so the layout of a deleted exit lapses (no freed address is compared). It
// keeps the links of the exit's last layout.
struct CEynExitClaim {
    DWORD m_layoutLinks = 0;           // the link-change count of the exit's synth at that layout
    const std::atomic<DWORD>* m_pLinkChanges = nullptr;  // that count
};

// What a member took in one exit's layout, with its guards there: the fields of the
// member that a request within that exit's build finds.
struct CEynMemberLayout {
    UINT dataStartStamp = 0xFFFFFFFFu;
    int dataStart = 0;
    UINT slotStamp = 0xFFFFFFFFu;
    DWORD initialisedUnitId = 0xFFFFFFFFu;
    int resultSlot = -1;
    bool compiled = false;
    bool endEmitted = false;
    bool end2Emitted = false;
    UINT layoutStamp = 0xFFFFFFFFu;
    int zeroRow = -1;
    int words[2] = {-1, -1};  // the class's own offsets (LayoutWord)
};

class CInstEynBase : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstEynBase"; }

    // Every member writes the generic record with its own type id.
    void LoadBin(CArchive& ar) override = 0;
    void SaveBin(CArchive& ar) override = 0;

    // A new unit travels on down output 0, once per unit id.
    void BuildCodeRight(CDynCode* unit, int index) override;
    short GetSpeedLeft(UINT stamp, int index) final;
    void SetDynDataStartLeft(UINT stamp, int dataStart, int index) final;
    void PrepareEbpsLeft(UINT stamp, int* pNextSlot, int index) final;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) final;
    void GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) final;
    void GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int index) final;
    int GetEbpOutLeft(int index) final;
    void InitDataLeft(CDynCode* unit, int index) final;
    bool IsDynCompiledRight(int index) override;
    void ReleaseResources() override;

    // For tests: with walks in full, every speed request of a build walks the rules member
    // by member instead of asking the group's speed graph; the hook is shown every speed
    // that a pass or an exit asked for within a build (a member asks each of its first two
    // inputs once a build), with the member that answered.
    static void SetSpeedWalksInFull(bool inFull);
    using SpeedAnswerHook = void (*)(CInstEynBase* member, short speed);
    static void SetSpeedAnswerHook(SpeedAnswerHook hook);

    const DWORD m_serial = NextSerial();     // tells this member from every other made in the process
    UINT m_dataStartStamp = 0xFFFFFFFFu;     // stamp of the last data-start pass seen
    int m_dataStart = 0;                     // offset of the current unit's group block in its data area
    DWORD m_forwardedUnitId = 0xFFFFFFFFu;   // last unit passed on downstream
    UINT m_speedStamp = 0xFFFFFFFFu;         // stamp of the last speed request answered
    DWORD m_builtUnitId = 0xFFFFFFFFu;       // the group exits' per-unit guard
    UINT m_slotStamp = 0xFFFFFFFFu;          // stamp of the last slot pass seen
    DWORD m_initialisedUnitId = 0xFFFFFFFFu; // last unit whose data this member initialised
    int m_resultSlot = kDynNoSlot;           // offset of the member's output slot in the group block
    bool m_bCompiled = false;
    bool m_bEndEmitted = false;
    bool m_bEnd2Emitted = false;

protected:
    // The exit as its members know it, with the links of its last layout; made by the
    // exits' constructors (MakeClaim).
    std::shared_ptr<CEynExitClaim> m_pClaim;
    void MakeClaim();
    // The class's own offsets in a layout (k = 0, 1), kept per exit like the base's; null
    // for none.
    virtual int* LayoutWord(int k);
    // Within a build, the member's fields become the layout of the exit being built (again,
    // after a request that may have built another exit).
    void UseLayoutOfBuild();

    // The pass steps of the member's class. The defaults: no speed; the data-start and
    // end passes noted once and passed to every input; the others do nothing.
    virtual bool IsExit() const { return false; }
    virtual CEynSpeedRule SpeedRule() const { return CEynSpeedRule{EynSpeedKind::None, 0}; }
    virtual void DataStartPass(UINT stamp, int dataStart);
    virtual void SlotPass(UINT stamp, int* pNextSlot);
    virtual void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition);
    virtual void EndPass(CDynCode* unit, BYTE* buffer, int* pPosition);
    virtual void End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition);
    virtual void DataPass(CDynCode* unit);

    // Input i's speed with a fresh stamp; -1 for a missing input. Within a build the answer
    // depends on the links alone, which nothing changes meanwhile (edits and builds hold
    // EngineMutex): the member asks each of its first two inputs once a build.
    short InputSpeed(int i);
    // True once per slot-pass stamp: then the result slot is *next and *next grows by bytes.
    bool TakeSlots(UINT stamp, int* pNextSlot, int bytes);
    // True once per layout of the group (the compiled flag, cleared when a slot pass begins
    // a layout).
    bool TakeCompile();
    // True once per unit id (the initialised-unit id).
    bool TakeUnit(const CDynCode* unit);
    // The pass on to every input, in index order.
    void PassSlots(UINT stamp, int* pNextSlot);
    void PassData(CDynCode* unit);
    void PassCode(int input, CDynCode* unit, BYTE* buffer, int* pPosition);
    // True for the members whose own code comes before their input's code pass: a power of
    // two, which reads its input as the walk placed it, and a delay, whose copies run after
    // the body (CEynCodeOrder).
    virtual bool CodeBeforeInput() const { return false; }
    // Input i's result slot. An unlinked input, or a producer without a slot, reads a row of
    // zeros that the member takes in the same slot pass.
    int InputSlot(int i, int* pNextSlot);

    // The slot pass of a member with one input: its own bytes once per stamp, then input 0's
    // slot pass and its slot.
    void SlotsOfOneInput(UINT stamp, int* pNextSlot, int bytes, int* pInputSlot);
    // The data pass of a member whose only row is its result: once per unit, the result row
    // zeroed and registered (initial 0, reset on note), then every input's data pass.
    void ResultRowData(CDynCode* unit);

    // The member's rows in the unit's group block.
    BYTE* Block(CDynCode* unit) const;
    // Writes value to the four lanes of the row at offset and registers it with the unit as
    // a lane variable with that initial value.
    void PutLaneRow(CDynCode* unit, int offset, float value, bool resetOnNote = true);
    void PutRow(CDynCode* unit, int offset, float value);

    // The exits' build for a unit (once per unit id): the data-start pass, the first time
    // and after every change of links the slot and code passes (LayOutGroup), then the group
    // block carved from the unit with its header, and the data pass. False when the exit
    // never had a routine or the unit has no room: the exit then answers {0, 0} for the
    // unit. The listing of the exit's first routine goes to *listing when given. Asked again
    // for the unit from its own data pass (an entry that the exit feeds), it answers the
    // pair: the block is carved before that pass.
    bool BuildExitForUnit(CDynCode* unit, CCodeBufferList& buffers, CEynExitRecord& record, CString* listing);

private:
    friend class CEynSpeedGraph;
    friend class CEynCodeOrder;
    // The rule of the member's class taken step by step: the stamp guard, then the inputs
    // asked with the same stamp.
    short WalkSpeed(UINT stamp);

    // The slot and code passes over the group as it now stands. A routine that comes out as
    // the one written last is kept; another is written behind it. When it cannot be written,
    // an exit that had no routine yet has none, and one that had gets the zeroed row.
    void LayOutGroup(CDynCode* unit, CCodeBufferList& buffers, CEynExitRecord& record, CString* listing);
    // What the member took in the group's last layout goes: its slots and compile flags.
    void ClearLayout();
    // The group on the exit's input as its passes reach it, into record.m_shapeNow: each
    // member once, where a walk from the exit first reaches it, with its serial and, for each
    // input its speed rule asks, the serial of the member the input reads (0 for none).
    // False when a producer cannot be told.
    bool ReadShape(CEynExitRecord& record);
    // True when the group is the one the last layout found; else the group as it now
    // stands becomes the record's shape.
    bool SameShape(CEynExitRecord& record);
    static DWORD NextSerial();

    void UseLayoutOf(const CEynBuildThread* build);
    void SaveLayout(CEynMemberLayout& layout);
    void LoadLayout(const CEynMemberLayout& layout);

    // The exit whose layout the fields hold, and the layouts of the other exits that reached
    // the member.
    struct CExitLayout {
        std::weak_ptr<CEynExitClaim> exit;
        CEynMemberLayout layout;
    };
    std::weak_ptr<CEynExitClaim> m_loadedExit;
    const CEynExitClaim* m_pLoadedExit = nullptr;  // its address, compared only while it lives
    std::vector<CExitLayout> m_otherLayouts;
    // The member's place in the speed graph of a build (the graph's id and the node).
    DWORD m_speedGraph = 0;
    int m_speedNode = -1;
    int m_codeIndex = -1;                   // the member's entry in the code order of a layout
    DWORD m_speedsBuild = 0;                // the build whose answers m_inputSpeeds holds
    short m_inputSpeeds[2] = {0, 0};        // of inputs 0 and 1; -2 for not asked yet
    DWORD m_shapeMark = 0;                  // the last ReadShape that reached the member
    UINT m_layoutStamp = 0xFFFFFFFFu;       // stamp of the slot pass that began the last layout
    int m_zeroRow = kDynNoSlot;             // the zero row read for an unlinked input
};

// The exit whose build runs on this thread, for the time of a build (builds nest when a
// group's entry pulls another group's exit; the outer build's speed graph is then made
// again, since the nested one took its place in the members that both groups hold).
class CEynBuildScope {
public:
    explicit CEynBuildScope(const CInstEynBase* exit);
    ~CEynBuildScope();
    CEynBuildScope(const CEynBuildScope&) = delete;
    CEynBuildScope& operator=(const CEynBuildScope&) = delete;
    // The build of this thread; null outside a build.
    static CEynBuildThread* Innermost();

private:
    CEynBuildThread m_build;
};
