// A schematic holding the panel's producers, elements, transforms and markers, and the
// graph, capture, State, message-box and help components, written by their own writers and
// read back by the level reader: every record is read to its end, so each component comes
// back in its place, of its class, with its caption, links and data, and the module's
// markers registered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "catalogue/Factory.h"
#include "catalogue/Registration.h"
#include "components/InstGraph2.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/InstGraphSection.h"
#include "components/InstGraphStart.h"
#include "components/InstMessageBox.h"
#include "components/InstRTWave.h"
#include "components/InstState.h"
#include "components/InstXInHelp.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "frontpanel/InstColour.h"
#include "frontpanel/InstDev.h"
#include "frontpanel/InstDrawArc.h"
#include "frontpanel/InstDrawEdit.h"
#include "frontpanel/InstDrawRotate.h"
#include "frontpanel/InstDrawTranspose.h"
#include "frontpanel/InstFactoryFont.h"
#include "frontpanel/InstFileDialog.h"
#include "frontpanel/InstModStart.h"
#include "frontpanel/InstPen.h"
#include "frontpanel/InstProps.h"
#include "frontpanel/InstStringFormat.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The record the level reader finds for a type: the toolbox's, else the type table's.
CSymbol* RecordFor(const char* key, short typeId)
{
    // The toolbox's record wins when both have one; the table is asked only when the toolbox
    // answers null.
    CSymbol* record = ToolboxRecord(key);
    return record ? record : TableRecord(typeId);
}

// One row of the tables below: the key and type id are what RecordFor searches by, and make hides
// the concrete class so that rows of different classes fit in one array.
struct Placed {
    const char* key;
    short typeId;
    std::function<CInst*(SchematicBuilder&, CInstModule*, CSymbol*)> make;
};

// Wraps Add<T> in a signature common to all classes; the lambda captures nothing, and the builder,
// level and record come with each call.
template <typename T>
std::function<CInst*(SchematicBuilder&, CInstModule*, CSymbol*)> Made()
{
    return [](SchematicBuilder& b, CInstModule* m, CSymbol* record) -> CInst* { return b.Add<T>(m, record); };
}

