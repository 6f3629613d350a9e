/*
 * Builds the schematics that the worker tests load, and gives them ways to drive and observe the
 * result. Each builder registers the component tables, makes components in the root level of a
 * temporary synth, links them by output and input index, and writes that level to archive bytes.
 * The components stay behind with the builder, so what a test gets is the archive plus ids or link
 * texts, and RootInst turns an id back into a component of the loaded synth. The parameter
 * functions give the host values that these networks scale back to whole numbers. The rest packs
 * an archive into a plug-in file and counts threads through a replaced import.
 */
#include "tests/workers/WorkerSchematics.h"

#include <malloc.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "catalogue/Catalogue.h"
#include "catalogue/Registration.h"
#include "components/InstState.h"
#include "engine/Inst.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"
#include "tools/pack/Trailer.h"

namespace {

constexpr short kGraph2 = 231, kGraphSection = 255, kGraphStart = 295, kGraphFFT = 185, kGraphNorm = 186;
constexpr int kSizeStages = 8;
constexpr short kMultFloat = 37, kFloatToInt = 197, kTSwitchFloat = 147;

// A component of the type id, made as the archive reader makes it (by the factory for table
// types, with the toolbox record for the others), placed in the root level.
CInst* Make(SchematicBuilder& b, short id, int x, int y)
{
    // The id must have a catalogue row, since the row is used at once to pick the record and to
    // construct.
    const CatalogueRow* row = FindCatalogueRow(id);
    CSymbol* record = row->madeBy == MadeBy::Table ? TableRecord(id) : ToolboxRecord(row->key);
    CInst* inst = row->construct(&b.Synth(), b.Root(), record, x, y);
    b.Root()->GetSchematic()->AddInst(inst);
    return inst;
}

CInstEdit* Box(SchematicBuilder& b, const char* key, const char* text, int x, int y)
{
    auto* box = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol(key), x, y);
    box->m_text = text;
    return box;
}

// A host parameter named by a string box.
CInst* Parameter(SchematicBuilder& b, const char* name, int x, int y)
{
    auto* param = b.Add<CInstEditFloatPreset>(b.Root(), TableRecord(CInstEditFloatPreset::kTypeId), x, y);
    b.Link(Box(b, "EditSmallString", name, x, y + 6), 0, param, CInstEditFloatPreset::kNameInput);
    return param;
}

// One link as component pointers and pin indices. The same list serves twice: to draw links in the
// builder and to fill the snapshots, where the pointers become ids.
struct Ends {
    CInst* from;
    int out;
    CInst* to;
    int in;
};

// For example, output 0 of component 12 into input 1 of component 14 gives "12.0 > 14.1".
LinkText TextOf(const Ends& e)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d > %d.%d", int(e.from->instId), e.out, int(e.to->instId), e.in);
    return text;
}

// Both builders call this before they make their SchematicBuilder, because Make, Box and Parameter
// look up registered records.
void Prepare()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
}

}  // namespace

