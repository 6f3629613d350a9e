/*
 * Carries a group build from an exit up through its members' inputs: data start, slots, code, end
 * code, then data. The layout requests first switch a member's fields to those of the exit being
 * built, then run a virtual pass. Stamps, flags and unit ids keep a pass from running twice in a
 * member reached along several paths. The exit side writes a routine only when the group has
 * changed, but carves and fills a data block for each unit. The thread's innermost build scope
 * joins both sides: it names the exit and holds the speed graph and the code order.
 */
#include "components/InstEynBase.h"

#include <cstring>
#include "components/EynSpeedGraph.h"
#include "components/StreamRoutines.h"
#include "engine/InstConnector.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "platform/ThreadSlot.h"

namespace {
// Read at every request of a build.
const CThreadPointer<CEynBuildThread>& BuildOfThread()
{
    // Constructed at the first request, so it does not depend on the order in which static objects
    // are made.
    static const CThreadPointer<CEynBuildThread> build;
    return build;
}
std::atomic<bool> SpeedWalksInFull{false};
std::atomic<CInstEynBase::SpeedAnswerHook> SpeedHook{nullptr};

DWORD Bits(float value)
{
    DWORD bits;
    // Copied, because reading a float through a DWORD pointer would break the aliasing rules. 1.0f
    // gives 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}

CEynBuildScope::CEynBuildScope(const CInstEynBase* exit)
{
    static std::atomic<DWORD> builds{0};
    m_build.id = ++builds;
    // No build gets the id 0, even when the counter wraps past 0xFFFFFFFF.
    while (m_build.id == 0)
        m_build.id = ++builds;
    m_build.exit = exit;
    // Read before Set below: afterwards Innermost() would give this build itself, and the
    // enclosing one would be lost.
    m_build.pOuter = Innermost();
    BuildOfThread().Set(&m_build);
}

// A nested build may have taken members over: the outer build's speeds are made again.
CEynBuildScope::~CEynBuildScope()
{
    if (CEynBuildThread* outer = m_build.pOuter) {
        outer->graph.reset();
        outer->graphMade = false;
    }
    BuildOfThread().Set(m_build.pOuter);
}

CEynBuildThread* CEynBuildScope::Innermost() { return BuildOfThread().Get(); }

void CInstEynBase::MakeClaim()
{
    // Members refer to the claim weakly, so its expiry tells them that the exit is gone. It holds
    // the address of the link counter, not a value, so that each build reads the current count.
    m_pClaim = std::make_shared<CEynExitClaim>();
    m_pClaim->m_pLinkChanges = &LinkChangeCount(this);
}

// Null says that the class has no extra word at this index; SaveLayout and LoadLayout then skip
// it.
int* CInstEynBase::LayoutWord(int) { return nullptr; }

void CInstEynBase::UseLayoutOfBuild() { UseLayoutOf(CEynBuildScope::Innermost()); }

// A member shared by several exits has one set of layout fields, and the layouts of the other
// exits wait in m_otherLayouts. With exits A and B: A's first build takes the fields as they
// stand, B's first build puts A's aside and starts from a default layout, and A's next build puts
// B's aside and takes its own back.
void CInstEynBase::UseLayoutOf(const CEynBuildThread* build)
{
    const CInstEynBase* exit = build ? build->exit : nullptr;
    if (IsExit() || !exit || !exit->m_pClaim)
        return;
    const CEynExitClaim* claim = exit->m_pClaim.get();
    // The pointer comparison alone is not enough: a new claim may be allocated at the address of
    // one that is gone.
    if (m_pLoadedExit == claim && !m_loadedExit.expired())
        return;
    // The fields go back to the layout of the exit that left them, unless it is gone.
    const bool first = !m_pLoadedExit;
    if (std::shared_ptr<CEynExitClaim> loaded = m_loadedExit.lock()) {
        m_otherLayouts.push_back(CExitLayout{m_loadedExit, CEynMemberLayout()});
        SaveLayout(m_otherLayouts.back().layout);
    }
    CEynMemberLayout layout;
    bool found = false;
    for (size_t i = 0; i < m_otherLayouts.size();) {
        const std::shared_ptr<CEynExitClaim> other = m_otherLayouts[i].exit.lock();
        if (other && other == exit->m_pClaim) {
            layout = m_otherLayouts[i].layout;
            found = true;
        }
        // The layout found leaves the list because the fields now hold it, and layouts of exits
        // that are gone are dropped on the way. After an erase the next entry stands at i, so i
        // stays.
        if (!other || other == exit->m_pClaim)
            m_otherLayouts.erase(m_otherLayouts.begin() + long(i));
        else
            ++i;
    }
    // The first exit takes the fields as they stand; another starts from none.
    if (found || !first)
        LoadLayout(layout);
    m_loadedExit = exit->m_pClaim;
    m_pLoadedExit = claim;
}

// A field that depends on the exit must be copied both here and in LoadLayout; otherwise one
// exit's value would stay in place during another exit's build.
void CInstEynBase::SaveLayout(CEynMemberLayout& layout)
{
    layout.dataStartStamp = m_dataStartStamp;
    layout.dataStart = m_dataStart;
    layout.slotStamp = m_slotStamp;
    layout.initialisedUnitId = m_initialisedUnitId;
    layout.resultSlot = m_resultSlot;
    layout.compiled = m_bCompiled;
    layout.endEmitted = m_bEndEmitted;
    layout.end2Emitted = m_bEnd2Emitted;
    layout.layoutStamp = m_layoutStamp;
    layout.zeroRow = m_zeroRow;
    for (int k = 0; k < 2; ++k)
        if (int* word = LayoutWord(k))
            layout.words[k] = *word;
}

void CInstEynBase::LoadLayout(const CEynMemberLayout& layout)
{
    m_dataStartStamp = layout.dataStartStamp;
    m_dataStart = layout.dataStart;
    m_slotStamp = layout.slotStamp;
    m_initialisedUnitId = layout.initialisedUnitId;
    m_resultSlot = layout.resultSlot;
    m_bCompiled = layout.compiled;
    m_bEndEmitted = layout.endEmitted;
    m_bEnd2Emitted = layout.end2Emitted;
    m_layoutStamp = layout.layoutStamp;
    m_zeroRow = layout.zeroRow;
    for (int k = 0; k < 2; ++k)
        if (int* word = LayoutWord(k))
            *word = layout.words[k];
}

// ---- The requests, each in the layout of the exit being built ----

void CInstEynBase::BuildCodeRight(CDynCode* unit, int)
{
    // One forward per unit ends a loop or a diamond downstream.
    if (!unit || unit->m_id == m_forwardedUnitId)
        return;
    m_forwardedUnitId = unit->m_id;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

// Within a build, a speed that a pass asks for (with a fresh stamp) is the answer of the
// group's speed graph, which gives what the walk of the rules gives from this member, at a
// cost that does not grow with the member's upstream. Requests of a walk under way, those
// outside a build and those of members the graph does not hold walk the rules in full.
short CInstEynBase::GetSpeedLeft(UINT stamp, int)
{
    CEynBuildThread* build = CEynBuildScope::Innermost();
    if (!build)
        return WalkSpeed(stamp);
    const bool asked = stamp != build->walkStamp;
    const CEynSpeedGraph* graph = asked && !SpeedWalksInFull ? CEynSpeedGraph::OfBuild(*build) : nullptr;
    const int node = graph ? graph->NodeOf(this) : -1;
    short speed;
    if (node >= 0) {
        speed = graph->Speed(node);
    } else {
        // While the walk runs, requests that carry its stamp count as part of it and reach neither
        // the graph nor the hook. The earlier stamp is put back because a walk can start within
        // another.
        const UINT outer = build->walkStamp;
        build->walkStamp = stamp;
        speed = WalkSpeed(stamp);
        build->walkStamp = outer;
    }
    if (asked)
        if (SpeedAnswerHook hook = SpeedHook)
            hook(this, speed);
    return speed;
}

short CInstEynBase::WalkSpeed(UINT stamp)
{
    const CEynSpeedRule rule = SpeedRule();
    if (rule.kind == EynSpeedKind::None)
        return -1;
    if (rule.kind == EynSpeedKind::PerSample)
        return 2;
    // A loop or a diamond ends here.
    if (stamp == m_speedStamp)
        return 2;
    // Set before the inputs are walked, so that a loop back to this member finds it. A second
    // question with the same stamp gets 2 even if the first answer was -1, which is why each new
    // question needs a fresh stamp.
    m_speedStamp = stamp;
    CEynSpeedFold fold;
    for (int i = 0; i < rule.inputs; ++i) {
        CInstInput* in = GetInput(i);
        fold.Add(in ? in->GetSpeedLeft(stamp) : short(-1));
    }
    return fold.Result();
}

void CInstEynBase::SetSpeedWalksInFull(bool inFull) { SpeedWalksInFull = inFull; }
void CInstEynBase::SetSpeedAnswerHook(SpeedAnswerHook hook) { SpeedHook = hook; }

void CInstEynBase::SetDynDataStartLeft(UINT stamp, int dataStart, int)
{
    UseLayoutOfBuild();
    DataStartPass(stamp, dataStart);
}

void CInstEynBase::PrepareEbpsLeft(UINT stamp, int* pNextSlot, int)
{
    if (!pNextSlot)
        return;
    UseLayoutOfBuild();
    // A slot pass of a new stamp begins a layout: a member that now takes no part has no
    // slot, and one that takes part compiles into the new routine.
    if (stamp != m_layoutStamp) {
        m_layoutStamp = stamp;
        ClearLayout();
    }
    SlotPass(stamp, pNextSlot);
}

// A member that took no slot emits nothing and writes no data: its offsets would be -1.

void CInstEynBase::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int)
{
    UseLayoutOfBuild();
    if (!buffer || !pPosition || m_resultSlot < 0)
        return;
    CEynBuildThread* build = CEynBuildScope::Innermost();
    CEynCodeOrder* order = build ? build->codeOrder : nullptr;
    if (!order) {
        CodePass(unit, buffer, pPosition);
        return;
    }
    // Taken and cleared before CodePass goes on to the inputs: the reader belongs to this one
    // request, and is null when the exit asks directly.
    CInstEynBase* reader = build->reader;
    build->reader = nullptr;
    // m_bCompiled still has its value from before this request, since TakeCompile sets it only
    // within CodePass.
    if (!order->Reach(this, m_bCompiled, reader, *pPosition))
        return;
    CodePass(unit, buffer, pPosition);
    order->Leave(*pPosition);
}

void CInstEynBase::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int)
{
    UseLayoutOfBuild();
    if (buffer && pPosition && m_resultSlot >= 0)
        EndPass(unit, buffer, pPosition);
}

void CInstEynBase::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int)
{
    UseLayoutOfBuild();
    if (buffer && pPosition && m_resultSlot >= 0)
        End2Pass(unit, buffer, pPosition);
}

