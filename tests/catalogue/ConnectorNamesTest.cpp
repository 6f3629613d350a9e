/*
 * Checks the two registries of connector names, one for outputs and one for inputs, and the
 * binding of each name to its connector kind. Kinds are registered before names, because an entry
 * gets its kind pointer from the kinds that exist at that time. The expected table lists both
 * registries side by side by index, including names that occur twice and kind names that no
 * registered kind has. The tests compare the entries with that table and then check that a look-up
 * by name takes the first match in its own list.
 */
#include <gtest/gtest.h>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "tests/support/MessageRecorder.h"

namespace {

// The order matters: names registered ahead of the kinds would find none to bind to. Both calls
// may be repeated, as each test here does through this helper.
void RegisterKindsAndNames()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
}

// The result is the common base of output and input entries, so one checking function serves both
// lists.
CConnectorNameSymbol* OutputAt(int i) { return static_cast<CConnectorNameSymbol*>(OutputConnectorNames.GetAt(i)); }
CConnectorNameSymbol* InputAt(int i) { return static_cast<CConnectorNameSymbol*>(InputConnectorNames.GetAt(i)); }

// A row joins the two entries that share an index, not two that belong together: row 25 has
// dynIntOutput beside graphInput, and row 26 has graphOutput beside dynIntInput. Reordering rows
// therefore breaks the comparison for both lists.
struct NamePair {
    const char* outputName;
    const char* outputKind;
    const char* inputName;
    const char* inputKind;
};

// The registries in order.
const NamePair kPairs[] = {
    {"ptrigOutput", "ptrigConnOut", "ptrigInput", "ptrigConnIn"},
    {"syncOutput", "syncConnOut", "syncInput", "syncConnIn"},
    {"midiOutput", "midiConn", "midiInput", "midiConn"},
    {"notesOutput", "notesConn", "notesInput", "notesConn"},
    {"ccOutput", "ccConn", "ccInput", "ccConn"},
    {"waveOutput", "waveConn", "waveInput", "waveConn"},
    {"intOutput", "intConn", "intInput", "intConn"},
    {"stringOutput", "stringConn", "stringInput", "stringConn"},
    {"stringFormatOutput", "stringFormatConn", "stringFormatInput", "stringFormatConn"},
    {"modviewOutput", "modviewConn", "modviewInput", "modviewConn"},
    {"penOutput", "penConn", "penInput", "penConn"},
    {"floatOutput", "floatConn", "floatInput", "floatConn"},
    {"fileOutput", "fileConn", "fileInput", "fileConn"},
    {"triggerOutput", "triggerConn", "triggerInput", "triggerConn"},
    {"areaOutput", "areaConn", "areaInput", "areaConn"},
    {"fontOutput", "fontConn", "fontInput", "fontConn"},
    {"colorOutput", "colorConn", "colorInput", "colorConn"},
    {"binaryOutput", "binaryConn", "binaryInput", "binaryConn"},
    {"mouseOutput", "mouseConn", "mouseInput", "mouseConn"},
    {"mouseeventOutput", "mouseeventConn", "mouseeventInput", "mouseeventConn"},
    {"triggerOutput", "triggerConn", "triggerInput", "triggerConn"},
    {"monoBipolarOutput", "monoBipolarConn", "monoBipolarInput", "monoBipolarConn"},
    {"polyBipolarOutput", "polyBipolarConnOut", "polyBipolarInput", "polyBipolarConnIn"},
    {"dynOutput", "dynConnOut", "dynInput", "dynConnIn"},
    {"dynIntOutput", "dynIntConnOut", "dynIntInput", "dynIntConnIn"},
    {"dynIntOutput", "dynIntConn", "graphInput", "graphConn"},
    {"graphOutput", "graphConn", "dynIntInput", "dynIntConn"},
    {"presetOutput", "presetConn", "presetInput", "presetConn"},
    {"paramOutput", "paramConn", "paramInput", "paramConn"},
    {"dotOutput", "dotConn", "dotInput", "dotConn"},
    {"graphOutput", "graphConn", "graphInput", "graphConn"},
    {"pointArrayOutput", "pointArrayConn", "pointArrayInput", "pointArrayConn"},
    {"drawOutput", "drawConn", "drawInput", "drawConn"},
    {"modOutput", "modConn", "modInput", "modConn"},
    {"fileOutput", "fileConn", "fileInput", "fileConn"},
    {"anchorOutput", "anchorConn", "anchorInput", "anchorConn"},
    {"drawOldOutput", "drawOldConn", "drawOldInput", "drawOldConn"},
    {"mousebuttonOutput", "mousebuttonConn", "mousebuttonInput", "mousebuttonConn"},
    {"bitmapOutput", "bitmapConn", "bitmapInput", "bitmapConn"},
    {"argbOutput", "argbConn", "argbInput", "argbConn"},
};

