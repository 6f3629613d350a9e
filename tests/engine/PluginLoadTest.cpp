// The built plug-in with a trailer appended by the packer's code: it loads (its DllMain
// only keeps its module handle), exports "main" and unloads (running the clean-up).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include <objbase.h>
#include "engine/PlayerApp.h"
#include "tests/support/TrailerBuilder.h"
#include "tools/pack/Trailer.h"

namespace {
// The plug-in sits in the build folder, one above the test programs.
std::string PluginPath()
{
    std::string path(GetModulePath().GetString());
    path = path.substr(0, path.find_last_of("\\/"));
    return path.substr(0, path.find_last_of("\\/")) + "\\RavelboxVST2.dll";
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

// A copy of the built plug-in with a one-entry trailer; skips when there is none.
class PluginLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = ReadAll(PluginPath());
        if (image.empty())
            GTEST_SKIP() << "plug-in not built at " << PluginPath();
        std::vector<uint8_t> packed = image;
        std::string error;
        ASSERT_TRUE(AppendTrailer(packed, {{"schematic.qvl", BytesOf("\xFF" "archive")}}, error)) << error;
        ASSERT_TRUE(WriteBytes(plugin.Path(), packed));
    }
    std::vector<uint8_t> image;
    TempFile plugin{"RavelboxVST2.dll"};
};

TEST_F(PluginLoad, LoadsWithATrailerAndUnloads)
{
    HMODULE module = LoadLibraryA(plugin.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(module, "main"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    // The appended directory is what the plug-in's reader finds in its own file.
    ASSERT_EQ(theApp.ReadTrailer(plugin.c_str()), kTrailerOk);
    ASSERT_EQ(theApp.GetEntryCount(), 1u);
    EXPECT_STREQ(theApp.GetEntry(0).name, "schematic.qvl");
    EXPECT_EQ(theApp.GetEntry(0).offset, UINT(image.size()));
}

// The load runs under the loader lock: it starts nothing that can wait for another thread,
// neither COM on the loading thread nor the common controls, whose start-up registers
// window classes.
TEST_F(PluginLoad, TheLoadStartsNeitherComNorTheCommonControls)
{
    const bool controlsBefore = GetModuleHandleA("comctl32.dll") != nullptr;
    HRESULT com = E_FAIL;
    bool loaded = false;
    std::thread loader([&] {
        HMODULE module = LoadLibraryA(plugin.c_str());
        loaded = module != nullptr;
        // S_OK: this thread's first initialisation, so the load made none.
        com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(com))
            CoUninitialize();
        if (module)
            FreeLibrary(module);
    });
    loader.join();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(com, S_OK);
    if (!controlsBefore)
        EXPECT_EQ(GetModuleHandleA("comctl32.dll"), nullptr);
}
