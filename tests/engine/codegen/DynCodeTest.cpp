/*
 * Checks the life of a code unit: its values at creation, the state of its four lanes, the space
 * it hands out from its data area, and what happens on release. NewUnit serves the tests that let
 * a smart pointer delete the unit, while the tests of release make it with plain new, call Release
 * or ReleaseIfIdle and do not touch it afterwards. ReleaseProbe and CountingStage are the
 * observers: one logs the calls a release makes to it, the other counts destructions. The array
 * delete operators replaced here act on the whole program and count the addresses given to Watch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/Inst.h"
#include "engine/codegen/BlockMemory.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"
#include "tests/support/MessageRecorder.h"

// Array deletions of watched addresses are counted, so that a test can tell that a lane
// buffer is freed exactly once. Allocation stays the library's (operator new[] is malloc).
namespace {
constexpr int kWatchSlots = 8;
// Static storage starts as null and zero before any constructor runs, so array deletions during
// start-up match no slot.
void* g_watched[kWatchSlots];
int g_freed[kWatchSlots];

// Starts a slot's count again from 0. Passing null empties the slot, which a test must do when it
// ends: the allocator may hand the same address to a later, unrelated array.
void Watch(int slot, void* block)
{
    g_watched[slot] = block;
    g_freed[slot] = 0;
}
}  // namespace

// The match is by exact address, so a lane buffer counts only if it is deleted through the pointer
// AllocateRows returned, not through an aligned address inside it. The null test keeps a deletion
// of null from counting in the empty slots.
void operator delete[](void* block) noexcept
{
    for (int i = 0; i < kWatchSlots; ++i)
        if (block && g_watched[i] == block)
            ++g_freed[i];
    std::free(block);
}

// Forwards to the unsized form, so a deletion is counted once whichever form the compiler picks.
void operator delete[](void* block, std::size_t) noexcept
{
    ::operator delete[](block);
}

namespace {

std::unique_ptr<CDynCode> NewUnit()
{
    return std::unique_ptr<CDynCode>(new CDynCode(DynCodeIdCounter++));
}

// A component that records the releases it is told of, and can act on them the way real
// components do: leave, destroy a neighbour, or release the unit again.
class ReleaseProbe : public CInst {
public:
    ReleaseProbe(std::vector<std::string>* log, const char* name)
        : CInst(nullptr, nullptr, nullptr, 0, 0, 0, 0), m_log(log), m_tag(name) {}
    // A probe that still belongs to a unit takes itself off the unit's list. After ReleaseDynCode
    // the pointer is null, so a probe that outlives its unit does not reach into it.
    ~ReleaseProbe() override
    {
        if (m_pUnit)
            m_pUnit->RemoveModule(this);
    }
    void Join(CDynCode* unit)
    {
        m_pUnit = unit;
        unit->AddModule(this);
    }
    void ReleaseDynCode(CDynCode* unit) override
    {
        // Read before the pointer is cleared below: a second call for the same unit finds null and
        // logs the name with a question mark.
        bool held = unit == m_pUnit;
        m_log->push_back(m_tag + (held ? "" : "?"));
        m_pUnit = nullptr;
        // Held by this thread: another cannot take it, this one can take it again.
        std::thread other([this] {
            m_bOtherThreadGotMutex = EngineMutex.Lock(0);
            if (m_bOtherThreadGotMutex)
                EngineMutex.Unlock();
        });
        // The join comes while the caller still holds the mutex, so a Lock that waited would hang
        // both threads. It also makes the plain bool written by the other thread visible here.
        other.join();
        m_bTookMutexAgain = EngineMutex.Lock(0);
        if (m_bTookMutexAgain)
            EngineMutex.Unlock();
        // The neighbour still has its unit set, so its destructor calls RemoveModule while the
        // unit is in the middle of telling its list.
        if (m_pDestroyOnRelease) {
            delete m_pDestroyOnRelease;
            m_pDestroyOnRelease = nullptr;
        }
        if (m_bReleaseAgain)
            unit->Release();
    }

    // Borrowed: the log must outlive the probe, so the tests declare it first.
    std::vector<std::string>* m_log;
    std::string m_tag;
    CDynCode* m_pUnit = nullptr;
    ReleaseProbe* m_pDestroyOnRelease = nullptr;
    bool m_bReleaseAgain = false;
    // This flag and the next start at the opposite of what a correct release gives, so a probe
    // that is never told fails the checks.
    bool m_bOtherThreadGotMutex = true;
    bool m_bTookMutexAgain = false;
};

// The counter belongs to the test; the record itself is handed to a unit, and the count shows when
// the unit destroys it.
class CountingStage : public CStageRecord {
public:
    explicit CountingStage(int* deaths) : m_deaths(deaths) {}
    ~CountingStage() override { ++*m_deaths; }
    int* m_deaths;
};

float Nan() { return std::numeric_limits<float>::quiet_NaN(); }

}  // namespace

TEST(DynCode, NewUnitHasTheValuesOfCreation)
{
    // Must be read before the first unit is made, because the postfix increment in NewUnit hands
    // out the old value: a counter at 7 gives ids 7 and 8 and is left at 9.
    DWORD id = DynCodeIdCounter.load();
    std::unique_ptr<CDynCode> unit = NewUnit();
    std::unique_ptr<CDynCode> next = NewUnit();
    EXPECT_EQ(unit->m_id, id);
    EXPECT_EQ(next->m_id, id + 1);
    EXPECT_EQ(DynCodeIdCounter.load(), id + 2);

    // The fill level of a new unit is 16, not 0, which is why the size tests below subtract 16
    // from their limits.
    EXPECT_EQ(unit->codeSize, 16);
    EXPECT_EQ(unit->m_bNotAdopted, 1);
    EXPECT_EQ(unit->m_graphFreq, 420.0f);
    EXPECT_EQ(unit->m_valueNote, -1);
    EXPECT_EQ(unit->m_valueVel, -1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(unit->m_pData) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(unit->m_pLaneMask) % 16, 0u);
    for (int i = 0; i < kUnitDataBytes; ++i)
        ASSERT_EQ(unit->m_pData[i], 0) << "byte " << i;
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(unit->m_notes[lane], 0xFFFF);
        EXPECT_EQ(unit->m_active[lane], 0);
        EXPECT_EQ(unit->m_gates[lane], 0);
        EXPECT_EQ(unit->m_pLaneMask[lane], 0xFFFFFFFFu);
    }
    // The lane mask lies outside the data area.
    BYTE* mask = reinterpret_cast<BYTE*>(unit->m_pLaneMask);
    // The mask is four 32-bit words, 16 bytes, so it is clear of the data area if it ends at or
    // before its start or begins at or after its end.
    EXPECT_TRUE(mask + 16 <= unit->m_pData || mask >= unit->m_pData + kUnitDataBytes);
}

TEST(DynCode, FindsVoicesByNoteAndFreeLanes)
{
    std::unique_ptr<CDynCode> unit = NewUnit();
    EXPECT_EQ(unit->FindVoiceByNote(60), -1);
    EXPECT_EQ(unit->FindFreeVoice(), 0);
    // Both searches take the lowest matching lane, one by note alone and the other by the active
    // byte alone. In the first row note 60 sits in lanes 0 and 2 and gives 0; in the last, lanes 2
    // and 3 are free and give 2.
    const struct {
        WORD notes[4];
        BYTE active[4];
        WORD note;
        short byNote;
        short free;
    } rows[] = {
        {{60, 62, 60, 0xFFFF}, {1, 1, 1, 0}, 60, 0, 3},
        {{0xFFFF, 62, 62, 64}, {0, 1, 1, 1}, 62, 1, 0},
        {{61, 62, 63, 64}, {1, 1, 1, 1}, 65, -1, -1},
        {{61, 62, 63, 64}, {1, 1, 0, 0}, 64, 3, 2},  // a releasing lane is found by its note
    };
    for (const auto& row : rows) {
        std::memcpy(unit->m_notes, row.notes, sizeof(row.notes));
        std::memcpy(unit->m_active, row.active, sizeof(row.active));
        EXPECT_EQ(unit->FindVoiceByNote(row.note), row.byNote);
        EXPECT_EQ(unit->FindFreeVoice(), row.free);
    }
}

TEST(DynCode, LaneStatesFollowNotesAndStages)
{
    std::unique_ptr<CDynCode> unit = NewUnit();
    alignas(16) float stageRow[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    DWORD stateWord = 0;
    DWORD trigger = 0;
    CStageRecord* stage = new CStageRecord;
    stage->m_pStageRow = stageRow;
    stage->m_pState = &stateWord;
    // The unit takes over the stage record, but the row and the state word it points to remain the
    // test's locals.
    unit->AddStage(stage);
    unit->AddTrigger(&trigger);

    unit->m_notes[1] = 64;
    // A new unit has its mask words set already, so this one is cleared to make the write by
    // NoteOn visible.
    unit->m_pLaneMask[1] = 0;
    unit->NoteOn(1);
    EXPECT_EQ(unit->m_active[1], 1);
    EXPECT_EQ(unit->m_gates[1], 1);
    EXPECT_EQ(unit->m_pLaneMask[1], 0xFFFFFFFFu);
    EXPECT_EQ(stageRow[1], 1.5f);
    EXPECT_EQ(stageRow[0], 0.5f);
    EXPECT_EQ(stateWord, 0u);
    EXPECT_EQ(trigger, 1u);

    stageRow[1] = 9.0f;  // a held key never ends, whatever the stage
    unit->CheckVoiceEnd(1);
    EXPECT_EQ(unit->m_active[1], 1);

    unit->NoteOff(1);
    EXPECT_EQ(unit->m_gates[1], 0);
    EXPECT_EQ(unit->m_active[1], 1);
    // The release stage 4.5 is below the end mark of 5, so the check that follows must leave the
    // lane active although its key is up.
    EXPECT_EQ(stageRow[1], 4.5f);
    EXPECT_EQ(stateWord, 4u);
    unit->CheckVoiceEnd(1);
    EXPECT_EQ(unit->m_active[1], 1);

    stageRow[1] = 5.0f;
    unit->CheckVoiceEnd(1);
    EXPECT_EQ(unit->m_active[1], 0);
    EXPECT_EQ(unit->m_notes[1], 0xFFFF);
    EXPECT_EQ(unit->m_pLaneMask[1], 0u);
    EXPECT_EQ(unit->m_pLaneMask[0], 0xFFFFFFFFu);

    // A lane whose envelope had not started still gets the release stage.
    unit->NoteOff(2);
    EXPECT_EQ(stageRow[2], 4.5f);
}

TEST(DynCode, CheckVoiceEndReadsEveryStageRow)
{
    // A lane ends when its key is up and no stage is below 5. Phrased that way round, NaN counts
    // as finished, since NaN < 5 is false; a test for stage >= 5 would leave such a lane sounding
    // for ever. One unfinished stage is enough to keep the lane, as in the row 7.0 and 0.5.
    const struct {
        float first;
        float second;
        bool held;
        bool ends;
    } rows[] = {
        {5.0f, 5.0f, false, true},
        {4.9999f, 5.0f, false, false},
        {5.0f, 4.9999f, false, false},
        {Nan(), 6.0f, false, true},
        {Nan(), Nan(), false, true},
        {7.0f, 0.5f, false, false},
        {5.0f, 5.0f, true, false},
        {Nan(), 100.0f, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " " << row.second << " held " << row.held);
        std::unique_ptr<CDynCode> unit = NewUnit();
        alignas(16) float a[4] = {0, 0, 0, 0};
        alignas(16) float b[4] = {0, 0, 0, 0};
        for (float* rowPtr : {a, b}) {
            CStageRecord* stage = new CStageRecord;
            stage->m_pStageRow = rowPtr;
            unit->AddStage(stage);
        }
        unit->m_notes[3] = 70;
        unit->NoteOn(3);
        if (!row.held)
            unit->NoteOff(3);
        // The values go in only now because NoteOn and NoteOff write 1.5 and 4.5 into the stage
        // rows and would overwrite them.
        a[3] = row.first;
        b[3] = row.second;
        unit->CheckVoiceEnd(3);
        EXPECT_EQ(unit->m_active[3] == 0, row.ends);
        EXPECT_EQ(unit->m_notes[3] == 0xFFFF, row.ends);
    }
}

// With no stage row to hold it back, the lane depends on its gate alone: the first check finds the
// key down, the second finds it up.
TEST(DynCode, WithoutStagesALaneEndsOnceItsKeyIsUp)
{
    std::unique_ptr<CDynCode> unit = NewUnit();
    unit->NoteOn(0);
    unit->CheckVoiceEnd(0);
    EXPECT_EQ(unit->m_active[0], 1);
    unit->NoteOff(0);
    unit->CheckVoiceEnd(0);
    EXPECT_EQ(unit->m_active[0], 0);
}

TEST(DynCode, ResetsVariablesAndBuffersOfOneLane)
{
    std::unique_ptr<CDynCode> unit = NewUnit();
    alignas(16) DWORD flagged[4] = {9, 9, 9, 9};
    alignas(16) DWORD unflagged[4] = {9, 9, 9, 9};
    // The last argument is the flag: a variable with 1 is reset by both ResetFlaggedVariables and
    // ResetVoice, one with 0 by ResetVoice alone.
    unit->AddLaneVariable(flagged, 5, 1);
    unit->AddLaneVariable(unflagged, 7, 0);
    const int rows = 3;
    void* buffer = CLaneBuffer::AllocateRows(rows);
    // The rows start at the first 16-byte boundary in the allocation: an address ending in 0x08
    // moves up to 0x10, one ending in 0x10 stays. The unit is still given the unrounded pointer.
    DWORD* bufferRows = reinterpret_cast<DWORD*>((reinterpret_cast<uintptr_t>(buffer) + 15) & ~uintptr_t(15));
    for (int i = 0; i < rows * 4; ++i)
        bufferRows[i] = 0xAA;
    unit->AddLaneBuffer(buffer, rows);

    unit->ResetFlaggedVariables(1);
    EXPECT_EQ((std::vector<DWORD>(flagged, flagged + 4)), (std::vector<DWORD>{9, 5, 9, 9}));
    EXPECT_EQ((std::vector<DWORD>(unflagged, unflagged + 4)), (std::vector<DWORD>{9, 9, 9, 9}));
    EXPECT_EQ(bufferRows[1], 0xAAu);

    // Lane 1 keeps the 5 from the flagged reset, while lane 2 changes in both variables and in
    // each buffer row, that is in words 2, 6 and 10.
    unit->ResetVoice(2);
    EXPECT_EQ((std::vector<DWORD>(flagged, flagged + 4)), (std::vector<DWORD>{9, 5, 5, 9}));
    EXPECT_EQ((std::vector<DWORD>(unflagged, unflagged + 4)), (std::vector<DWORD>{9, 9, 7, 9}));
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ((std::vector<DWORD>(bufferRows + 4 * r, bufferRows + 4 * r + 4)), (std::vector<DWORD>{0xAA, 0xAA, 0, 0xAA}));

    // The variable is identified by its row pointer. The new initial value 3 replaces the 7 and is
    // what the next reset of a lane writes.
    unit->SetLaneVariableInitial(unflagged, 3);
    unit->ResetVoice(0);
    EXPECT_EQ(unflagged[0], 3u);
    EXPECT_EQ(flagged[0], 5u);
}

TEST(DynCode, WritesFrequencyAndVelocityIntoEveryRow)
{
    std::unique_ptr<CDynCode> unit = NewUnit();
    alignas(16) float freqA[4] = {};
    alignas(16) float freqB[4] = {};
    alignas(16) float vel[4] = {};
    for (float* row : {freqA, freqB}) {
        CLaneFreqInput* input = new CLaneFreqInput;
        input->m_pRow = row;
        unit->AddFreqInput(input);
    }
    unit->AddFreqInput(new CLaneFreqInput);  // a row not set yet is skipped
    CLaneVelInput* velInput = new CLaneVelInput;
    velInput->m_pRow = vel;
    unit->AddVelInput(velInput);

    // A lane's value goes to that lane of each row registered for the same kind of input;
    // frequency and velocity rows do not mix.
    unit->SetLaneFreq(2, 0.25f);
    unit->SetLaneVel(3, 0.5f);
    EXPECT_EQ(freqA[2], 0.25f);
    EXPECT_EQ(freqB[2], 0.25f);
    EXPECT_EQ(freqA[3], 0.0f);
    EXPECT_EQ(vel[3], 0.5f);
    EXPECT_EQ(vel[2], 0.0f);
}

TEST(DynCode, AddToSizeWarnsAbove18000)
{
    // The unit starts at 16, so the first row reaches exactly 18000 and stays silent, and one byte
    // more gives the message. The warning refuses nothing: the size grows by the full amount in
    // each row.
    const struct {
        int first;
        int second;
        int messages;
    } rows[] = {
        {18000 - 16, 0, 0},
        {18000 - 16 + 1, 0, 1},
        {18000 - 16, 16, 1},
        {18000 - 16 + 1, 16, 2},  // every reservation above the mark warns again
    };
    for (const auto& row : rows) {
        std::unique_ptr<CDynCode> unit = NewUnit();
        MessageRecorder rec;
        unit->AddToSize(row.first);
        // A second amount of 0 means no second call, since a call made above the mark could add a
        // message.
        if (row.second)
            unit->AddToSize(row.second);
        EXPECT_EQ(unit->codeSize, 16 + row.first + row.second);
        EXPECT_EQ(int(rec.Texts().size()), row.messages);
        if (row.messages)
            EXPECT_TRUE(rec.Saw("CDynCode::AddToSize> codeSize>18000"));
    }
}

TEST(DynCode, CarveBlockRefusesToPassTheDataArea)
{
    // A block may end exactly at the end of the area but not one byte later. A full unit still
    // grants 0 bytes, and a negative size is refused because it would move the fill level back
    // over space already handed out.
    const struct {
        int fill;
        int bytes;
        bool fits;
    } rows[] = {
        {16, 64, true},
        {16, kUnitDataBytes - 16, true},
        {16, kUnitDataBytes - 15, false},
        {kUnitDataBytes - 16, 16, true},
        {kUnitDataBytes - 16, 32, false},
        {kUnitDataBytes, 0, true},
        {kUnitDataBytes, 16, false},
        {16, -16, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fill << " + " << row.bytes);
        std::unique_ptr<CDynCode> unit = NewUnit();
        // Set directly, so that reaching a nearly full area brings no size warnings of its own.
        unit->codeSize = row.fill;
        MessageRecorder rec;
        BYTE* block = unit->CarveBlock(row.bytes);
        if (row.fits) {
            EXPECT_EQ(block, unit->m_pData + row.fill);
            EXPECT_EQ(unit->codeSize, row.fill + row.bytes);
            // Rules out this one text only, so another message would not fail a block that fits; a
            // refusal must give exactly this message.
            EXPECT_FALSE(rec.Saw("CDynCode::CarveBlock> block passes the end of the data area"));
        } else {
            EXPECT_EQ(block, nullptr);
            EXPECT_EQ(unit->codeSize, row.fill);
            EXPECT_EQ(rec.Texts(), std::vector<std::string>{"CDynCode::CarveBlock> block passes the end of the data area"});
        }
        EXPECT_EQ(unit->DataRoom(), kUnitDataBytes - unit->codeSize);
    }
}

TEST(DynCode, ReleaseTellsComponentsInOrderUnderTheMutex)
{
    std::vector<std::string> log;
    ReleaseProbe a(&log, "a"), b(&log, "b"), c(&log, "c");
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    a.Join(unit);
    b.Join(unit);
    c.Join(unit);
    // Being listed as an envelope too does not get b a second call: the log below holds it once.
    unit->AddEnvelope(&b);
    int deaths = 0;
    unit->AddStage(new CountingStage(&deaths));
    unit->AddToRecordList(new CountingStage(&deaths));

    unit->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(a.m_bOtherThreadGotMutex);
    EXPECT_TRUE(a.m_bTookMutexAgain);
    // One death from the stage list and one from the record list, so the release destroys what
    // both hold.
    EXPECT_EQ(deaths, 2);
}

TEST(DynCode, ReleaseIfIdleWaitsForTheLastLane)
{
    std::vector<std::string> log;
    ReleaseProbe probe(&log, "p");
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    probe.Join(unit);
    unit->NoteOn(0);
    unit->NoteOn(3);
    unit->ReleaseIfIdle();
    EXPECT_TRUE(log.empty());
    // Lane 0 ends first and lane 3 still sounds, so the unit stays. NoteOff alone does not free a
    // lane; CheckVoiceEnd has to clear its active byte.
    unit->NoteOff(0);
    unit->CheckVoiceEnd(0);
    unit->ReleaseIfIdle();
    EXPECT_TRUE(log.empty());
    unit->NoteOff(3);
    unit->CheckVoiceEnd(3);
    unit->ReleaseIfIdle();
    EXPECT_EQ(log, std::vector<std::string>{"p"});
}

TEST(DynCode, DestroyedComponentIsNeverTold)
{
    std::vector<std::string> log;
    ReleaseProbe a(&log, "a");
    ReleaseProbe* gone = new ReleaseProbe(&log, "gone");
    ReleaseProbe* destroyedByA = new ReleaseProbe(&log, "destroyed by a");
    ReleaseProbe c(&log, "c");
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    a.Join(unit);
    gone->Join(unit);
    destroyedByA->Join(unit);
    c.Join(unit);
    unit->AddModule(&c);  // registered twice: told twice
    // Its destructor removes it from the list before the release begins, whereas the other probe
    // leaves the list during the release.
    delete gone;
    a.m_pDestroyOnRelease = destroyedByA;
    unit->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c?"}));
}

TEST(DynCode, ReleaseFromAReleaseHappensOnce)
{
    std::vector<std::string> log;
    ReleaseProbe a(&log, "a"), b(&log, "b");
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    a.Join(unit);
    b.Join(unit);
    // The nested call comes from the first component, while b has not been told and the stage is
    // still alive; neither may be handled twice.
    a.m_bReleaseAgain = true;
    int deaths = 0;
    unit->AddStage(new CountingStage(&deaths));
    unit->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(deaths, 1);
}

TEST(DynCode, ReleaseFreesEachLaneBufferOnce)
{
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    // 65540 does not fit in 16 bits: cut down it would be 4, the row count of the second buffer.
    void* first = CLaneBuffer::AllocateRows(65540);
    void* second = CLaneBuffer::AllocateRows(4);
    Watch(0, first);
    Watch(1, second);
    unit->AddLaneBuffer(first, 65540);
    unit->AddLaneBuffer(second, 4);
    unit->ResetVoice(1);
    unit->Release();
    EXPECT_EQ(g_freed[0], 1);
    EXPECT_EQ(g_freed[1], 1);
    Watch(0, nullptr);
    Watch(1, nullptr);
}

TEST(DynCode, KeptBlockMemoryGoesWithTheLastOfItsOwnerAndTheUnitsThatReadIt)
{
    const struct {
        const char* name;
        bool ownerFirst;
    } orders[] = {{"the owner goes first", true}, {"the units go first", false}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        // Other tests may leave blocks alive, so the counts are taken relative to this start
        // value.
        const int live = LiveBlockMemoryCount;
        auto owner = std::make_unique<CBlockMemoryOf<float>>(1000);
        EXPECT_EQ(live + 1, int(LiveBlockMemoryCount));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(owner->get()) % 16);
        EXPECT_EQ(1000u, owner->size());
        for (size_t i = 0; i < owner->size(); ++i)
            ASSERT_EQ(0.0f, owner->get()[i]) << i;
        CDynCode* first = new CDynCode(DynCodeIdCounter++);
        CDynCode* second = new CDynCode(DynCodeIdCounter++);
        owner->KeepFor(first);
        owner->KeepFor(first);  // both outputs of a component built in one unit
        owner->KeepFor(second);
        if (order.ownerFirst)
            owner.reset();
        first->Release();
        // With the owner gone only the second unit holds the block; in the other order the owner
        // holds it as well. Both give one live block, as blocks are counted and not holders.
        EXPECT_EQ(live + 1, int(LiveBlockMemoryCount)) << "one holder is left";
        second->Release();
        EXPECT_EQ(live + (order.ownerFirst ? 0 : 1), int(LiveBlockMemoryCount));
        // Does nothing when the owner went first; in the other order this is the step that frees
        // the block.
        owner.reset();
        EXPECT_EQ(live, int(LiveBlockMemoryCount));
    }
}
