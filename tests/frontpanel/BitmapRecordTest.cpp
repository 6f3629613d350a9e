// The Bitmap component's record keeps its image as a PNG file, written and decoded by
// GDI+; the PNG encoder is found by its MIME type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "frontpanel/BytePlane.h"
#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "frontpanel/ImageEncoder.h"
#include "frontpanel/InstBitmap.h"
#include "frontpanel/PlaneBitmap.h"
#include "tests/frontpanel/RecordBytes.h"
#include "platform/Exceptions.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A colour that differs in every pixel of a 16 x 8 image, with a few alpha levels.
Gdiplus::ARGB TestColour(int x, int y)
{
    return Gdiplus::ARGB(0xFF - 0x40 * (x % 3)) << 24 | Gdiplus::ARGB(x * 15) << 16 | Gdiplus::ARGB(y * 30) << 8 |
           0x5A;
}

// The record of a Bitmap component holding a width x height image, as written.
Bytes RecordWithImage(int width, int height)
{
    CSynth synth;
    CInstModule root(&synth, nullptr, nullptr, 10, 10, 0, 0);
    CInstBitmap original(&synth, &root, nullptr, 0, 0, 0, 0);
    auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && x < 64; ++x)
            bitmap->SetPixel(x, y, Gdiplus::Color(TestColour(x, y)));
    original.m_pImage = new CPlaneBitmap(bitmap);
    return SaveRecord(original);
}

class BitmapRecord : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }

    std::unique_ptr<CInstBitmap> Make()
    {
        return std::make_unique<CInstBitmap>(&m_synth, &m_root, nullptr, 0, 0, 0, 0);
    }

    GdiplusSession m_gdiplus;
    CSynth m_synth;
    CInstModule m_root{&m_synth, nullptr, nullptr, 10, 10, 0, 0};
};

TEST_F(BitmapRecord, ImageTravelsAsPngAndComesBackWithItsSizeAndPixels)
{
    auto original = Make();
    auto* bitmap = new Gdiplus::Bitmap(16, 8, PixelFormat32bppARGB);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap->SetPixel(x, y, Gdiplus::Color(TestColour(x, y)));
    original->m_pImage = new CPlaneBitmap(bitmap);
    Bytes written = SaveRecord(*original);

    ArchiveOver in(written);
    WORD typeId = 0;
    BYTE header[6];
    in.Ar() >> typeId;
    EXPECT_EQ(298, typeId);
    in.Ar().ReadExact(header, 6); // u16 version, x, y, instance id, empty caption
    DWORD length = 0;
    in.Ar() >> length;
    ASSERT_EQ(in.Left(), length);
    BYTE signature[4];
    in.Ar().ReadExact(signature, 4);
    EXPECT_EQ(0x89, signature[0]);
    EXPECT_EQ('P', signature[1]);
    EXPECT_EQ('N', signature[2]);
    EXPECT_EQ('G', signature[3]);

    auto copy = Make();
    ArchiveOver again(written);
    again.Ar() >> typeId;
    copy->LoadBin(again.Ar());
    ASSERT_NE(nullptr, copy->m_pImage);
    EXPECT_EQ(16, copy->m_pImage->m_width);
    EXPECT_EQ(8, copy->m_pImage->m_height);
    const POINT probes[] = {{0, 0}, {15, 0}, {0, 7}, {15, 7}, {7, 3}, {10, 5}};
    for (POINT p : probes) {
        Gdiplus::Color color;
        copy->m_pImage->m_pBitmap->GetPixel(p.x, p.y, &color);
        EXPECT_TRUE(ColorsNear(TestColour(p.x, p.y), color.GetValue(), 0)) << p.x << "," << p.y;
    }
}

TEST_F(BitmapRecord, WithoutAnImageTheRecordEndsWithALengthOfZero)
{
    auto empty = Make();
    Bytes written = SaveRecord(*empty);
    Bytes expected = WriteRecord([&empty](CArchive& ar) {
        ar << WORD(298) << WORD(1) << empty->m_x << empty->m_y << empty->instId << CString() << DWORD(0);
    });
    EXPECT_EQ(expected, written);

    ArchiveOver in(written);
    WORD typeId = 0;
    in.Ar() >> typeId;
    auto copy = Make();
    copy->LoadBin(in.Ar());
    EXPECT_EQ(nullptr, copy->m_pImage);
    EXPECT_EQ(0u, in.Left());
}

// Bytes that are no image leave the component without one; they are consumed, so that the
// next record is read in step.
TEST_F(BitmapRecord, BytesThatDoNotDecodeAreConsumedAndGiveNoImage)
{
    Bytes record = WriteRecord([](CArchive& ar) {
        ar << WORD(1) << BYTE(1) << BYTE(2) << BYTE(3) << CString("b");
        ar << DWORD(9);
        ar.Write("not a png", 9);
        ar << BYTE(0x7A); // the first byte of whatever follows
    });
    auto bitmap = Make();
    ArchiveOver in(record);
    bitmap->LoadBin(in.Ar());
    EXPECT_EQ(nullptr, bitmap->m_pImage);
    ASSERT_EQ(1u, in.Left());
    BYTE next = 0;
    in.Ar() >> next;
    EXPECT_EQ(0x7A, next);
}

