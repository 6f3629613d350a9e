// What the stream compiler buys and what an edit of a group costs the audio path.
//
// 1. Throughput: one patch per voice, a chain of N operators (alternately a product and a
//    sum with a constant) on the note-to-voice velocity, built once as a Dyn group (DynIn,
//    DynMult and DynAdd with DynFloat constants, DynOut) and once from the hand-written
//    stream components (Mult and AddPoly with FloatToPoly constants), rendered in 256-sample
//    blocks with 4, 16 and 64 held voices; voice-samples per CPU second of the rendering
//    thread side by side, with their ratio, and the last sample of each against the chain
//    computed in plain C++.
// 2. The layout after an edit: a group of 112 members (DynIn on the velocity, DynFloat, 110
//    DynMult), an 8-note chord struck after each edit, where the note-ons make the units. The
//    edit takes a link of the group away and draws it again, as the editor does, so the group
//    is the same afterwards and only its layout is redone. The chord's first block
//    (processEvents, then processReplacing) after an edit and without one, the cost a member,
//    and the last sample against the reference.
// 3. Four instances of 3 exits x 37 members each (DynIn, DynFloat, 35 DynMult, summed with
//    AddPoly into the mix-down); the edit is made in instance 0, then every instance gets the
//    chord: the first processEvents of instance 0 and of instances 1-3, and the four
//    instances' first block, after an edit and without one.
// 4. Shapes: chains (each member DynMult(the one before, a DynFloat)), fans (one DynMult of
//    DynIn and a DynFloat read by half the members, each DynMult(it, a DynFloat), summed by
//    a chain of DynAdd) and stacks (each member DynMult(the one before, the one before)) of
//    100, 1,000 and 3,000 members, one exit each. Per round the chord makes new units: its
//    first block (processEvents, then processReplacing) after an edit of the group and
//    without one, alternated; the layout is their difference. The edit swaps the inputs of
//    the group's first product: the group changes and is laid out again, its values stay. Groups past the code buffer
//    or the unit's data area are laid out and refused: their layout is timed all the same.
//    A level holds at most 255 components and links, so big groups go on in modules,
//    through dynInput and dynOutput ports.
// 5. Small groups that several exits share: DynIn on the velocity, DynFloat and a chain of
//    DynMult, 10, 50 and 100 members in all, read by 1, 2 and 4 exits (exit k reads the k-th
//    product from the chain's end), the exits summed with AddPoly into the mix-down. The
//    chord's first block after an edit of the group and without one, alternated, with their
//    ratios: the edit of 2. (the group the same) and that of 4. (the group changed).
// Times are medians of many rounds measured with QueryPerformanceCounter in one run. It
// asserts nothing about time. Run under Wine:
//   wine bench_DynGroups.exe [operators [rounds [part]]]
// where part 1 runs 4. alone and part 5 runs 5. alone.
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstEynAdd.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstFloatToPoly.h"
#include "components/InstMultPoly.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Pitch.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlockSize = 256;
constexpr int kDefaultOperators = 16;
constexpr int kDefaultRounds = 40;
constexpr double kLeastCpuSeconds = 0.3;
constexpr float kFactor = 0.999f;
constexpr float kOffset = 0.001f;
constexpr int kVelocity = 100;
constexpr int kChordKeys = 8;
constexpr int kFirstKey = 48;
constexpr int kBigGroupProducts = 110;    // with DynIn and DynFloat: 112 members
constexpr int kSmallGroupProducts = 35;   // with DynIn and DynFloat: 37 members
constexpr int kExitsPerInstance = 3;
constexpr int kInstances = 4;
// The mix-down may add the voices in another order than the reference: a few units in the
// last place. One operator more or less moves the sample by 1e-3 of it.
constexpr double kSampleTolerance = 1e-5;

