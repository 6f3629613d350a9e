// The application object: start-up at load, start and release across instances, the
// module path, the SSE flag and the cursors.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <windows.h>
#include "platform/GdiPlus.h"
#include "engine/PlayerApp.h"
#include "frontpanel/EditControlIds.h"
#include "platform/App.h"
#include "resources/resource.h"
#include "tests/support/MessageRecorder.h"

namespace {
// GDI+ answers with a working bitmap only while it is started.
bool GdiplusWorks()
{
    // The constructor cannot return an error, so the status has to be asked for afterwards. The
    // bitmap is local and gone before the caller goes on to a release that may shut GDI+ down.
    Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
    return bitmap.GetLastStatus() == Gdiplus::Ok;
}
}

TEST(PlayerApp, IsTheProcessApplicationObject)
{
    EXPECT_EQ(AfxGetApp(), &theApp);
}

// The test program has no trailer, so every start-up that reads it says so once: the
// message counts the reads.
TEST(PlayerApp, StartAndReleaseAcrossTwoInstancesAndARestart)
{
    // The count belongs to the whole process, so the exact values below hold only from zero. Each
    // start here is paired with a release, which leaves zero for the next test.
    ASSERT_EQ(InstanceCount, 0);
    // One recorder spans the whole test and its texts add up: one after the first start, still one
    // after the second, two after the restart.
    MessageRecorder rec;
    theApp.StartOnce();
    EXPECT_EQ(InstanceCount, 1);
    EXPECT_TRUE(theApp.IsGdiplusStarted());
    EXPECT_TRUE(GdiplusWorks());
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Invalid signature"});

    theApp.StartOnce(); // the second instance neither starts GDI+ nor reads the trailer again
    EXPECT_EQ(InstanceCount, 2);
    EXPECT_EQ(rec.Texts().size(), 1u);

    theApp.ReleaseOnce();
    EXPECT_EQ(InstanceCount, 1);
    EXPECT_TRUE(theApp.IsGdiplusStarted());
    EXPECT_TRUE(GdiplusWorks());
    theApp.ReleaseOnce();
    EXPECT_EQ(InstanceCount, 0);
    EXPECT_FALSE(theApp.IsGdiplusStarted());

    theApp.StartOnce(); // a restart after the last instance went reads the trailer again
    EXPECT_EQ(InstanceCount, 1);
    EXPECT_TRUE(theApp.IsGdiplusStarted());
    EXPECT_TRUE(GdiplusWorks());
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"Invalid signature", "Invalid signature"}));
    theApp.ReleaseOnce();
    EXPECT_EQ(InstanceCount, 0);
}

TEST(PlayerApp, ReleaseWithoutStartChangesNothing)
{
    ASSERT_EQ(InstanceCount, 0);
    // A count that fell to -1 here would bring the next start to 0 instead of 1.
    theApp.ReleaseOnce();
    EXPECT_EQ(InstanceCount, 0);
    EXPECT_FALSE(theApp.IsGdiplusStarted());
}

TEST(PlayerApp, ModulePathIsTheFileOfTheModule)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA(nullptr), path, MAX_PATH);
    EXPECT_STREQ(GetModulePath(), path);
    // Two empty strings would pass the comparison above, so the path must also name an existing
    // file.
    EXPECT_NE(GetFileAttributesA(GetModulePath()), INVALID_FILE_ATTRIBUTES);
}

TEST(PlayerApp, ProcessorHasSse)
{
    EXPECT_TRUE(HasSSE());
}

TEST(PlayerApp, ElevenDistinctCursorsFromTheModuleResources)
{
    // The order matters: entry i is the resource id expected behind CursorHandles[i].
    const UINT ids[kCursorCount] = {3012, 3020, 215, 3018, 3017, 3015, 3016, 3019, 3014, 3011, 216};
    std::set<HCURSOR> handles;
    for (int i = 0; i < kCursorCount; ++i) {
        SCOPED_TRACE(ids[i]);
        // An unknown id gives null, so without this check two nulls would compare equal below.
        ASSERT_NE(CursorHandles[i], nullptr);
        EXPECT_EQ(CursorForId(ids[i]), CursorHandles[i]);
        handles.insert(CursorHandles[i]);
    }
    // The set drops duplicates, so a handle shared by two ids would make it smaller.
    EXPECT_EQ(handles.size(), size_t(kCursorCount));
    EXPECT_EQ(ArrowCursor, CursorForId(IDC_CURSOR_ARROW));
    EXPECT_EQ(HandCursor, CursorForId(IDC_CURSOR_HAND));
    EXPECT_EQ(CursorForId(1), nullptr);
}

TEST(PlayerApp, CursorsHaveTheirHotSpotsAndSize)
{
    struct Case { UINT id; DWORD x, y; };
    const Case cases[] = {{IDC_CURSOR_ARROW, 0, 0}, {IDC_CURSOR_HAND, 7, 0}, {IDC_CURSOR_COMPONENT, 11, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ICONINFO info = {};
        // GetIconInfo creates new bitmaps that the caller owns, hence the deletes at the end of
        // each pass.
        ASSERT_TRUE(GetIconInfo(CursorForId(c.id), &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x);
        EXPECT_EQ(info.yHotspot, c.y);
        BITMAP mask = {};
        ASSERT_NE(GetObjectA(info.hbmMask, sizeof mask, &mask), 0);
        // Only the width is compared, because a monochrome cursor stacks two masks in one bitmap
        // of double height.
        EXPECT_EQ(mask.bmWidth, 32);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        // A monochrome cursor has no colour bitmap.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

TEST(PlayerApp, EntriesOutsideTheTableReadAsCleared)
{
    // These are the nearest indexes outside the table, one past its end and one before its start.
    EXPECT_EQ(theApp.GetEntry(kMaxEmbeddedFiles).size, 0u);
    EXPECT_STREQ(theApp.GetEntry(-1).name, "");
}

TEST(PlayerApp, StartUpEmptiedTheEditControlIds)
{
    // An id left taken by an earlier test in the same process would fail here too.
    for (int id = kFirstEditControlId; id < kFirstEditControlId + kEditControlIdCount; ++id)
        ASSERT_FALSE(IsEditControlIdTaken(id)) << id;
}