TEST_F(BitmapRecord, PngEncoderIsFoundByItsExactMimeType)
{
    CLSID clsid = {};
    EXPECT_GE(GetEncoderClsid(L"image/png", &clsid), 0);
    EXPECT_FALSE(IsEqualGUID(CLSID{}, clsid));

    CLSID untouched = {};
    untouched.Data1 = 0x12345678;
    CLSID probe = untouched;
    EXPECT_EQ(-1, GetEncoderClsid(L"IMAGE/PNG", &probe));
    EXPECT_EQ(-1, GetEncoderClsid(L"image/none", &probe));
    EXPECT_TRUE(IsEqualGUID(untouched, probe));
}


// Read after the type id, as the level reader hands the record over.
void LoadAfterTypeId(CInstBitmap& bitmap, const Bytes& record)
{
    ArchiveOver in(record);
    WORD typeId = 0;
    in.Ar() >> typeId;
    bitmap.LoadBin(in.Ar());
}

TEST_F(BitmapRecord, A16By8ImageAnswersItsSizeAndFiresImageWidthHeightAfterLoading)
{
    SchematicBuilder b;
    auto* bitmap = b.Add<CInstBitmap>(b.Root(), TableRecord(CInstBitmap::kTypeId));
    auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"bitmapInput", "intInput", "intInput"}, {}));
    for (int i = 0; i < 3; ++i)
        b.Link(bitmap, i, probe, i);
    LoadAfterTypeId(*bitmap, RecordWithImage(16, 8));
    ASSERT_NE(nullptr, bitmap->GetBitmapLeft(0));
    EXPECT_EQ(16, bitmap->GetBitmapLeft(0)->m_width);
    EXPECT_EQ(16, bitmap->GetInt(0, 1));
    EXPECT_EQ(8, bitmap->GetInt(0, 2));
    EXPECT_EQ(0, bitmap->GetInt(0, 0));

    bitmap->InitValues();
    ASSERT_EQ(3u, probe->m_calls.size());
    std::vector<unsigned long> stamps;
    for (int i = 0; i < 3; ++i) {
        const std::string& call = probe->m_calls[i];
        EXPECT_EQ(" @" + std::to_string(i), call.substr(call.size() - 3)) << call;
        stamps.push_back(std::stoul(call.substr(call.find(',') + 1)));
    }
    EXPECT_NE(stamps[0], stamps[1]);
    EXPECT_NE(stamps[1], stamps[2]);

    // Without an image: none, zeros, and nothing fires.
    probe->Clear();
    LoadAfterTypeId(*bitmap, SaveRecord(*Make()));
    EXPECT_EQ(nullptr, bitmap->GetBitmapLeft(0));
    EXPECT_EQ(0, bitmap->GetInt(0, 1));
    bitmap->InitValues();
    EXPECT_TRUE(probe->m_calls.empty());
}

// A record cut short inside its image is an archive error, raised before the image's
// length is allocated, and the component keeps no half-read image.
TEST_F(BitmapRecord, ATruncatedRecordIsAnArchiveErrorBeforeAnythingIsAllocated)
{
    Bytes record = RecordWithImage(16, 8);
    for (size_t cut : {size_t(1), size_t(20), record.size() - 12}) {
        Bytes shortRecord(record.begin(), record.end() - cut);
        auto bitmap = Make();
        EXPECT_THROW(LoadAfterTypeId(*bitmap, shortRecord), CArchiveException) << cut;
        EXPECT_EQ(nullptr, bitmap->m_pImage) << cut;
    }
    // A length that claims 4 GB with a few bytes behind it.
    Bytes huge = WriteRecord([](CArchive& ar) {
        ar << WORD(298) << WORD(1) << BYTE(0) << BYTE(0) << BYTE(0) << CString() << DWORD(0xFFFFFFF0u);
        ar.Write("abcd", 4);
    });
    auto bitmap = Make();
    EXPECT_THROW(LoadAfterTypeId(*bitmap, huge), CArchiveException);
}

// An image larger than the image limits is not kept; a length beyond the cap is skipped
// without being allocated. Either way the archive stays in step.
TEST_F(BitmapRecord, ImagesAndLengthsBeyondTheLimitsAreConsumedAndGiveNoImage)
{
    Bytes wide = RecordWithImage(kMaxImageSide + 1, 1);
    wide.push_back(0x7A);
    auto bitmap = Make();
    ArchiveOver in(wide);
    WORD typeId = 0;
    in.Ar() >> typeId;
    bitmap->LoadBin(in.Ar());
    EXPECT_EQ(nullptr, bitmap->m_pImage);
    EXPECT_EQ(1u, in.Left());

    const DWORD beyond = CInstBitmap::kMaxImageBytes + 1;
    Bytes big = WriteRecord([beyond](CArchive& ar) {
        ar << WORD(298) << WORD(1) << BYTE(0) << BYTE(0) << BYTE(0) << CString() << beyond;
        std::vector<BYTE> filler(beyond + 1, 0x7A);
        ar.Write(filler.data(), UINT(filler.size()));
    });
    ArchiveOver again(big);
    again.Ar() >> typeId;
    bitmap->LoadBin(again.Ar());
    EXPECT_EQ(nullptr, bitmap->m_pImage);
    EXPECT_EQ(1u, again.Left());
}

}
