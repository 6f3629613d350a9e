// What the editor carries besides its windows: the toolbar resource with its button
// images, which no window loads, and the views that can be made by their run-time class
// names, as the panel dialog makes its custom view.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/ViewBase.h"
#include "frontpanel/PlayerDlg.h"
#include "frontpanel/RBCustomView.h"
#include "platform/Object.h"
#include "resources/resource.h"

namespace {

// A toolbar record: a version word, the button size, the item count and one command id
// per item, 0 for a separator.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

std::vector<WORD> ToolbarWords()
{
    HMODULE module = ::GetModuleHandleA(nullptr);
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(IDR_TOOLBAR), MAKEINTRESOURCEA(RT_TOOLBAR_RECORD));
    if (!found)
        return {};
    const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(module, found)));
    return std::vector<WORD>(words, words + ::SizeofResource(module, found) / sizeof(WORD));
}

} // namespace

TEST(EditorResources, ToolbarHoldsTheMenusCommandsAsSixteenByFifteenButtons)
{
    const std::vector<WORD> words = ToolbarWords();
    const std::vector<WORD> expected = {1, kButtonWidth, kButtonHeight, 3, ID_VIEW_SCHEMATIC, 0, ID_APP_ABOUT};
    EXPECT_EQ(expected, words);
}

// One image per button, side by side, each drawn on the toolbar's light grey.
TEST(EditorResources, ToolbarBitmapHasOneImagePerButton)
{
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TOOLBAR),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, bitmap);
    DIBSECTION dib = {};
    ASSERT_NE(0, ::GetObjectA(bitmap, sizeof dib, &dib));
    EXPECT_EQ(2 * kButtonWidth, dib.dsBm.bmWidth);
    EXPECT_EQ(kButtonHeight, dib.dsBm.bmHeight);
    ASSERT_EQ(24, dib.dsBm.bmBitsPixel);
    for (int button = 0; button < 2; ++button) {
        int drawn = 0;
        for (int y = 0; y < kButtonHeight; ++y)
            for (int x = 0; x < kButtonWidth; ++x) {
                const auto* row = static_cast<const BYTE*>(dib.dsBm.bmBits) + y * dib.dsBm.bmWidthBytes;
                const BYTE* pixel = row + 3 * (button * kButtonWidth + x);
                drawn += !(pixel[0] == 0xC0 && pixel[1] == 0xC0 && pixel[2] == 0xC0);
            }
        EXPECT_GT(drawn, 20) << "button " << button;
    }
    ::DeleteObject(bitmap);
}

// A name makes a new object of exactly its class; names compare exactly, and the stub
// schematic view, which the system never makes, has no record.
TEST(RuntimeClass, ViewsAreMadeByTheirNames)
{
    std::unique_ptr<CObject> custom(CRuntimeClass::FromName(CPlayerDlg::kViewClassName)->CreateObject());
    auto* view = dynamic_cast<CRBCustomView*>(custom.get());
    ASSERT_NE(nullptr, view);
    EXPECT_STREQ("CRBCustomView", view->GetClassName());
    EXPECT_EQ(CRBCustomView::kDefaultZoom, view->m_zoom);
    EXPECT_EQ(nullptr, view->m_hWnd);

    std::unique_ptr<CObject> base(CRuntimeClass::FromName("CViewBase")->CreateObject());
    ASSERT_NE(nullptr, dynamic_cast<CViewBase*>(base.get()));
    EXPECT_STREQ("CViewBase", base->GetClassName());
    std::unique_ptr<CObject> second(CRuntimeClass::FromName("CRBCustomView")->CreateObject());
    EXPECT_NE(custom.get(), second.get()) << "each call makes a new object";

    const char* const kUnknown[] = {"crbcustomview", "CRBCustomView ", "CSchematicView", "", nullptr};
    for (const char* name : kUnknown)
        EXPECT_EQ(nullptr, CRuntimeClass::FromName(name)) << (name ? name : "(null)");
}

// The plug-in itself, not only the test program, carries the toolbar with its images and
// the editor's dialogs and menu.
TEST(EditorResources, ThePluginCarriesTheToolbarDialogsAndMenu)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string plugin(path);
    plugin = plugin.substr(0, plugin.find_last_of("\\/"));
    plugin = plugin.substr(0, plugin.find_last_of("\\/")) + "\\RavelboxVST2.dll";
    HMODULE module = ::LoadLibraryExA(plugin.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module) << plugin;
    const struct {
        int id;
        LPCSTR type;
    } rows[] = {
        {IDR_TOOLBAR, MAKEINTRESOURCEA(RT_TOOLBAR_RECORD)}, {IDR_TOOLBAR, MAKEINTRESOURCEA(2) /* bitmap */},
        {102, MAKEINTRESOURCEA(5) /* dialog */},           {144, MAKEINTRESOURCEA(5)},
        {1003, MAKEINTRESOURCEA(5)},                       {201, MAKEINTRESOURCEA(5)},
        {201, MAKEINTRESOURCEA(4) /* menu */},
    };
    for (const auto& row : rows)
        EXPECT_NE(nullptr, ::FindResourceA(module, MAKEINTRESOURCEA(row.id), row.type))
            << row.id << " of type " << reinterpret_cast<UINT_PTR>(row.type);
    HRSRC toolbar = ::FindResourceA(module, MAKEINTRESOURCEA(IDR_TOOLBAR), MAKEINTRESOURCEA(RT_TOOLBAR_RECORD));
    if (toolbar) {
        const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(module, toolbar)));
        const std::vector<WORD> got(words, words + ::SizeofResource(module, toolbar) / sizeof(WORD));
        EXPECT_EQ((std::vector<WORD>{1, kButtonWidth, kButtonHeight, 3, ID_VIEW_SCHEMATIC, 0, ID_APP_ABOUT}), got);
    }
    ::FreeLibrary(module);
}
