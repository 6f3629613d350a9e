// The Save component writes the bitmap at its input as a PNG file through GDI+'s PNG
// encoder when its save input fires.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "frontpanel/InstArgbSave.h"
#include "frontpanel/PlaneBitmap.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

std::string TempPngPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class ArgbSave : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gdiplus.Started());
        m_save = b.Add<CInstArgbSave>(b.Root(), TableRecord(CInstArgbSave::kTypeId));
        m_source = b.Add<CRecordingInst>(b.Root(), b.Record("Source", {}, {"bitmapOutput", "stringOutput"}));
        b.Link(m_source, 1, m_save, CInstArgbSave::kPathInput);
        auto* bitmap = new Gdiplus::Bitmap(5, 3, PixelFormat32bppARGB);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                bitmap->SetPixel(x, y, Gdiplus::Color(BYTE(255 - 60 * y), BYTE(50 * x), BYTE(80 * y), 33));
        m_record = std::make_unique<CPlaneBitmap>(bitmap);
        m_source->m_pointerAnswer = m_record.get();
    }
    void Save(const std::string& path)
    {
        m_source->m_stringAnswer = path.c_str();
        m_save->TriggerId(m_source, 1, CInstArgbSave::kSaveInput);
    }

    GdiplusSession m_gdiplus;
    SchematicBuilder b;
    CInstArgbSave* m_save = nullptr;
    CRecordingInst* m_source = nullptr;
    std::unique_ptr<CPlaneBitmap> m_record;
};

TEST_F(ArgbSave, TheSavedFileIsAPngWithTheBitmapsPixels)
{
    const std::string path = TempPngPath("ravelbox-save-test.png");
    DeleteFileA(path.c_str());
    b.Link(m_source, 0, m_save, CInstArgbSave::kBitmapInput);
    m_save->TriggerId(m_source, 1, CInstArgbSave::kPathInput); // only input 2 saves
    m_source->m_stringAnswer = path.c_str();
    m_save->TriggerId(m_source, 1, CInstArgbSave::kBitmapInput);
    EXPECT_FALSE(FileExists(path));

    Save(path);
    ASSERT_TRUE(FileExists(path));
    std::wstring wide(path.begin(), path.end());
    {
        Gdiplus::Bitmap back(wide.c_str());
        ASSERT_EQ(Gdiplus::Ok, back.GetLastStatus());
        EXPECT_EQ(5u, back.GetWidth());
        EXPECT_EQ(3u, back.GetHeight());
        GUID format;
        back.GetRawFormat(&format);
        EXPECT_TRUE(IsEqualGUID(Gdiplus::ImageFormatPNG, format));
        for (POINT p : {POINT{0, 0}, POINT{4, 0}, POINT{2, 1}, POINT{4, 2}}) {
            Gdiplus::Color saved;
            Gdiplus::Color read;
            m_record->m_pBitmap->GetPixel(p.x, p.y, &saved);
            back.GetPixel(p.x, p.y, &read);
            EXPECT_TRUE(ColorsNear(saved.GetValue(), read.GetValue(), 0)) << p.x << "," << p.y;
        }
    }
    DeleteFileA(path.c_str());
}

TEST_F(ArgbSave, WithoutABitmapNothingIsWritten)
{
    const std::string path = TempPngPath("ravelbox-save-none.png");
    DeleteFileA(path.c_str());
    Save(path); // the bitmap input is unlinked
    EXPECT_FALSE(FileExists(path));
}

// A save can be fired from the audio thread, so a path that names no file, or one that
// cannot be written, is reported to nobody: the status stays in the bitmap object.
TEST_F(ArgbSave, AFailedSaveIsReportedToNobody)
{
    b.Link(m_source, 0, m_save, CInstArgbSave::kBitmapInput);
    for (const std::string& path : {std::string(), TempPngPath("no-such-folder-ravelbox\\image.png")}) {
        MessageRecorder messages;
        Save(path);
        EXPECT_FALSE(!path.empty() && FileExists(path)) << path;
        EXPECT_TRUE(messages.Texts().empty()) << "'" << path << "'";
        EXPECT_NE(Gdiplus::Ok, m_record->m_pBitmap->GetLastStatus()) << "'" << path << "'";
    }
}

// Paths that cannot be written, saved from the user-interface thread and from a thread of
// its own as the audio thread would: no box on either, no file, the status in the bitmap.
TEST_F(ArgbSave, AFailedSaveOnAnyThreadShowsNoBox)
{
    b.Link(m_source, 0, m_save, CInstArgbSave::kBitmapInput);
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::vector<std::string> paths = {
        std::string(),
        TempPngPath("no-such-folder-ravelbox-2\\deeper\\image.png"),
        std::string(dir),                             // a folder, not a file
        TempPngPath("bad<name>|ravelbox.png"),        // characters no file name may hold
        TempPngPath(std::string(400, 'x').c_str()),   // longer than any path
        "Q:\\ravelbox\\no-drive.png",
    };
    for (bool worker : {false, true}) {
        for (const std::string& path : paths) {
            MessageRecorder messages;
            m_source->m_stringAnswer = path.c_str();
            if (worker)
                std::thread([&] { m_save->TriggerId(m_source, 1, CInstArgbSave::kSaveInput); }).join();
            else
                m_save->TriggerId(m_source, 1, CInstArgbSave::kSaveInput);
            EXPECT_TRUE(messages.Texts().empty()) << "'" << path << "' on the worker: " << worker;
            EXPECT_NE(Gdiplus::Ok, m_record->m_pBitmap->GetLastStatus()) << "'" << path << "' worker " << worker;
        }
    }
}

}
