// The unload clean-up: every record of the registries and the type table is deleted once,
// in the order of the lists; the named images are left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "catalogue/TypeTable.h"
#include "engine/NamedImage.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "engine/wiring/FreeRegistries.h"

namespace {
// The destructors below append here, so the vector holds the order of deletion. It lives outside
// the objects because they are gone by the time a test reads it.
std::vector<std::string> g_deleted;

// The overriding destructor compiles only if Base declares its own virtual, which is also what
// brings a delete through a base pointer here.
template <typename Base>
class Noting : public Base {
public:
    explicit Noting(std::string name) : m_noteName(std::move(name)) {}
    ~Noting() override { g_deleted.push_back(m_noteName); }
    std::string m_noteName;
};

class NotingImage : public CNamedImage {
public:
    NotingImage() : CNamedImage("logo.png", nullptr) {}
    ~NotingImage() override { g_deleted.push_back("image"); }
};

// Keeps the process's registries aside for the test and puts them back afterwards.
class FreeRegistriesTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            // Copy takes the pointers and RemoveAll drops them without deleting the objects, so
            // the saved records outlive the test.
            m_saved[i].Copy(*Lists()[i]);
            Lists()[i]->RemoveAll();
        }
        std::copy(std::begin(SymbolTable), std::end(SymbolTable), m_savedTable);
        std::fill(std::begin(SymbolTable), std::end(SymbolTable), nullptr);
        g_deleted.clear();
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            Lists()[i]->Copy(m_saved[i]);
        std::copy(std::begin(m_savedTable), std::end(m_savedTable), SymbolTable);
    }
    static CObArray* const* Lists()
    {
        // The index ties a list to its slot in m_saved. ImageList is not among them, so a test
        // that adds an image must take it out itself.
        static CObArray* const lists[4] = {&ConnectorSymbolList, &OutputConnectorNames, &InputConnectorNames,
                                           &ToolboxList};
        return lists;
    }

    CObArray m_saved[4];
    CSymbol* m_savedTable[kSymbolTableSize] = {};
};
}

TEST_F(FreeRegistriesTest, DeletesEveryRecordOnceInListOrderAndNoImage)
{
    ConnectorSymbolList.Add(new Noting<CConnectorSymbol>("kind 0"));
    ConnectorSymbolList.Add(new Noting<CConnectorSymbol>("kind 1"));
    OutputConnectorNames.Add(new Noting<COutputConnectorSymbol>("output"));
    // A null entry has to be passed over: it adds no name to the expected order.
    InputConnectorNames.Add(nullptr);
    InputConnectorNames.Add(new Noting<CInputConnectorSymbol>("input"));
    ToolboxList.Add(new Noting<CSymbol>("toolbox"));
    // Slot 300 is filled before slot 24, yet "table 24" is expected first: the index decides the
    // order, not the time of storing.
    SymbolTable[300] = new Noting<CSymbol>("table 300");
    SymbolTable[24] = new Noting<CSymbol>("table 24");
    auto* image = new NotingImage;
    ImageList.Add(image);

    FreeRegistries();

    EXPECT_EQ(g_deleted, (std::vector<std::string>{"kind 0", "kind 1", "output", "input", "toolbox", "table 24",
                                                   "table 300"}));
    ASSERT_EQ(ImageList.GetAt(ImageList.GetUpperBound()), image);
    ImageList.RemoveAt(ImageList.GetUpperBound());
    delete image;
    // The image's destructor does note itself, so its absence from the list above shows that
    // FreeRegistries left it alive.
    EXPECT_EQ(g_deleted.back(), "image");
}