long g_messages = 0;
// The program carries no trailer: each instance reports that once, and reads its schematic
// from the memory file. Every other text is printed the first time it comes.
int PrintMessage(const char* text, UINT)
{
    static std::vector<std::string> shown;
    if (std::strcmp(text, "Invalid signature") != 0) {
        ++g_messages;
        if (std::find(shown.begin(), shown.end(), text) == shown.end()) {
            shown.push_back(text);
            std::fprintf(stderr, "message: %s\n", text);
        }
    }
    return IDOK;
}

VstIntPtr VSTCALLBACK BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

double Now()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / frequency;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool Near(float value, double reference)
{
    return std::fabs(double(value) - reference) <= kSampleTolerance * std::fabs(reference);
}

const char* Verdict(float value, double reference) { return Near(value, reference) ? "ok" : "WRONG"; }

// ---- Instances ----

struct Instance {
    AEffect* effect = nullptr;
    ~Instance()
    {
        if (effect)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    CSynth* Synth() const { return static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth; }
    // Renders one block and answers its last left sample.
    float Block()
    {
        float left[kBlockSize], right[kBlockSize];
        float* outputs[2] = {left, right};
        effect->processReplacing(effect, nullptr, outputs, kBlockSize);
        return left[kBlockSize - 1];
    }
};

std::unique_ptr<Instance> Load(const ArchiveBytes& archive)
{
    auto instance = std::make_unique<Instance>();
    ScopedSchematicFile file(archive);
    instance->effect = RavelboxMain(&BenchHost);
    if (!instance->effect)
        return nullptr;
    return instance;
}

// ---- 1. Throughput ----

// The velocity chain's voice path with the operators between the note-to-voice velocity
// and the mix-down: as a Dyn group, or from the hand-written components.
ArchiveBytes ChainArchive(int operators, bool dyn)
{
    SchematicBuilder b;
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* factor = nullptr;
    CInst* offset = nullptr;
    CInst* value = nullptr;
    if (dyn) {
        factor = b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId));
        offset = b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId));
        value = b.Add<CInstEynIn>(b.Root(), TableRecord(CInstEynIn::kTypeId));
    } else {
        factor = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
        offset = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
    }
    b.Link(AddNumberBox(b, kFactor), 0, factor, 0);
    b.Link(AddNumberBox(b, kOffset), 0, offset, 0);
    if (value)
        b.Link(chain.notes, CInstNoteToGF::kVelOutput, value, 0);
    for (int k = 0; k < operators; ++k) {
        const bool product = k % 2 == 0;
        CInst* op = nullptr;
        if (dyn && product)
            op = b.Add<CInstEynMult>(b.Root(), TableRecord(CInstEynMult::kTypeId));
        else if (dyn)
            op = b.Add<CInstEynAdd>(b.Root(), TableRecord(CInstEynAdd::kTypeId));
        else if (product)
            op = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"));
        else
            op = b.Add<CInstAdd>(b.Root(), ToolboxRecord("AddPoly"));
        if (value)
            b.Link(value, 0, op, 0);
        else
            b.Link(chain.notes, CInstNoteToGF::kVelOutput, op, 0);
        b.Link(product ? factor : offset, 0, op, 1);
        value = op;
    }
    if (dyn) {
        CInst* out = b.Add<CInstEynOut>(b.Root(), TableRecord(CInstEynOut::kTypeId));
        b.Link(value, 0, out, 0);
        value = out;
    }
    b.Link(value, 0, chain.mono, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// What one voice plays through the chain, in plain float arithmetic.
double ChainVoice(int operators)
{
    float v = float(kVelocity) / 127.0f;
    for (int k = 0; k < operators; ++k)
        v = k % 2 == 0 ? v * kFactor : v + kOffset;
    return double(v);
}

void SendNotes(AEffect* effect, int count, int status)
{
    for (int i = 0; i < count; ++i)
        SendMidi(effect, status, kFirstKey + i, status == 0x90 ? kVelocity : 0);
}

struct Figure {
    double voiceSamplesPerCpuSecond = 0.0;
    float last = 0.0f;
};

Figure Render(const ArchiveBytes& archive, int voices)
{
    Figure figure;
    std::unique_ptr<Instance> instance = Load(archive);
    if (!instance)
        return figure;
    instance->Block();
    SendNotes(instance->effect, voices, 0x90);
    instance->Block();
    long blocks = 0;
    const double start = CpuSeconds();
    double elapsed = 0.0;
    while (elapsed < kLeastCpuSeconds) {
        for (int i = 0; i < 50; ++i)
            figure.last = instance->Block();
        blocks += 50;
        elapsed = CpuSeconds() - start;
    }
    figure.voiceSamplesPerCpuSecond = double(blocks) * kBlockSize * voices / elapsed;
    return figure;
}

void Throughput(int operators)
{
    const ArchiveBytes dyn = ChainArchive(operators, true);
    const ArchiveBytes hand = ChainArchive(operators, false);
    std::printf("1. %d operators per voice; voice-samples per CPU second\n", operators);
    std::printf("%6s  %14s  %14s  %6s  %s\n", "voices", "Dyn group", "hand-written", "ratio",
                "last sample (Dyn / hand / reference)");
    for (int voices : {4, 16, 64}) {
        const Figure d = Render(dyn, voices);
        const Figure h = Render(hand, voices);
        double reference = 0.0;
        for (int i = 0; i < voices; ++i)
            reference += ChainVoice(operators);
        std::printf("%6d  %14.0f  %14.0f  %6.2f  %.7g / %.7g / %.7g %s %s\n", voices, d.voiceSamplesPerCpuSecond,
                    h.voiceSamplesPerCpuSecond,
                    h.voiceSamplesPerCpuSecond > 0 ? d.voiceSamplesPerCpuSecond / h.voiceSamplesPerCpuSecond : 0.0,
                    double(d.last), double(h.last), reference, Verdict(d.last, reference),
                    Verdict(h.last, reference));
    }
}

// ---- 2. and 3. The layout after an edit ----

// A DynOut on the member, added with AddPoly to the sum of the exits before it (if any):
// the sum with it.
CInst* ExitIntoSum(SchematicBuilder& b, CInst* member, CInst* sum)
{
    CInst* out = b.Add<CInstEynOut>(b.Root(), TableRecord(CInstEynOut::kTypeId));
    b.Link(member, 0, out, 0);
    if (!sum)
        return out;
    CInst* add = b.Add<CInstAdd>(b.Root(), ToolboxRecord("AddPoly"));
    b.Link(sum, 0, add, 0);
    b.Link(out, 0, add, 1);
    return add;
}

// Groups of DynIn (velocity) x DynFloat, then x DynFloat again and again: `products`
// DynMult in a chain, one DynOut each; the exits summed with AddPoly into the mix-down.
ArchiveBytes ProductGroupsArchive(int groups, int products)
{
    SchematicBuilder b;
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* sum = nullptr;
    for (int g = 0; g < groups; ++g) {
        CInst* factor = b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId));
        b.Link(AddNumberBox(b, kFactor), 0, factor, 0);
        CInst* value = b.Add<CInstEynIn>(b.Root(), TableRecord(CInstEynIn::kTypeId));
        b.Link(chain.notes, CInstNoteToGF::kVelOutput, value, 0);
        for (int k = 0; k < products; ++k) {
            CInst* op = b.Add<CInstEynMult>(b.Root(), TableRecord(CInstEynMult::kTypeId));
            b.Link(value, 0, op, 0);
            b.Link(factor, 0, op, 1);
            value = op;
        }
        sum = ExitIntoSum(b, value, sum);
    }
    b.Link(sum, 0, chain.mono, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// The chord's last sample: every voice plays velocity x factor^products in each group.
double ProductChord(int groups, int products)
{
    float v = float(kVelocity) / 127.0f;
    for (int k = 0; k < products; ++k)
        v *= kFactor;
    return double(v) * groups * kChordKeys;
}

// Takes the link from the instance's first DynFloat into the first product away and draws
// it again, holding EngineMutex as the editor does: the group is the same, its links are new.
bool RedrawFirstFactorLink(CSynth* synth)
{
    CSchematic* level = synth->m_pRoot->GetSchematic();
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        auto* factor = dynamic_cast<CInstEynFloat*>(level->m_insts.GetAt(i));
        if (!factor || factor->GetOutput(0)->GetLinkCount() == 0)
            continue;
        CInstOutput* from = factor->GetOutput(0);
        CLink* link = from->GetLink(0);
        CInstInput* to = link->m_pInstInput;
        CInstModule* owner = link->m_pOwner;
        CSingleLock lock(&EngineMutex, true);
        owner->RemoveLink(link);
        link->SetInput(nullptr);
        link->SetOutput(nullptr);
        delete link;
        auto* again = new CLink(owner);
        again->SetInput(to);
        again->SetOutput(from);
        owner->AddLink(again);
        return true;
    }
    return false;
}