// Kind names with no registered kind: their entries have a null kind.
const char* const kUnregisteredKinds[] = {"waveConn", "dynIntConn", "presetConn", "paramConn", "dotConn",
                                          "drawConn", "modConn", "anchorConn", "drawOldConn", "mousebuttonConn"};

bool IsUnregistered(const char* kind)
{
    // The name is wrapped in a CString so that the texts are compared; two plain char pointers
    // would be compared by address.
    for (const char* name : kUnregisteredKinds)
        if (CString(name) == kind)
            return true;
    return false;
}

// Returns void because the ASSERT macros leave the function with a plain return. That ends only
// this check, and the caller goes on to its next entry.
void ExpectEntry(CConnectorNameSymbol* entry, const char* name, const char* kind)
{
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_connectorName, name);
    // The kind's name is kept in the entry whether or not a kind was found, so an unbound entry
    // still tells what it asked for.
    EXPECT_EQ(entry->m_kindName, kind);
    if (IsUnregistered(kind)) {
        EXPECT_EQ(entry->m_pKind, nullptr);
    } else {
        ASSERT_NE(entry->m_pKind, nullptr);
        // Reads the name back from the bound kind, so an entry tied to the wrong kind fails even
        // though its own text is right.
        EXPECT_EQ(entry->m_pKind->m_name, kind);
    }
    // A registry entry describes a connector name in general: it has no pin name and nothing
    // attached.
    EXPECT_TRUE(entry->m_pinName.IsEmpty());
    EXPECT_EQ(entry->m_pAttached, nullptr);
}

} // namespace

TEST(ConnectorNames, RegisteredOnceInTableOrderWithoutMessages)
{
    MessageRecorder rec;
    RegisterKindsAndNames();
    // With the helper's calls before and after, the names are registered three times, and the
    // lists must still hold 40 entries each.
    RegisterConnectorNames();
    RegisterKindsAndNames();
    ASSERT_EQ(OutputConnectorNames.GetSize(), 40);
    ASSERT_EQ(InputConnectorNames.GetSize(), 40);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        ExpectEntry(OutputAt(i), kPairs[i].outputName, kPairs[i].outputKind);
        ExpectEntry(InputAt(i), kPairs[i].inputName, kPairs[i].inputKind);
        // The casts show that each list holds its own class, which the accessors' casts to the
        // base cannot show.
        EXPECT_NE(dynamic_cast<COutputConnectorSymbol*>(OutputAt(i)), nullptr);
        EXPECT_NE(dynamic_cast<CInputConnectorSymbol*>(InputAt(i)), nullptr);
    }
    EXPECT_TRUE(rec.Texts().empty());
}

