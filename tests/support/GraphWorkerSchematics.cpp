/*
 * Lays out instruments, links them and returns archives of schematics in which a new parameter
 * value sets graph workers going. The builders register the types first, make their parameters
 * with ScaledParameter and turn the scaled floats into ints. The fan builder also describes its
 * links as lists of Ends, and one such list serves for the live links, the stored snapshots and
 * the texts given to the caller. The small parameter functions undo the factors that the builders
 * write into the schematics.
 */
#include "tests/support/GraphWorkerSchematics.h"

#include <cstdio>
#include "catalogue/Registration.h"
#include "components/InstFloatToInt.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/InstGraphSection.h"
#include "components/InstGraphStart.h"
#include "components/InstMultFloat.h"
#include "components/InstState.h"
#include "components/InstTSwitch.h"
#include "engine/InstAllIn.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/State.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A link described but not necessarily made: output `out` of one instrument to input `in` of
// another. The pointers are borrowed from the schematic; the struct owns nothing.
struct Ends {
    CInst* from;
    int out;
    CInst* to;
    int in;
};

CInstEdit* Box(SchematicBuilder& b, const char* key, const char* text, int x, int y)
{
    auto* box = b.Add<CInstEdit>(b.Root(), ToolboxRecord(key), x, y);
    // Float boxes take their value as text too, such as "4096" for a graph's size.
    box->m_text = text;
    return box;
}

// A host parameter named by a string box, its value scaled by a factor box.
CInst* ScaledParameter(SchematicBuilder& b, const char* name, const char* factor, int y)
{
    auto* param = b.Add<CInstEditFloatPreset>(b.Root(), TableRecord(CInstEditFloatPreset::kTypeId), 2, y);
    CInstEdit* label = Box(b, "EditSmallString", name, 2, y + 8);
    CInstEdit* scale = Box(b, "EditSmallFloat", factor, 10, y + 6);
    auto* scaled = b.Add<CInstMultFloat>(b.Root(), ToolboxRecord("MultFloat"), 18, y);
    // These three links are the parameter's own; the fan builder later collects them as the links
    // that come first in every snapshot.
    b.Link(label, 0, param, CInstEditFloatPreset::kNameInput);
    b.Link(param, 0, scaled, 0);
    b.Link(scale, 0, scaled, 1);
    return scaled;
}

CInst* ToInt(SchematicBuilder& b, CInst* from, int x, int y)
{
    auto* toInt = b.Add<CInstFloatToInt>(b.Root(), TableRecord(CInstFloatToInt::kTypeId), x, y);
    b.Link(from, 0, toInt, 0);
    return toInt;
}

// Output 0 of instrument 5 to input 1 of instrument 9 reads "5.0 > 9.1". With ids and slots that
// fit a byte, the longest text has 17 characters, well inside the buffer.
LinkText TextOf(const Ends& e)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d > %d.%d", int(e.from->instId), e.out, int(e.to->instId), e.in);
    return text;
}

void RegisterTypes()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
}

}  // namespace

// The added quarter keeps float rounding from dropping the value below its integer: start 30 gives
// 0.3025, which times 100 is about 30.25 and becomes 30, where a product just under 30 could be
// cut to 29.
float ChainStartParameter(int start) { return (float(start) + 0.25f) / 100.0f; }
float FanSizeParameter(int size) { return (float(size) + 0.25f) / 1000.0f; }
float FanIndexParameter(int k) { return (float(k) + 0.25f) / 10.0f; }