int CInstEynBase::GetEbpOutLeft(int)
{
    UseLayoutOfBuild();
    // Negative while the member has no slot; InputSlot of the consumer then gives a zero row
    // instead.
    return m_resultSlot;
}

void CInstEynBase::InitDataLeft(CDynCode* unit, int)
{
    UseLayoutOfBuild();
    if (!unit || m_resultSlot < 0)
        return;
    // The zero row has no producer to fill it, so its owner clears it in each unit's block.
    if (m_zeroRow >= 0)
        std::memset(Block(unit) + m_zeroRow, 0, kRowBytes);
    DataPass(unit);
}

bool CInstEynBase::IsDynCompiledRight(int) { return m_bCompiled; }

void CInstEynBase::ReleaseResources()
{
    m_bCompiled = false;
    m_bEndEmitted = false;
    m_bEnd2Emitted = false;
    // The waiting layouts are reset too, or their flags would come back set when their exit is
    // built next. The slots stay as they are.
    for (CExitLayout& other : m_otherLayouts) {
        other.layout.compiled = false;
        other.layout.endEmitted = false;
        other.layout.end2Emitted = false;
    }
}

void CInstEynBase::ClearLayout()
{
    // The input slot words of derived classes are left alone: without a result slot, the code, end
    // and data requests return before a pass could use them.
    m_resultSlot = kDynNoSlot;
    m_zeroRow = kDynNoSlot;
    m_bCompiled = false;
    m_bEndEmitted = false;
    m_bEnd2Emitted = false;
}