// Swaps the links into the two inputs of the instance's first DynMult, holding EngineMutex as
// the editor does: the group changes (its routine reads the inputs the other way round), its
// values do not.
bool SwapFirstProductInputs(CSynth* synth)
{
    CSchematic* level = synth->m_pRoot->GetSchematic();
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        auto* product = dynamic_cast<CInstEynMult*>(level->m_insts.GetAt(i));
        if (!product || product->GetInput(0)->GetLinkCount() == 0 || product->GetInput(1)->GetLinkCount() == 0)
            continue;
        CSingleLock lock(&EngineMutex, true);
        CInstOutput* from[2];
        for (int k = 0; k < 2; ++k) {
            CLink* link = product->GetInput(k)->GetLink(0);
            from[k] = link->m_pInstOutput;
            link->m_pOwner->RemoveLink(link);
            link->SetInput(nullptr);
            link->SetOutput(nullptr);
            delete link;
        }
        for (int k = 0; k < 2; ++k) {
            auto* again = new CLink(level->m_pOwner);
            again->SetInput(product->GetInput(k));
            again->SetOutput(from[1 - k]);
            level->m_pOwner->AddLink(again);
        }
        return true;
    }
    return false;
}

using Edit = bool (*)(CSynth* synth);

// One instance's times of the chord's first block: processEvents with the note-ons, then
// processReplacing; in seconds.
struct ChordTimes {
    std::vector<double> events;
    std::vector<double> block;  // processEvents and processReplacing
};

