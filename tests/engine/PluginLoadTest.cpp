// The built plug-in with a trailer appended by the packer's code: it loads (its DllMain
// only keeps its module handle), exports "main" and unloads (running the clean-up).
#include <gtest/gtest.h>

#include <cstring>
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

// The image is a 32-bit Windows library for x86 processors, with the entry "main" as
// export 1: only a 32-bit host process loads it (a 64-bit host needs a bridge).
TEST_F(PluginLoad, TheImageIsA32BitX86LibraryWithMainAsExportOne)
{
    ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, image.data(), sizeof(dos));
    ASSERT_EQ(IMAGE_DOS_SIGNATURE, dos.e_magic);
    ASSERT_GT(dos.e_lfanew, 0);
    ASSERT_LE(size_t(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS32), image.size());
    IMAGE_NT_HEADERS32 nt;
    std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof(nt));
    EXPECT_EQ(DWORD(IMAGE_NT_SIGNATURE), nt.Signature);
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, nt.FileHeader.Machine);
    EXPECT_NE(0, nt.FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_NE(0, nt.FileHeader.Characteristics & IMAGE_FILE_32BIT_MACHINE);
    EXPECT_EQ(IMAGE_NT_OPTIONAL_HDR32_MAGIC, nt.OptionalHeader.Magic);

    HMODULE module = LoadLibraryA(plugin.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    FARPROC entry = GetProcAddress(module, "main");
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(entry, GetProcAddress(module, MAKEINTRESOURCEA(1)));
    EXPECT_TRUE(FreeLibrary(module));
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
