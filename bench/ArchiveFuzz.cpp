// A mutation loop over schematic archives for the archive reader. It writes fixture
// archives with the engine's own writers (every component class the catalogue can make,
// nested modules with their ports, links), then for a bounded time loads mutated copies
// through CSynth::New and deletes each synth. It reports a crash (with the input saved
// beside it), a load that leaves components alive, an exception other than the class
// library's, and a load that hangs; otherwise it prints the crash-free count.
//
// Run under Wine: wine bench_ArchiveFuzz.exe [seconds] [seed]
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "bench/FuzzHarness.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Factory.h"
#include "catalogue/Registration.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/PlayerApp.h"
#include "platform/App.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"

const char* const kSavedInputPattern = "fuzz-%s-%ld.qvl";

namespace {

using Bytes = std::vector<BYTE>;

// ---- Fixtures, written by the engine's writers ----

void WriteHeader(CArchive& ar, BYTE frame)
{
    ar << BYTE(0xFE) << DWORD(80001) << WORD(1) << BYTE(1) << BYTE(0) << BYTE(0) << frame;
    if (frame)
        for (short word : {5, 57, 715, 670, 696, 632})
            ar << short(word);
}

Bytes WriteArchive(CInstModule* root, BYTE frame)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteHeader(ar, frame);
    root->SaveBin(ar);
    ar << BYTE(0);
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// True when the component writes a record that reads back as its own type.
bool WritesItsRecord(CInst* inst, short id)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    inst->SaveBin(ar);
    if (file.GetLength() < 2)
        return false;
    const BYTE* data = file.GetData();
    return short(data[0] | (data[1] << 8)) == id;
}

// A component of the row's type, made as the loader makes it, or null.
CInst* MakeComponent(CSynth* synth, CInstModule* module, const CatalogueRow& row)
{
    if (row.madeBy == MadeBy::Table)
        return CreateComponentById(synth, module, row.id, 0, 0);
    if (IsMadeByKey(row.madeBy) && row.construct)
        return row.construct(synth, module, FindToolboxSymbol(row.key), 0, 0);
    return nullptr;
}

void Link(CInstModule* owner, CInstOutput* from, CInstInput* to)
{
    if (!from || !to)
        return;
    auto* link = new CLink(owner);
    link->SetInput(to);
    link->SetOutput(from);
    owner->AddLink(link);
}

// Adds the component to the level when it writes a readable record; deletes it otherwise.
bool Place(CInstModule* module, CInst* inst, short id, int x, int y)
{
    if (!inst)
        return false;
    if (!WritesItsRecord(inst, id) || module->GetSchematic()->m_insts.GetSize() >= CInstModule::kMaxLevelSize) {
        delete inst;
        return false;
    }
    inst->m_x = BYTE(x);
    inst->m_y = BYTE(y);
    module->GetSchematic()->AddInst(inst);
    return true;
}

// A root module at (10, 10), owned by the synth and shown in its view.
CInstModule* NewRoot(CSynth& synth)
{
    auto* root = new CInstModule(&synth, nullptr, nullptr, 10, 10, 0, 0);
    root->isRoot = 1;
    synth.m_pRoot = root;
    synth.m_pViewModule = root;
    return root;
}

// Fixture 1: one of every component type in the root level, chained output 0 to input 0.
Bytes AllTypesFixture()
{
    CSynth synth;
    CInstModule* root = NewRoot(synth);
    CInst* previous = nullptr;
    for (const CatalogueRow& row : ComponentCatalogue) {
        CInst* inst = MakeComponent(&synth, root, row);
        if (!Place(root, inst, row.id, row.id % 200, row.id / 3 % 200))
            continue;
        inst->m_caption.Format("c%d", int(row.id));
        if (previous && previous->m_outputs.GetSize() > 0 && inst->m_inputs.GetSize() > 0)
            Link(root, previous->GetOutput(0), inst->GetInput(0));
        previous = inst;
    }
    std::printf("fixture of every type: %d component types, %d links\n", root->GetSchematic()->m_insts.GetSize(),
                root->GetSchematic()->m_links.GetSize());
    return WriteArchive(root, 1);
}

CInstAllIn* AddInPort(CSynth* synth, CInstModule* module, short id)
{
    const CatalogueRow* row = FindCatalogueRow(id);
    auto* port = new CInstAllIn(synth, module, FindToolboxSymbol(row->key), 0, 0, 0, 0);
    port->m_kind = row->key;
    module->GetSchematic()->AddInst(port);
    return port;
}

CInstAllOut* AddOutPort(CSynth* synth, CInstModule* module, short id)
{
    const CatalogueRow* row = FindCatalogueRow(id);
    auto* port = new CInstAllOut(synth, module, FindToolboxSymbol(row->key), 0, 0, 0, 0);
    port->m_kind = row->key;
    module->GetSchematic()->AddInst(port);
    return port;
}