// ---- Default pass steps ----

void CInstEynBase::DataStartPass(UINT stamp, int dataStart)
{
    if (stamp == m_dataStartStamp)
        return;
    m_dataStartStamp = stamp;
    m_dataStart = dataStart;
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->SetDynDataStartLeft(stamp, dataStart);
}

void CInstEynBase::SlotPass(UINT, int*) {}
void CInstEynBase::CodePass(CDynCode*, BYTE*, int*) {}

void CInstEynBase::EndPass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_bEndEmitted)
        return;
    // Set before the inputs are asked, so that a loop back to this member stops at the test above.
    m_bEndEmitted = true;
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->GetDynCodeEndLeft(unit, buffer, pPosition);
}

void CInstEynBase::End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (m_bEnd2Emitted)
        return;
    m_bEnd2Emitted = true;
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->GetDynCodeEnd2Left(unit, buffer, pPosition);
}

void CInstEynBase::DataPass(CDynCode*) {}

// ---- Helpers of the member classes ----

short CInstEynBase::InputSpeed(int i)
{
    // Differs from -1, which is a real answer and is kept like the others.
    constexpr short kUnasked = -2;
    CInstInput* in = GetInput(i);
    if (!in)
        return -1;
    const CEynBuildThread* build = CEynBuildScope::Innermost();
    if (!build || i >= 2)
        return in->GetSpeedLeft(TakePassStamp());
    // The answers are kept for one build, so that its slot, code, end and data passes all decide
    // alike on taking part, and each input is asked once. Another build id discards them.
    if (m_speedsBuild != build->id) {
        m_speedsBuild = build->id;
        m_inputSpeeds[0] = m_inputSpeeds[1] = kUnasked;
    }
    if (m_inputSpeeds[i] == kUnasked)
        m_inputSpeeds[i] = in->GetSpeedLeft(TakePassStamp());
    return m_inputSpeeds[i];
}