WorkerChain BuildWorkerChain(ChainOrder order)
{
    Prepare();
    SchematicBuilder b;
    CInst* pw = Parameter(b, "Pw", 2, 2);
    CInst* factor = Box(b, "EditSmallFloat", "40", 2, 16);
    CInst* scaled = Make(b, kMultFloat, 12, 2);
    CInst* start = Make(b, kFloatToInt, 20, 2);
    CInst* length = Box(b, "EditSmallFloat", "32", 12, 16);
    CInst* lengthInt = Make(b, kFloatToInt, 20, 16);
    // The graph components in the level's order of the chain, reversed or mixed: the level
    // deletes its components in that order.
    struct Place {
        short type;
        int x, y;
    };
    const Place places[7] = {{kGraph2, 20, 28},    {kGraphSection, 30, 10}, {kGraphFFT, 38, 10}, {kGraphNorm, 46, 10},
                             {kGraphFFT, 54, 10},  {kGraphNorm, 62, 10},    {kGraphSection, 62, 24}};
    // Each row lists indices into places in the order of creation. Row 2 makes the second spectrum
    // first, then the section, the second norm and so on. Results are stored by place index, so
    // made[2] is the first spectrum in all three orders and the links below need no change.
    static const int orders[3][7] = {{0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {4, 1, 5, 0, 6, 2, 3}};
    CInst* made[7] = {};
    for (int i : orders[int(order)])
        made[i] = Make(b, places[i].type, places[i].x, places[i].y);
    CInst* graph2 = made[0];
    CInst* section = made[1];
    CInst* fft1 = made[2];
    CInst* norm1 = made[3];
    CInst* fft2 = made[4];
    CInst* norm2 = made[5];
    CInst* tail = made[6];
    b.Link(pw, 0, scaled, 0);
    b.Link(factor, 0, scaled, 1);
    b.Link(scaled, 0, start, 0);
    b.Link(length, 0, lengthInt, 0);
    b.Link(graph2, 0, section, 0);
    // Input 1 carries the value that follows "Pw" and input 2 the fixed 32. The tail gets the same
    // 32 further down but no link on its input 1.
    b.Link(start, 0, section, 1);
    b.Link(lengthInt, 0, section, 2);
    b.Link(section, 0, fft1, 0);
    b.Link(fft1, 0, norm1, 0);
    b.Link(norm1, 0, fft2, 0);
    b.Link(fft2, 0, norm2, 0);
    b.Link(norm2, 0, tail, 0);
    b.Link(lengthInt, 0, tail, 2);
    WorkerChain chain;
    // Ids are read from the components after creation, so they are right whichever order was used.
    chain.graph2 = graph2->instId;
    chain.section = section->instId;
    chain.fft1 = fft1->instId;
    chain.norm1 = norm1->instId;
    chain.fft2 = fft2->instId;
    chain.norm2 = norm2->instId;
    chain.tail = tail->instId;
    chain.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(false));
    return chain;
}

// With i = 0 the value is 1.5 / 40 = 0.0375, which the chain turns into 1; i = 29 gives 30, and i
// = 30 starts again at 1. Neighbouring values of i thus always give different integers, all below
// the chain's length of 32.
float ChainParameter(int i)
{
    // x 40 and truncated: a half above the integer keeps float rounding inside it.
    return (float(1 + i % 30) + 0.5f) / 40.0f;
}

SwitchingChain BuildSwitchingChain()
{
    Prepare();
    SchematicBuilder b;
    CInst* pw = Parameter(b, "Pw", 2, 2);
    CInst* thousand = Box(b, "EditSmallFloat", "1000", 2, 16);
    CInst* scaled = Make(b, kMultFloat, 12, 2);
    CInst* size = Make(b, kFloatToInt, 20, 2);
    CInst* start = Make(b, kGraphStart, 28, 2);
    // Eight stages of x 1 before the int, so that each pull of the size walks ten links.
    CInst* one = Box(b, "EditSmallFloat", "1", 2, 44);
    CInst* stages[kSizeStages];
    for (int i = 0; i < kSizeStages; ++i)
        stages[i] = Make(b, kMultFloat, 12 + 7 * i, 44);
    CInst* norms[4];
    for (int i = 0; i < 4; ++i)
        norms[i] = Make(b, kGraphNorm, 38, 2 + 8 * i);
    CInst* index = Parameter(b, "Index", 2, 30);
    CInst* latch = Make(b, kTSwitchFloat, 48, 2);
    CInst* ten = Box(b, "EditSmallFloat", "10", 48, 14);
    CInst* tenTimes = Make(b, kMultFloat, 56, 2);
    CInst* indexInt = Make(b, kFloatToInt, 64, 2);
    // The cast is unchecked, so the catalogue row of this id must construct a CInstState.
    auto* state = static_cast<CInstState*>(Make(b, 149, 64, 12));
    CInst* spare = Make(b, kGraphSection, 50, 30);

    // The index passes the latch, is multiplied by ten and made an int before it reaches the state
    // component.
    std::vector<Ends> kept = {{pw, 0, scaled, 0},      {thousand, 0, scaled, 1}, {scaled, 0, stages[0], 0},
                              {stages[kSizeStages - 1], 0, size, 0},                  {size, 0, start, 0},     {index, 0, latch, 0},     {norms[0], 0, latch, 1},
                              {latch, 0, tenTimes, 0}, {ten, 0, tenTimes, 1},    {tenTimes, 0, indexInt, 0},
                              {indexInt, 0, state, 0}};
    // The parameters' names are linked by Parameter(); snapshots keep those links too.
    CLinkArray& made = b.Root()->GetSchematic()->m_links;
    // Taken before any other link is drawn, so this holds just the two name links of "Pw" and
    // "Index".
    std::vector<Ends> names;
    for (int i = 0; i < made.GetSize(); ++i) {
        CLink* link = made.GetAt(i);
        names.push_back({link->m_pInstOutput->m_pOwner, int(link->m_pInstOutput->m_index),
                         link->m_pInstInput->m_pOwner, int(link->m_pInstInput->m_index)});
    }
    kept.insert(kept.begin(), names.begin(), names.end());
    for (int i = 0; i < kSizeStages; ++i) {
        kept.push_back({one, 0, stages[i], 1});
        if (i > 0)
            kept.push_back({stages[i - 1], 0, stages[i], 0});
    }
    for (CInst* norm : norms)
        kept.push_back({start, 0, norm, 0});
    // Starts after the name links, which exist already and would otherwise be drawn twice.
    for (size_t i = names.size(); i < kept.size(); ++i)
        b.Link(kept[i].from, kept[i].out, kept[i].to, kept[i].in);

    SwitchingChain chain;
    // Each snapshot holds the 32 kept links plus one from a norm into the spare section, 33 in
    // all. Only that last link differs: snapshot 1 takes it from norms[1], snapshot 5 from
    // norms[1] again. It is not drawn in the level itself.
    for (int k = 0; k < kStormSnapshots; ++k) {
        std::vector<Ends> links = kept;
        links.push_back({norms[k % 4], 0, spare, 0});
        auto* s = new CState;
        for (const Ends& e : links) {
            const int i = s->m_linkCount++;
            s->m_linkStart[i] = e.from->instId;
            s->m_linkOutput[i] = BYTE(e.out);
            s->m_linkEnd[i] = e.to->instId;
            s->m_linkInput[i] = BYTE(e.in);
            chain.links[k].push_back(TextOf(e));
        }
        state->m_states.Add(s);
    }
    // The snapshots and the current index must be set before the archive is written, as the
    // archive is made from this level.
    state->m_currentIndex = 0;
    chain.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(false));
    return chain;
}