CInstModule* AddModule(CSynth* synth, CInstModule* parent)
{
    auto* module = new CInstModule(synth, parent, nullptr, 0, 0, 0, 0);
    parent->GetSchematic()->AddInst(module);
    return module;
}

// Fixture 2: modules three deep with float ports, value components inside, links that
// cross every boundary, and edit boxes as parameters.
Bytes NestedFixture()
{
    CSynth synth;
    CInstModule* root = NewRoot(synth);
    const short kFloatIn = 8, kFloatOut = 15, kIntIn = 68;
    CInstAllIn* source = AddInPort(&synth, root, kFloatIn);
    CInstModule* m1 = AddModule(&synth, root);
    CInstAllOut* sink = AddOutPort(&synth, root, kFloatOut);
    AddInPort(&synth, root, kIntIn);
    CInstAllIn* i1 = AddInPort(&synth, m1, kFloatIn);
    CInstModule* m2 = AddModule(&synth, m1);
    CInstAllOut* o1 = AddOutPort(&synth, m1, kFloatOut);
    CInstAllIn* i2 = AddInPort(&synth, m2, kFloatIn);
    CInstAllOut* o2 = AddOutPort(&synth, m2, kFloatOut);
    for (short id : {36, 37, 276, 1, 148, 4, 220, 285, 286}) {
        const CatalogueRow* row = FindCatalogueRow(id);
        if (row)
            Place(m2, MakeComponent(&synth, m2, *row), id, id % 50, 3);
    }
    m2->RebuildConnectors();
    m1->RebuildConnectors();
    Link(m2, i2->GetOutput(0), o2->GetInput(0));
    Link(m1, i1->GetOutput(0), m2->GetInput(0));
    Link(m1, m2->GetOutput(0), o1->GetInput(0));
    Link(root, source->GetOutput(0), m1->GetInput(0));
    Link(root, m1->GetOutput(0), sink->GetInput(0));
    return WriteArchive(root, 0);
}

struct Outcome {
    long loaded = 0;
    long archiveExceptions = 0;
    long otherLibraryExceptions = 0;
    long foreignExceptions = 0;
    long leaks = 0;
};

void LoadOnce(const Bytes& data, Outcome& outcome)
{
    CMemFile* previous = SchematicMemFile;
    auto file = std::make_unique<CMemFile>(data.data(), UINT(data.size()));
    SchematicMemFile = file.get();
    const int before = LiveComponentCount;
    auto synth = std::make_unique<CSynth>();
    try {
        synth->New();
        ++outcome.loaded;
    } catch (const CArchiveException&) {
        ++outcome.archiveExceptions;
    } catch (const CException&) {
        ++outcome.otherLibraryExceptions;
    } catch (const std::exception& e) {
        ++outcome.foreignExceptions;
        std::printf("foreign exception at iteration %ld: %s\n", long(g_iteration), e.what());
        SaveInput("exception");
    }
    synth.reset();
    SchematicMemFile = previous;
    if (ReportComponentsLeftAlive(before))
        ++outcome.leaks;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : unsigned(GetTickCount());
    StartFuzzProcess();
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();

    std::vector<Bytes> fixtures = {AllTypesFixture(), NestedFixture()};
    for (size_t i = 0; i < fixtures.size(); ++i)
        std::printf("fixture %u: %u bytes\n", unsigned(i), unsigned(fixtures[i].size()));

    // The fixtures themselves must load cleanly.
    Outcome baseline;
    for (const Bytes& fixture : fixtures) {
        g_current = fixture;
        LoadOnce(fixture, baseline);
    }
    if (baseline.loaded != long(fixtures.size()))
        std::printf("a fixture did not load cleanly\n");

    HANDLE watchdog = CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
    std::mt19937 rng(seed);
    Outcome outcome;
    const DWORD start = GetTickCount();
    const DWORD budget = DWORD(seconds * 1000.0);
    DWORD lastReport = start;
    while (GetTickCount() - start < budget) {
        g_current = fixtures[rng() % fixtures.size()];
        Mutate(g_current, rng);
        ++g_iteration;
        g_started = GetTickCount();
        LoadOnce(g_current, outcome);
        g_started = 0;
        if (GetTickCount() - lastReport > 30000) {
            lastReport = GetTickCount();
            std::printf("%ld iterations\n", long(g_iteration));
            std::fflush(stdout);
        }
    }
    g_done = true;
    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);

    // A crash or a hang ends the program with its report, so a run that gets here had none.
    std::printf("seed %u: %ld mutated archives in %.0f s: %ld loaded, %ld archive exceptions, "
                "%ld other library exceptions, %ld foreign exceptions, 0 crashes, 0 hangs, %ld leaks, %ld messages\n",
                seed, long(g_iteration), (GetTickCount() - start) / 1000.0, outcome.loaded,
                outcome.archiveExceptions, outcome.otherLibraryExceptions, outcome.foreignExceptions, outcome.leaks,
                long(g_messages));
    AfxDllProcessDetach();
    return outcome.leaks || outcome.foreignExceptions ? 1 : 0;
}