// Lets the chord go and plays until its voices are gone, so that the next chord makes
// new units.
void EndChord(Instance& instance)
{
    SendNotes(instance.effect, kChordKeys, 0x80);
    for (int i = 0; i < 20 && instance.Synth()->m_voiceUnits.GetSize() > 0; ++i)
        instance.Block();
    instance.Block();
}

// Rounds of: an edit in instance 0 (or none), the chord's note-ons to every instance, then
// one block of every instance; the chord's last samples checked against the reference.
void ChordRounds(std::vector<std::unique_ptr<Instance>>& instances, bool edit, int rounds, double reference,
                 std::vector<ChordTimes>& times, int* wrong)
{
    times.assign(instances.size(), ChordTimes());
    for (int r = 0; r < rounds; ++r) {
        if (edit)
            RedrawFirstFactorLink(instances[0]->Synth());
        std::vector<double> events(instances.size());
        for (size_t i = 0; i < instances.size(); ++i) {
            const double t0 = Now();
            SendNotes(instances[i]->effect, kChordKeys, 0x90);
            events[i] = Now() - t0;
        }
        for (size_t i = 0; i < instances.size(); ++i) {
            const double t0 = Now();
            const float last = instances[i]->Block();
            times[i].events.push_back(events[i]);
            times[i].block.push_back(events[i] + Now() - t0);
            if (!Near(last, reference))
                ++*wrong;
        }
        for (auto& instance : instances)
            EndChord(*instance);
    }
}

struct Side {
    double events0 = 0.0;       // instance 0's processEvents
    double eventsOthers = 0.0;  // the median over instances 1.. of their processEvents
    double block0 = 0.0;        // instance 0's first block
    double blockOthers = 0.0;
    double blockAll = 0.0;      // the sum of every instance's first block
};