bool CInstEynBase::TakeSlots(UINT stamp, int* pNextSlot, int bytes)
{
    // A second path to the member within one slot pass finds the stamp and leaves the slot as it
    // is. With *pNextSlot at 64 and 256 bytes asked, the member gets 64 and the next one starts at
    // 320. The size must be whole rows, as rows are read with aligned moves.
    if (stamp == m_slotStamp)
        return false;
    m_slotStamp = stamp;
    m_resultSlot = *pNextSlot;
    *pNextSlot += bytes;
    return true;
}

bool CInstEynBase::TakeCompile()
{
    // True once until ClearLayout or ReleaseResources resets the flag; the caller emits its code
    // only then.
    if (m_bCompiled)
        return false;
    m_bCompiled = true;
    return true;
}

bool CInstEynBase::TakeUnit(const CDynCode* unit)
{
    // Keeps a member reached twice from registering its lane variables twice in one unit.
    if (unit->m_id == m_initialisedUnitId)
        return false;
    m_initialisedUnitId = unit->m_id;
    return true;
}

void CInstEynBase::PassSlots(UINT stamp, int* pNextSlot)
{
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->PrepareEbpsLeft(stamp, pNextSlot);
}

void CInstEynBase::PassData(CDynCode* unit)
{
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->InitDataLeft(unit);
}

void CInstEynBase::PassCode(int input, CDynCode* unit, BYTE* buffer, int* pPosition)
{
    CInstInput* in = GetInput(input);
    if (!in)
        return;
    CEynBuildThread* build = CEynBuildScope::Innermost();
    CEynCodeOrder* order = build ? build->codeOrder : nullptr;
    if (!order) {
        in->GetDynCodeLeft(unit, buffer, pPosition);
        return;
    }
    // The order learns the position before the input writes anything, so this member's code so far
    // can be told from the input's.
    order->Pause(*pPosition);
    build->reader = this;
    in->GetDynCodeLeft(unit, buffer, pPosition);
    // Cleared here as well, because an input whose member has no slot returns without taking the
    // reader, and a later request would get it wrongly.
    build->reader = nullptr;
}

int CInstEynBase::InputSlot(int i, int* pNextSlot)
{
    CInstInput* in = GetInput(i);
    const int slot = in ? in->GetEbpOutLeft() : kDynNoSlot;
    if (slot >= 0)
        return slot;
    // One zero row serves all inputs of the member that have no slot. It is reserved at the first
    // need, behind the slots given out so far, and counts towards the block size.
    if (m_zeroRow < 0) {
        m_zeroRow = *pNextSlot;
        *pNextSlot += kRowBytes;
    }
    return m_zeroRow;
}

void CInstEynBase::SlotsOfOneInput(UINT stamp, int* pNextSlot, int bytes, int* pInputSlot)
{
    // The member's own slot is taken before the inputs are asked, so that a loop which reads this
    // member already finds its offset.
    if (!TakeSlots(stamp, pNextSlot, bytes))
        return;
    PassSlots(stamp, pNextSlot);
    *pInputSlot = InputSlot(0, pNextSlot);
}