TEST(PanelSchematicLoad, EveryRecordReadsBackToItsComponentInItsPlace)
{
    // Declared first so that it is destroyed last, after both synths and their components.
    GdiplusSession gdiplus;
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 20, 20);
    // The order matters: these become indexes 0 to 2 of the module's level, and the checks below
    // address them by number.
    const Placed inner[] = {
        {"ModStart", 4, Made<CInstModStart>()},
        {"Dev", 285, Made<CInstDev>()},
        {"DrawEdit", 211, Made<CInstDrawEdit>()},
    };
    // The order matters here too. The module already holds index 0 of the root level, so placed[i]
    // is read back at index i + 1: the pen, placed[8], comes back at 9.
    const Placed outer[] = {
        {"State", 149, Made<CInstState>()},          {"Graph2", 231, Made<CInstGraph2>()},
        {"GraphStart", 295, Made<CInstGraphStart>()}, {"GraphSection", 255, Made<CInstGraphSection>()},
        {"GraphFFT", 185, Made<CInstGraphFFT>()},    {"GraphNorm", 186, Made<CInstGraphNorm>()},
        {"RTWave", 189, Made<CInstRTWave>()},        {"XInHelp", 195, Made<CInstXInHelp>()},
        {"Pen", 210, Made<CInstPen>()},              {"FactoryFont", 142, Made<CInstFactoryFont>()},
        {"StringFormat", 208, Made<CInstStringFormat>()}, {"Colour", 196, Made<CInstColour>()},
        {"DrawArc", 209, Made<CInstDrawArc>()},      {"DrawRotate", 215, Made<CInstDrawRotate>()},
        {"DrawTranspose", 221, Made<CInstDrawTranspose>()}, {"FileDialog", 228, Made<CInstFileDialog>()},
    };
    std::vector<std::string> innerClasses;
    // Starts with the module because AddModule has already put it first in the root level.
    std::vector<std::string> outerClasses = {"CInstModule"};
    int n = 0;
    // n is captured by reference and runs on across both levels: the inner components get c0 to
    // c2, the outer ones c3 to c18.
    auto place = [&](const Placed& p, CInstModule* m, std::vector<std::string>& classes) {
        CInst* inst = p.make(b, m, RecordFor(p.key, p.typeId));
        inst->m_x = BYTE(n % 50);
        inst->m_y = BYTE(n / 50 + 1);
        // The increment comes last so that place and caption share one number: n = 18 gives x 18,
        // y 1 and "c18".
        inst->m_caption.Format("c%d", n++);
        classes.push_back(inst->GetClassName());
        return inst;
    };
    for (const Placed& p : inner)
        place(p, module, innerClasses);
    // The factory makes the module's Props and registers it; the level owns it.
    CInst* props = CreateComponentById(&b.Synth(), module, 286, 7, 7);
    ASSERT_NE(nullptr, props);
    // Added after the three inner rows, so Props lands at index 3. It bypasses place and uses up
    // no caption number.
    module->GetSchematic()->AddInst(props);
    innerClasses.push_back("CInstProps");
    std::vector<CInst*> placed;
    for (const Placed& p : outer)
        placed.push_back(place(p, b.Root(), outerClasses));
    // Made with a null record and added last; it gets no numbered caption, so its x of 3 is what
    // identifies it after loading.
    CInst* messageBox = b.Add<CInstMessageBox>(b.Root(), nullptr, 3, 3);
    outerClasses.push_back("CInstMessageBox");
    // Data of their own.
    auto* state = static_cast<CInstState*>(placed[0]);
    auto* snapshot = new CState;
    snapshot->m_posX[0] = 9;
    snapshot->m_posCount = 1;
    snapshot->m_values[0] = 2.5f;
    snapshot->m_valueCount = 1;
    state->m_states.Add(snapshot);
    state->m_states.Add(new CState);
    // Selects the second, untouched state, so the index read back differs from 0.
    state->m_currentIndex = 1;
    auto* edit = static_cast<CInstDrawEdit*>(module->GetSchematic()->m_insts.GetAt(2));
    // A line break and quotes inside the text would show up a reader or writer that ends a string
    // at either.
    edit->m_text = "two\r\nlines \"quoted\"";
    // A colour feeding the pen, the pen feeding the arc.
    b.Link(placed[11], 0, placed[8], 0);
    // With the shift by one, the loaded level has the colour at 12, the pen at 9 and the arc at
    // 13.
    b.Link(placed[8], 0, placed[12], 2);

    const ArchiveBytes bytes = WriteSchematicArchive(b.Root());
    // Registration comes before the read, since the level reader looks up each component's type
    // record.
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    ScopedSchematicFile file(bytes);
    // A second synth, separate from the builder's, so whatever is compared below came out of the
    // bytes.
    CSynth synth;
    synth.New();
    CInstModule* root = synth.m_pRoot;
    ASSERT_NE(nullptr, root);
    CSchematic* level = root->GetSchematic();
    // Fatal on a mismatch, because the fixed indexes below need all 18 components: the module, 16
    // rows and the message box.
    ASSERT_EQ(int(outerClasses.size()), level->m_insts.GetSize());
    for (int i = 0; i < level->m_insts.GetSize(); ++i)
        EXPECT_EQ(outerClasses[size_t(i)], level->m_insts.GetAt(i)->GetClassName()) << i;
    auto* loadedModule = static_cast<CInstModule*>(level->m_insts.GetAt(0));
    CSchematic* innerLevel = loadedModule->GetSchematic();
    ASSERT_EQ(int(innerClasses.size()), innerLevel->m_insts.GetSize());
    for (int i = 0; i < innerLevel->m_insts.GetSize(); ++i)
        EXPECT_EQ(innerClasses[size_t(i)], innerLevel->m_insts.GetAt(i)->GetClassName()) << i;
    // Index 2 is skipped because DrawEdit is not among the module's registered markers.
    EXPECT_EQ(innerLevel->m_insts.GetAt(0), loadedModule->m_pModStart);
    EXPECT_EQ(innerLevel->m_insts.GetAt(1), loadedModule->m_pDev);
    EXPECT_EQ(innerLevel->m_insts.GetAt(3), loadedModule->m_pProps);
    // XInHelp is placed[7], hence index 8; it registers with the root module.
    EXPECT_EQ(level->m_insts.GetAt(8), root->m_pHelpInput);
    // Captions and places: each record was read to its end.
    for (int i = 1; i < level->m_insts.GetSize() - 1; ++i) {
        CString caption;
        // Undoes both offsets: index 1 is the State, captioned c3, and index 16 the FileDialog,
        // captioned c18. The loop leaves out the module and the message box, which have no such
        // caption.
        caption.Format("c%d", 3 + i - 1);
        EXPECT_EQ(caption, level->m_insts.GetAt(i)->m_caption) << i;
    }
    EXPECT_EQ(3, level->m_insts.GetAt(level->m_insts.GetSize() - 1)->m_x);
    (void)messageBox;
    auto* loadedState = static_cast<CInstState*>(level->m_insts.GetAt(1));
    ASSERT_EQ(2, loadedState->m_states.GetSize());
    EXPECT_EQ(1, loadedState->m_currentIndex);
    EXPECT_EQ(9, loadedState->m_states.GetAt(0)->m_posX[0]);
    // Exact comparison works because 2.5 has an exact float representation.
    EXPECT_EQ(2.5f, loadedState->m_states.GetAt(0)->m_values[0]);
    EXPECT_EQ(CString("two\r\nlines \"quoted\""), static_cast<CInstDrawEdit*>(innerLevel->m_insts.GetAt(2))->m_text);
    // The links came back: colour -> pen -> the arc's pen input.
    CInst* arc = level->m_insts.GetAt(13);
    // Fatal if the link is missing, since the next line dereferences link 0. From there the check
    // goes from link to output to the output's owner.
    ASSERT_EQ(1, arc->GetInput(2)->GetLinkCount());
    EXPECT_EQ(level->m_insts.GetAt(9), arc->GetInput(2)->GetLink(0)->m_pInstOutput->m_pOwner);
    CInstInput* penColour = level->m_insts.GetAt(9)->GetInput(0);
    ASSERT_EQ(1, penColour->GetLinkCount());
    EXPECT_EQ(level->m_insts.GetAt(12), penColour->GetLink(0)->m_pInstOutput->m_pOwner);
}

}  // namespace