Side Summarise(const std::vector<ChordTimes>& times)
{
    Side side;
    side.events0 = Median(times[0].events);
    side.block0 = Median(times[0].block);
    std::vector<double> eventsOthers, blockOthers, blockAll;
    const size_t rounds = times[0].block.size();
    for (size_t r = 0; r < rounds; ++r) {
        double all = 0.0;
        for (size_t i = 0; i < times.size(); ++i) {
            all += times[i].block[r];
            if (i > 0) {
                eventsOthers.push_back(times[i].events[r]);
                blockOthers.push_back(times[i].block[r]);
            }
        }
        blockAll.push_back(all);
    }
    side.eventsOthers = Median(eventsOthers);
    side.blockOthers = Median(blockOthers);
    side.blockAll = Median(blockAll);
    return side;
}

double Ms(double seconds) { return seconds * 1e3; }
double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void Row(const char* name, double edited, double plain)
{
    std::printf("   %-48s %9.3f ms  %9.3f ms  x%.2f\n", name, Ms(edited), Ms(plain), Ratio(edited, plain));
}

// The heading of the rows that Row prints.
void RowsHeading()
{
    std::printf("   %-48s %12s  %12s  %s\n", "median of rounds", "after an edit", "without", "ratio");
}

// Both kinds of round alternate in batches, so that drift of the machine falls on both.
void MeasureSides(std::vector<std::unique_ptr<Instance>>& instances, int rounds, double reference, Side* edited,
                  Side* plain, int* wrong)
{
    std::vector<ChordTimes> withEdit(instances.size()), without(instances.size());
    constexpr int kBatches = 4;
    for (int batch = 0; batch < kBatches; ++batch) {
        std::vector<ChordTimes> a, b;
        ChordRounds(instances, true, rounds / kBatches, reference, a, wrong);
        ChordRounds(instances, false, rounds / kBatches, reference, b, wrong);
        for (size_t i = 0; i < instances.size(); ++i) {
            withEdit[i].events.insert(withEdit[i].events.end(), a[i].events.begin(), a[i].events.end());
            withEdit[i].block.insert(withEdit[i].block.end(), a[i].block.begin(), a[i].block.end());
            without[i].events.insert(without[i].events.end(), b[i].events.begin(), b[i].events.end());
            without[i].block.insert(without[i].block.end(), b[i].block.begin(), b[i].block.end());
        }
    }
    *edited = Summarise(withEdit);
    *plain = Summarise(without);
}

std::vector<std::unique_ptr<Instance>> LoadInstances(const ArchiveBytes& archive, int count)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Instance> instance = Load(archive);
        if (!instance)
            return {};
        // The first block builds the outputs' code; the first chord the voices' code.
        instance->Block();
        instances.push_back(std::move(instance));
    }
    for (auto& instance : instances) {
        SendNotes(instance->effect, kChordKeys, 0x90);
        instance->Block();
        EndChord(*instance);
    }
    return instances;
}

// Both sides measured over `count` instances of `exits` groups of `products` products, with
// the reference the chord's last sample must give; false when an instance did not load.
struct Measured {
    Side edited, plain;
    int wrong = 0;
    double reference = 0;
};
bool MeasureGroups(int exits, int products, int count, int rounds, Measured* measured)
{
    std::vector<std::unique_ptr<Instance>> instances = LoadInstances(ProductGroupsArchive(exits, products), count);
    if (instances.empty())
        return false;
    measured->reference = ProductChord(exits, products);
    MeasureSides(instances, rounds, measured->reference, &measured->edited, &measured->plain, &measured->wrong);
    return true;
}

void OneGroup(int rounds)
{
    const int members = kBigGroupProducts + 2;
    Measured m;
    if (!MeasureGroups(1, kBigGroupProducts, 1, rounds, &m)) {
        std::printf("2. the %d-member group did not load\n", members);
        return;
    }
    std::printf("\n2. one exit, %d members (DynIn, DynFloat, %d DynMult); an %d-note chord after each edit\n",
                members, kBigGroupProducts, kChordKeys);
    RowsHeading();
    Row("processEvents (the chord's note-ons)", m.edited.events0, m.plain.events0);
    Row("first block (processEvents + processReplacing)", m.edited.block0, m.plain.block0);
    std::printf("   a layout: %.2f us a member\n", (m.edited.block0 - m.plain.block0) * 1e6 / members);
    std::printf("   chord's last sample: %d of %d blocks off the reference %.7g\n", m.wrong, 2 * rounds, m.reference);
}