void CInstEynBase::ResultRowData(CDynCode* unit)
{
    if (!TakeUnit(unit))
        return;
    // The row starts at 0, the value a loop may read before this member has run for the first
    // time.
    PutLaneRow(unit, m_resultSlot, 0.0f);
    PassData(unit);
}

BYTE* CInstEynBase::Block(CDynCode* unit) const
{
    // Slots count from the start of the group block, not from the start of the unit's data.
    return unit->m_pData + m_dataStart;
}

void CInstEynBase::PutRow(CDynCode* unit, int offset, float value)
{
    PutFloatRow(Block(unit), offset, value);
}

void CInstEynBase::PutLaneRow(CDynCode* unit, int offset, float value, bool resetOnNote)
{
    PutRow(unit, offset, value);
    // The unit gets the row's address and its start value as bits. With flag 0 the row keeps its
    // value when a note restarts the lane.
    unit->AddLaneVariable(reinterpret_cast<DWORD*>(Block(unit) + offset), Bits(value), resetOnNote ? 1 : 0);
}

// ---- The exits' build ----

bool CInstEynBase::BuildExitForUnit(CDynCode* unit, CCodeBufferList& buffers, CEynExitRecord& record, CString* listing)
{
    // Each unit gets one attempt: a repeated request answers from the record, so a failure is not
    // tried again. A loop that asks while the build is under way gets false until the block is
    // set.
    if (unit->m_id == m_builtUnitId)
        return record.m_pDataBlock != nullptr;
    m_builtUnitId = unit->m_id;
    record.m_pDataBlock = nullptr;
    CEynBuildScope scope(this);
    CInstInput* in = GetInput(0);

    // The group block's rows are loaded with aligned moves: it starts on a row boundary.
    const int pad = (kRowBytes - unit->codeSize % kRowBytes) % kRowBytes;
    // With 16-byte rows and codeSize 100, the remainder 4 gives a pad of 12. At 96 the outer
    // remainder turns 16 into 0, and nothing is carved.
    if (pad && !unit->CarveBlock(pad))
        return false;
    // The members compute their addresses from this offset, so nothing else may be carved from the
    // unit before the block itself is.
    const int start = unit->codeSize;
    // Passed for every unit, even when the routine is kept, since the block can start at a
    // different offset in each.
    if (in)
        in->SetDynDataStartLeft(TakePassStamp(), start);

    // Edits hold EngineMutex, as the builds do: no link changes between the layout and the
    // data pass of this unit.
    const DWORD links = *m_pClaim->m_pLinkChanges;
    const bool first = TakeCompile();
    if (first || links != m_pClaim->m_layoutLinks) {
        m_pClaim->m_layoutLinks = links;
        // SameShape stands first so that it runs on a first build too and records the shape for
        // later comparison. A link change elsewhere that leaves the shape alone keeps the routine.
        if (!SameShape(record) || first)
            LayOutGroup(unit, buffers, record, listing);
    }
    if (!record.m_pEntry)
        return false;

    BYTE* block = unit->CarveBlock(record.m_blockSize);
    if (!block)
        return false;
    InitSectionBlock(unit, block);
    // The pair is known before the data pass: an entry fed by this exit (a loop through
    // the exit) asks for it there, and reads the result row of the tick before.
    record.m_pDataBlock = block;
    // With the zero-row routine the block ends at kDynFirstSlot, and the members' data would be
    // written beyond it.
    if (in && !record.m_bZeroRow)
        in->InitDataLeft(unit);
    return true;
}

DWORD CInstEynBase::NextSerial()
{
    static std::atomic<DWORD> serials{0};
    // The first serial is 1, as ReadShape writes 0 for an input without a producer.
    return ++serials;
}