ArchiveBytes BuildChainSchematic(bool withEditor)
{
    RegisterTypes();
    SchematicBuilder b;
    CInst* start = ToInt(b, ScaledParameter(b, "Start", "100", 2), 26, 2);
    CInst* size = ToInt(b, Box(b, "EditSmallFloat", "4096", 2, 20), 10, 20);
    CInst* length = ToInt(b, Box(b, "EditSmallFloat", "1024", 2, 26), 10, 26);
    auto* graph = b.Add<CInstGraphStart>(b.Root(), TableRecord(CInstGraphStart::kTypeId), 18, 20);
    auto* section = b.Add<CInstGraphSection>(b.Root(), TableRecord(CInstGraphSection::kTypeId), 34, 10);
    b.Link(size, 0, graph, 0);
    b.Link(graph, 0, section, 0);
    b.Link(start, 0, section, 1);
    // With starts from 0 to 99, the section reaches at most index 99 + 1023 = 1122, inside the
    // graph's 4096 points.
    b.Link(length, 0, section, 2);
    CInst* previous = section;
    for (int i = 0; i < 4; ++i) {
        // Even steps make a GraphFFT and odd ones a GraphNorm, at x 42, 50, 58 and 66. The cast
        // gives both arms of the conditional one type.
        CInst* worker = i % 2 == 0
                            ? static_cast<CInst*>(b.Add<CInstGraphFFT>(b.Root(), ToolboxRecord("GraphFFT"), 42 + 8 * i, 10))
                            : b.Add<CInstGraphNorm>(b.Root(), TableRecord(CInstGraphNorm::kTypeId), 42 + 8 * i, 10);
        b.Link(previous, 0, worker, 0);
        previous = worker;
    }
    return WriteSchematicArchive(b.Root(), InstrumentHeader(!withEditor));
}

FanSchematic BuildFanSchematic(bool withEditor)
{
    RegisterTypes();
    SchematicBuilder b;
    CInst* sizeScaled = ScaledParameter(b, "Size", "1000", 2);
    CInst* indexScaled = ScaledParameter(b, "Index", "10", 20);
    // The size passes stages that multiply by one, so that each worker's ask walks many
    // links that a switch deletes and rebuilds.
    CInstEdit* one = Box(b, "EditSmallFloat", "1", 2, 36);
    // Twenty stages stand in two rows of ten; stage 13, for example, is at x 28, y 50.
    std::vector<CInst*> stages;
    for (int i = 0; i < kFanStages; ++i)
        stages.push_back(b.Add<CInstMultFloat>(b.Root(), ToolboxRecord("MultFloat"), 10 + 6 * (i % 10), 44 + 6 * (i / 10)));
    auto* toInt = b.Add<CInstFloatToInt>(b.Root(), TableRecord(CInstFloatToInt::kTypeId), 26, 2);
    auto* graph = b.Add<CInstGraphStart>(b.Root(), TableRecord(CInstGraphStart::kTypeId), 34, 2);
    CInst* norms[kFanNorms];
    for (int i = 0; i < kFanNorms; ++i)
        norms[i] = b.Add<CInstGraphNorm>(b.Root(), TableRecord(CInstGraphNorm::kTypeId), 44, 2 + 6 * i);
    auto* latch = b.Add<CInstTSwitch>(b.Root(), TableRecord(147), 54, 20);
    auto* index = b.Add<CInstFloatToInt>(b.Root(), TableRecord(CInstFloatToInt::kTypeId), 62, 20);
    auto* state = b.Add<CInstState>(b.Root(), ToolboxRecord("State"), 70, 20);

    // Everything but the parameters' own links, which every snapshot keeps first.
    CSchematic* level = b.Root()->GetSchematic();
    // Must be read here, while the two ScaledParameter calls have made the only links, three each.
    // Later it would also pick up links that snapshotLinks lists itself, and they would appear
    // twice.
    std::vector<Ends> kept;
    for (int i = 0; i < level->m_links.GetSize(); ++i) {
        CLink* link = level->m_links.GetAt(i);
        kept.push_back({link->m_pInstOutput->m_pOwner, int(link->m_pInstOutput->m_index),
                        link->m_pInstInput->m_pOwner, int(link->m_pInstInput->m_index)});
    }
    // Lists the links of snapshot k: the 6 kept ones, 40 for the stages, 2 up to the graph, 4 into
    // and 4 out of the normalisations, and 3 from the index to the State, 59 in all. Only the
    // order depends on k; the set of links is the same.
    auto snapshotLinks = [&](int k) {
        std::vector<Ends> links = kept;
        std::vector<Ends> rest;
        CInst* previous = sizeScaled;
        for (CInst* stage : stages) {
            rest.push_back({previous, 0, stage, 0});
            rest.push_back({one, 0, stage, 1});
            previous = stage;
        }
        rest.push_back({previous, 0, toInt, 0});
        rest.push_back({toInt, 0, graph, 0});
        // The rotation by k gives the order 0, 1, 2, 3 for snapshot 0 and 1, 2, 3, 0 for snapshot
        // 1. The trigger links below turn the same way, so the last one comes from normalisation
        // 3, 0, 1 or 2 for k from 0 to 3.
        for (int i = 0; i < kFanNorms; ++i)
            rest.push_back({graph, 0, norms[(i + k) % kFanNorms], 0});
        for (int i = 0; i < kFanNorms; ++i)
            rest.push_back({norms[(i + k) % kFanNorms], 0, latch, CInstTSwitch::kTriggerInput});
        rest.push_back({indexScaled, 0, latch, CInstTSwitch::kValueInput});
        rest.push_back({latch, 0, index, 0});
        rest.push_back({index, 0, state, 0});
        links.insert(links.end(), rest.begin(), rest.end());
        return links;
    };
    // The live links follow snapshot 0's list, so they agree with the current index set below. The
    // loop skips the kept links, which already exist.
    std::vector<Ends> first = snapshotLinks(0);
    for (size_t i = kept.size(); i < first.size(); ++i)
        b.Link(first[i].from, first[i].out, first[i].to, first[i].in);

    FanSchematic result;
    for (int k = 0; k < kFanSnapshots; ++k) {
        auto* s = new CState;
        for (const Ends& e : snapshotLinks(k)) {
            // One index serves four parallel arrays, which must have room for every link; each
            // further stage in kFanStages adds two. The text goes in at the same position, so
            // entry i describes stored link i.
            const int i = s->m_linkCount++;
            s->m_linkStart[i] = e.from->instId;
            s->m_linkOutput[i] = BYTE(e.out);
            s->m_linkEnd[i] = e.to->instId;
            s->m_linkInput[i] = BYTE(e.in);
            result.links[k].push_back(TextOf(e));
        }
        state->m_states.Add(s);
    }
    state->m_currentIndex = 0;
    result.archive = WriteSchematicArchive(b.Root(), InstrumentHeader(!withEditor));
    return result;
}