void FourInstances(int rounds)
{
    const int members = kSmallGroupProducts + 2;
    Measured m;
    if (!MeasureGroups(kExitsPerInstance, kSmallGroupProducts, kInstances, rounds, &m)) {
        std::printf("3. the instances did not load\n");
        return;
    }
    std::printf("\n3. %d instances x %d exits x %d members; the edit in instance 0, the chord to every instance\n",
                kInstances, kExitsPerInstance, members);
    RowsHeading();
    Row("processEvents, instance 0", m.edited.events0, m.plain.events0);
    Row("processEvents, each of instances 1-3", m.edited.eventsOthers, m.plain.eventsOthers);
    Row("first block, instance 0", m.edited.block0, m.plain.block0);
    Row("first block, each of instances 1-3", m.edited.blockOthers, m.plain.blockOthers);
    Row("first block, the four instances together", m.edited.blockAll, m.plain.blockAll);
    std::printf("   chord's last sample: %d of %d blocks off the reference %.7g\n", m.wrong, 2 * rounds * kInstances,
                m.reference);
}


// ---- 4. Shapes ----

enum class Shape { Chain, Fan, Stack };
const char* ShapeName(Shape shape)
{
    return shape == Shape::Chain ? "chain" : shape == Shape::Fan ? "fan" : "stack";
}

// A level holds at most 255 components and 255 links: past kSegment members the group goes on in
// modules, each with its own DynFloat, entered through dynInput ports (the value so far,
// and for fans the shared member) and left through a dynOutput port.
constexpr int kSegment = 100;

CInst* AddFactor(SchematicBuilder& b, CInstModule* level)
{
    CInst* factor = b.Add<CInstEynFloat>(level, TableRecord(CInstEynFloat::kTypeId));
    b.Link(AddNumberBox(b, kFactor, level), 0, factor, 0);
    return factor;
}