// Describes the group as a list of serials: the exit's producer, then each member once, followed
// by the producers of its inputs. An adder 5 fed by per-sample members 3 and 4 gives 5, 5, 3, 4,
// 4, 3. False means that a producer could not be determined, and the list is then incomplete.
bool CInstEynBase::ReadShape(CEynExitRecord& record)
{
    static std::atomic<DWORD> marks{0};
    // A new mark for each walk saves clearing the marks that the last one left.
    DWORD mark = ++marks;
    while (mark == 0)
        mark = ++marks;
    std::vector<DWORD>& shape = record.m_shapeNow;
    std::vector<CInstEynBase*>& walk = record.m_shapeWalk;
    shape.clear();
    walk.clear();
    CInstEynBase* producer;
    if (!CEynSpeedGraph::ProducerOf(GetInput(0), &producer))
        return false;
    shape.push_back(producer ? producer->m_serial : 0);
    if (producer)
        walk.push_back(producer);
    while (!walk.empty()) {
        CInstEynBase* member = walk.back();
        walk.pop_back();
        // A member is marked when it is popped, so one that feeds both inputs of an operator is
        // pushed twice and dropped here the second time.
        if (member->m_shapeMark == mark)
            continue;
        member->m_shapeMark = mark;
        shape.push_back(member->m_serial);
        const CEynSpeedRule rule = member->SpeedRule();
        // Members with another speed rule end the walk; what feeds their inputs is not part of the
        // shape.
        const int inputs = rule.kind == EynSpeedKind::Largest ? rule.inputs : 0;
        for (int i = 0; i < inputs; ++i) {
            if (!CEynSpeedGraph::ProducerOf(member->GetInput(i), &producer))
                return false;
            shape.push_back(producer ? producer->m_serial : 0);
            if (producer && producer->m_shapeMark != mark)
                walk.push_back(producer);
        }
    }
    return true;
}

bool CInstEynBase::SameShape(CEynExitRecord& record)
{
    const bool known = ReadShape(record);
    // An unknown shape never counts as the same, so such a group is laid out again at every link
    // change.
    const bool same = known && record.m_bShapeKnown && record.m_shapeNow == record.m_shape;
    if (!same) {
        // The old list moves to m_shapeNow, where the next ReadShape clears it and reuses its
        // storage.
        record.m_shape.swap(record.m_shapeNow);
        record.m_bShapeKnown = known;
    }
    return same;
}

void CInstEynBase::LayOutGroup(CDynCode* unit, CCodeBufferList& buffers, CEynExitRecord& record, CString* listing)
{
    ++record.m_layouts;
    CInstInput* in = GetInput(0);
    // Moves on with every slot taken and ends as the size of the group block.
    int next = kDynFirstSlot;
    if (in)
        in->PrepareEbpsLeft(TakePassStamp(), &next);
    const bool linked = InputSpeed(0) != -1;
    // linked implies that in is not null, because InputSpeed answers -1 for a missing input. The
    // slot can be asked for only after the slot pass above.
    record.m_inputSlot = linked ? in->GetEbpOutLeft() : kDynNoSlot;
    CSectionCode code;
    // The walk's code, then laid out again so that each member follows the inputs it reads
    // of the tick (CEynCodeOrder).
    CEynBuildThread* build = CEynBuildScope::Innermost();
    if (linked)
        code.body = [&](BYTE* base, int* at) {
            record.m_codeOrder.Begin(*at);
            if (build)
                build->codeOrder = &record.m_codeOrder;
            in->GetDynCodeLeft(unit, base, at);
            if (build) {
                // Detached before the end code is written and before the lambda returns, so that
                // the order records this walk alone.
                build->codeOrder = nullptr;
                build->reader = nullptr;
            }
            record.m_codeOrder.Reorder(base, *at);
        };
    // A member without a slot leaves the result row at its zeros.
    code.resultSlot = record.m_inputSlot;
    if (in)
        code.end = [&](BYTE* base, int* at) {
            in->GetDynCodeEndLeft(unit, base, at);
            in->GetDynCodeEnd2Left(unit, base, at);
        };
    const bool first = !record.m_routine.m_pEntry;
    const CSectionRoutine routine = WriteSectionRoutine(buffers, code, record.m_routine);
    if (routine.m_pEntry) {
        // The listing shows the first routine only; later layouts leave it untouched.
        if (first && listing)
            *listing = ListSectionBody(*routine.m_pBuffer, routine);
        record.m_routine = routine;
        record.m_pEntry = routine.m_pEntry;
        record.m_blockSize = next;
        record.m_bZeroRow = false;
        return;
    }
    // Without an earlier routine there is nothing to fall back on: the null entry makes
    // BuildExitForUnit return false.
    if (first) {
        record.m_pEntry = nullptr;
        return;
    }
    // The routine written last would read slots that this layout gives no member.
    record.m_pEntry = static_cast<BYTE*>(const_cast<void*>(ZeroRowRoutine()));
    // The zero-row routine uses no member slots, so the block needs only the part in front of
    // them.
    record.m_blockSize = kDynFirstSlot;
    record.m_bZeroRow = true;
}