// Each of the ten unregistered kind names occurs once among the outputs and once among the inputs.
// That leaves 30 bound entries of 40 in each list.
TEST(ConnectorNames, TenKindNamesStayUnbound)
{
    RegisterKindsAndNames();
    int nullOutputs = 0, nullInputs = 0;
    for (int i = 0; i < 40; ++i) {
        nullOutputs += OutputAt(i)->m_pKind == nullptr;
        nullInputs += InputAt(i)->m_pKind == nullptr;
    }
    EXPECT_EQ(nullOutputs, 10);
    EXPECT_EQ(nullInputs, 10);
    // The name itself is found; only its kind is null. A caller has to check the kind apart from
    // the result of the look-up.
    EXPECT_EQ(FindInputConnectorName("mousebuttonInput")->m_pKind, nullptr);
}

// A look-up returns the first of two entries with the same name.
struct DuplicateCase {
    // Chooses the list to search: true for outputs, false for inputs.
    bool output;
    const char* name;
    // Index of the entry the look-up has to return, counted from 0 in the chosen list.
    int found;
    // Index of the later entry with the same name, which a look-up by name does not reach.
    int shadowed;
};

// Which duplicate wins decides the kind. The dynIntOutput at 24 is bound to dynIntConnOut, while
// the one at 25 asks for dynIntConn, which is not registered, so taking the later one would give a
// null kind.
TEST(ConnectorNames, DuplicatesFindTheEarlierEntry)
{
    RegisterKindsAndNames();
    static const DuplicateCase kCases[] = {
        {true, "fileOutput", 12, 34},    {false, "fileInput", 12, 34},   {true, "triggerOutput", 13, 20},
        {false, "triggerInput", 13, 20}, {true, "dynIntOutput", 24, 25}, {false, "dynIntInput", 24, 26},
        {true, "graphOutput", 26, 30},   {false, "graphInput", 25, 30},
    };
    for (const DuplicateCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The two look-ups return different classes, and the conditional expression needs one
        // common type, so the first result is cast to the base.
        CConnectorNameSymbol* found = c.output ? static_cast<CConnectorNameSymbol*>(FindOutputConnectorName(c.name))
                                               : FindInputConnectorName(c.name);
        CConnectorNameSymbol* expected = c.output ? OutputAt(c.found) : InputAt(c.found);
        CConnectorNameSymbol* shadowed = c.output ? OutputAt(c.shadowed) : InputAt(c.shadowed);
        EXPECT_EQ(found, expected);
        EXPECT_NE(found, shadowed);
        // Confirms that the later entry really has the same name; otherwise the inequality above
        // would prove nothing.
        EXPECT_EQ(shadowed->m_connectorName, c.name);
    }
    // The same name stem gives different kinds by direction: the output entry is bound to the Out
    // kind, the input entry to the In kind.
    EXPECT_EQ(FindOutputConnectorName("dynIntOutput")->m_pKind, FindConnectorSymbol("dynIntConnOut"));
    EXPECT_EQ(FindInputConnectorName("dynIntInput")->m_pKind, FindConnectorSymbol("dynIntConnIn"));
}

// Covers a change of case, a name from the other list and a mere beginning of a name; each must
// give null and not a near match.
TEST(ConnectorNames, LookupsAreExactAndPerList)
{
    RegisterKindsAndNames();
    EXPECT_EQ(FindOutputConnectorName("floatOutput")->m_pKind, FindConnectorSymbol("floatConn"));
    EXPECT_EQ(FindInputConnectorName("polyBipolarInput")->m_pKind, FindConnectorSymbol("polyBipolarConnIn"));
    EXPECT_EQ(FindOutputConnectorName("floatoutput"), nullptr);
    EXPECT_EQ(FindOutputConnectorName("floatInput"), nullptr);
    EXPECT_EQ(FindInputConnectorName("floatOutput"), nullptr);
    EXPECT_EQ(FindOutputConnectorName("float"), nullptr);
    // Not in the table, although its kind name would be registered.
    EXPECT_EQ(FindOutputConnectorName("penConnOutput"), nullptr);
    // The registered name is "colorInput", so the other spelling is simply unknown.
    EXPECT_EQ(FindInputConnectorName("colourInput"), nullptr);
}