// One exit over about `members` members of the shape (DynIn and the DynFloats counted), on
// the velocity, into the mix-down. The builder must live until the archive is loaded: it
// holds the port records.
ArchiveBytes ShapeArchive(SchematicBuilder& b, Shape shape, int members)
{
    b.RegisterPortRecords({"dynInput", "dynOutput"});
    VelocityChain chain = BuildVoiceEnds(b);
    CInstModule* level = b.Root();
    CInst* factor = AddFactor(b, level);
    CInst* in = b.Add<CInstEynIn>(level, TableRecord(CInstEynIn::kTypeId));
    b.Link(chain.notes, CInstNoteToGF::kVelOutput, in, 0);
    auto mult = [&](CInst* x, CInst* y) {
        CInst* op = b.Add<CInstEynMult>(level, TableRecord(CInstEynMult::kTypeId));
        b.Link(x, 0, op, 0);
        b.Link(y, 0, op, 1);
        return op;
    };
    CInst* source = mult(in, factor);
    CInst* value = shape == Shape::Fan ? mult(source, factor) : source;
    int made = shape == Shape::Fan ? 4 : 3;
    CInst* rootSource = source;
    CInst* rootValue = value;
    int inSegment = made;
    while (made < members) {
        // The root holds half a segment: it also holds the links into the modules.
        if (inSegment >= (level == b.Root() ? kSegment / 2 : kSegment)) {
            // The next segment in a module of the root: the value so far and the source in.
            CInstModule* module = b.AddModule(b.Root());
            CInstAllIn* valueIn = b.AddInputPort(module, "dynInput");
            CInstAllIn* sourceIn = b.AddInputPort(module, "dynInput");
            CInstAllOut* out = b.AddOutputPort(module, "dynOutput");
            module->RebuildConnectors();
            b.Link(rootValue, 0, module, 0);
            b.Link(rootSource, 0, module, 1);
            if (level != b.Root())
                b.Link(value, 0, level->m_outPorts.GetAt(0), 0);
            level = module;
            factor = AddFactor(b, level);
            value = valueIn;
            source = sourceIn;
            rootValue = module;
            inSegment = 1;
            ++made;
            (void)out;
        }
        if (shape == Shape::Chain) {
            value = mult(value, factor);
        } else if (shape == Shape::Stack) {
            value = mult(value, value);
        } else {
            CInst* add = b.Add<CInstEynAdd>(level, TableRecord(CInstEynAdd::kTypeId));
            b.Link(value, 0, add, 0);
            b.Link(mult(source, factor), 0, add, 1);
            value = add;
            ++made;
            ++inSegment;
        }
        ++made;
        ++inSegment;
    }
    if (level != b.Root())
        b.Link(value, 0, level->m_outPorts.GetAt(0), 0);
    else
        rootValue = value;
    CInst* out = b.Add<CInstEynOut>(b.Root(), TableRecord(CInstEynOut::kTypeId));
    b.Link(rootValue, 0, out, 0);
    b.Link(out, 0, chain.mono, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// Rounds of: an edit (or none), the chord's note-ons, which make its units, one block;
// then the chord ends and its units go. The times of processEvents plus processReplacing.
std::vector<double> NoteRounds(Instance& instance, Edit edit, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        if (edit)
            edit(instance.Synth());
        const double t0 = Now();
        SendNotes(instance.effect, kChordKeys, 0x90);
        instance.Block();
        times.push_back(Now() - t0);
        EndChord(instance);
    }
    return times;
}

void Shapes(int rounds)
{
    std::printf("\n4. one exit per group; the %d-note chord, whose note-ons make its units: its first block after an\n"
                "   edit and without one (a new unit's block)\n",
                kChordKeys);
    std::printf("   %-6s %7s  %13s  %13s  %6s  %11s  %9s\n", "shape", "members", "after an edit", "without", "ratio",
                "layout", "a member");
    for (Shape shape : {Shape::Chain, Shape::Fan, Shape::Stack}) {
        for (int members : {100, 1000, 3000}) {
            SchematicBuilder b;
            std::unique_ptr<Instance> instance = Load(ShapeArchive(b, shape, members));
            if (!instance) {
                std::printf("   %-6s %7d  did not load\n", ShapeName(shape), members);
                continue;
            }
            instance->Block();
            NoteRounds(*instance, nullptr, 1);
            // Fewer rounds for the big groups; alternated in batches as above.
            const int share = members >= 3000 ? rounds / 8 : members >= 1000 ? rounds / 4 : rounds;
            const int perBatch = std::max(1, share / 4);
            std::vector<double> edited, plain;
            for (int batch = 0; batch < 4; ++batch) {
                for (double t : NoteRounds(*instance, &SwapFirstProductInputs, perBatch))
                    edited.push_back(t);
                for (double t : NoteRounds(*instance, nullptr, perBatch))
                    plain.push_back(t);
            }
            const double e = Median(edited), p = Median(plain);
            std::printf("   %-6s %7d  %10.3f ms  %10.3f ms  x%5.2f  %8.3f ms  %6.2f us\n", ShapeName(shape), members,
                        Ms(e), Ms(p), Ratio(e, p), Ms(e - p), (e - p) * 1e6 / members);
            std::fflush(stdout);
        }
    }
}

// ---- 5. Small groups that several exits share ----

// DynIn (velocity) x DynFloat again and again: `members` - 2 DynMult in a chain; exit k reads
// the product k places before the chain's last; the exits summed with AddPoly into the
// mix-down.
ArchiveBytes SharedGroupArchive(int members, int exits)
{
    SchematicBuilder b;
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* factor = b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId));
    b.Link(AddNumberBox(b, kFactor), 0, factor, 0);
    CInst* value = b.Add<CInstEynIn>(b.Root(), TableRecord(CInstEynIn::kTypeId));
    b.Link(chain.notes, CInstNoteToGF::kVelOutput, value, 0);
    std::vector<CInst*> products;
    for (int k = 0; k < members - 2; ++k) {
        CInst* op = b.Add<CInstEynMult>(b.Root(), TableRecord(CInstEynMult::kTypeId));
        b.Link(value, 0, op, 0);
        b.Link(factor, 0, op, 1);
        products.push_back(op);
        value = op;
    }
    CInst* sum = nullptr;
    for (int e = 0; e < exits; ++e)
        sum = ExitIntoSum(b, products[products.size() - 1 - size_t(e)], sum);
    b.Link(sum, 0, chain.mono, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// The chord's last sample: exit k gives velocity x factor^(products - k) per voice.
double SharedGroupChord(int members, int exits)
{
    double sum = 0.0;
    for (int e = 0; e < exits; ++e) {
        float v = float(kVelocity) / 127.0f;
        for (int k = 0; k < members - 2 - e; ++k)
            v *= kFactor;
        sum += double(v);
    }
    return sum * kChordKeys;
}

void SharedGroups(int rounds)
{
    std::printf("\n5. small groups that several exits share; the %d-note chord's first block after an edit of the\n"
                "   group and without one: the first product's factor link redrawn (the group the same), or its\n"
                "   inputs swapped (the group changed)\n",
                kChordKeys);
    std::printf("   %7s %5s  %13s  %6s  %13s  %6s  %13s  %s\n", "members", "exits", "redrawn", "ratio", "swapped",
                "ratio", "without", "last sample");
    for (int members : {10, 50, 100}) {
        for (int exits : {1, 2, 4}) {
            std::unique_ptr<Instance> instance = Load(SharedGroupArchive(members, exits));
            if (!instance) {
                std::printf("   %7d %5d  did not load\n", members, exits);
                continue;
            }
            instance->Block();
            NoteRounds(*instance, nullptr, 1);
            std::vector<double> redrawn, swapped, plain;
            const int perBatch = std::max(1, rounds / 4);
            for (int batch = 0; batch < 4; ++batch) {
                for (double t : NoteRounds(*instance, &RedrawFirstFactorLink, perBatch))
                    redrawn.push_back(t);
                for (double t : NoteRounds(*instance, nullptr, perBatch))
                    plain.push_back(t);
                for (double t : NoteRounds(*instance, &SwapFirstProductInputs, perBatch))
                    swapped.push_back(t);
                for (double t : NoteRounds(*instance, nullptr, perBatch))
                    plain.push_back(t);
            }
            // The chord once more, for its last sample.
            SendNotes(instance->effect, kChordKeys, 0x90);
            const float last = instance->Block();
            EndChord(*instance);
            const double reference = SharedGroupChord(members, exits);
            const double r = Median(redrawn), w = Median(swapped), p = Median(plain);
            std::printf("   %7d %5d  %10.3f ms  x%5.2f  %10.3f ms  x%5.2f  %10.3f ms  %s\n", members, exits, Ms(r),
                        Ratio(r, p), Ms(w), Ratio(w, p), Ms(p), Verdict(last, reference));
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHook(&PrintMessage);
    // The start-up that the plug-in's DllMain runs: the type table, the level reader's
    // component maker, the wavetables.
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    const int operators = argc > 1 ? std::atoi(argv[1]) : kDefaultOperators;
    const int rounds = std::max(4, argc > 2 ? std::atoi(argv[2]) : kDefaultRounds);
    const int part = argc > 3 ? std::atoi(argv[3]) : 0;
    if (part == 0) {
        Throughput(operators);
        OneGroup(rounds);
        FourInstances(rounds);
    }
    if (part == 0 || part == 1)
        Shapes(rounds);
    if (part == 0 || part == 5)
        SharedGroups(rounds);
    if (g_messages)
        std::printf("%ld message box(es) shown\n", g_messages);
    AfxDllProcessDetach();
    return 0;
}