// A k of 3 gives 0.325, which times ten is 3.25 and becomes 3. The quarter keeps float rounding
// away from the integer's edge; k up to 9 keeps the parameter below 1.
float IndexParameter(int k) { return (float(k) + 0.25f) / 10.0f; }

// Gives sizes 100 to 890 in steps of 10, repeating after 80 values: i = 3 gives 0.1305, then
// 130.5, then 130.
float SizeParameter(int i) { return (float(100 + 10 * (i % 80)) + 0.5f) / 1000.0f; }

// Searches the root level only, and returns null when no component there has the id, for instance
// after it was deleted.
CInst* RootInst(CSynth* synth, BYTE id)
{
    CInstArray& insts = synth->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (insts.GetAt(i)->instId == id)
            return insts.GetAt(i);
    return nullptr;
}

// Returns an empty string on success and the error text otherwise. The plug-in is read from the
// running program's own folder and extended in memory; the result goes to path.
std::string WritePackedPlugin(const std::string& path, const ArchiveBytes& archive)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string lean = self;
    lean = lean.substr(0, lean.find_last_of("\\/")) + "\\RavelboxVST2-lean.dll";
    std::vector<uint8_t> image = ReadBytes(lean);
    if (image.empty())
        return "no plug-in at " + lean;
    std::string error;
    if (!AppendTrailer(image, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}}, error))
        return error;
    return WriteBytes(path, image) ? std::string() : "cannot write " + path;
}

namespace {

// Atomic because several threads may start others at once. It is not reset, so a caller wanting
// the count of one phase must take a difference.
std::atomic<long> g_threads{0};

// The system's own function, so that a module of this program whose import is replaced does
// not call itself through it.
using CreateThreadFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                             LPDWORD);
const CreateThreadFunction g_createThread =
    reinterpret_cast<CreateThreadFunction>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateThread"));

// Stands in for the import, so its signature and calling convention must match CreateThread
// exactly. The count rises before the call, so a failed start is counted too.
HANDLE WINAPI CountingCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                   LPVOID argument, DWORD flags, LPDWORD id)
{
    ++g_threads;
    return g_createThread(security, stack, start, argument, flags, id);
}

}  // namespace

// Affects only calls made through this module's import of CreateThread, and must come before the
// threads to be counted. The result tells whether the import was replaced.
bool CountThreadsOf(HMODULE module)
{
    return ReplaceImport(module, "kernel32.dll", "CreateThread", reinterpret_cast<DWORD_PTR>(&CountingCreateThread));
}

long ThreadsStarted() { return g_threads.load(); }