ArchiveBytes BuildCopiesSchematic(int copies, bool inModules)
{
    RegisterTypes();
    SchematicBuilder b;
    if (inModules)
        b.RegisterPortRecords({"intInput"});
    CInst* size = ToInt(b, ScaledParameter(b, "Size", "1000", 2), 26, 2);
    for (int i = 0; i < copies; ++i) {
        // Copies stand four to a row: copy 5 is at x 64, y 10.
        const int x = 34 + 30 * (i % 4);
        const int y = 2 + 8 * (i / 4);
        CInstModule* level = b.Root();
        CInst* source = size;
        if (inModules) {
            level = b.AddModule(b.Root(), x, y);
            CInstAllIn* port = b.AddInputPort(level, "intInput");
            // The connectors are rebuilt once the port exists and before the next line links to
            // the module's input 0. That link lies in the root level, while the graph inside reads
            // the port.
            level->RebuildConnectors();
            b.Link(size, 0, level, 0, b.Root());
            source = port;
        }
        // Without modules, all copies share the root level, in groups of three after the
        // parameter's instruments.
        auto* graph = b.Add<CInstGraphStart>(level, TableRecord(CInstGraphStart::kTypeId), x, y);
        auto* first = b.Add<CInstGraphNorm>(level, TableRecord(CInstGraphNorm::kTypeId), x + 8, y);
        auto* second = b.Add<CInstGraphNorm>(level, TableRecord(CInstGraphNorm::kTypeId), x + 16, y);
        b.Link(source, 0, graph, 0);
        b.Link(graph, 0, first, 0);
        b.Link(first, 0, second, 0);
    }
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}
