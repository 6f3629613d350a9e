// A mutation loop over Bitmap component records, whose image is a PNG file inside the
// schematic. It makes small fixture records (images of a few sizes and pixel formats, no
// image, bytes that are no PNG), then reads mutated copies through the component's reader.
// A third of the inputs are mutated anywhere; the others only inside the image, with the
// record's length kept right, and half of those with the PNG's chunk checksums made right
// again, so that changed sizes and chunk contents reach the decoder instead of stopping at
// a checksum.
// An image that loads is split into its four planes and written back as a record. It
// reports a crash (with the input saved beside it) or a read that hangs; otherwise the
// crash-free count.
//
// Run under Wine: wine bench_BitmapFuzz.exe [inputs] [seed]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>
#include "bench/FuzzHarness.h"
#include "engine/InstModule.h"
#include "engine/PngCheck.h"
#include "engine/Synth.h"
#include "engine/PlayerApp.h"
#include "frontpanel/BytePlane.h"
#include "frontpanel/InstBitmap.h"
#include "frontpanel/PlaneBitmap.h"
#include "platform/App.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

const char* const kSavedInputPattern = "bitmapfuzz-%s-%ld.rec";

namespace {

// Where the image starts in a fixture record: type id, version, x, y, instance id, an
// empty caption and the length.
constexpr size_t kImageOffset = 2 + 2 + 3 + 1 + 4;

std::vector<BYTE> Written(CInst& inst)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        inst.SaveBin(ar);
        ar.Flush();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// The record of a Bitmap component holding a width x height image of the pixel format.
std::vector<BYTE> ImageRecord(CInstBitmap& bitmap, int width, int height, Gdiplus::PixelFormat format)
{
    auto* image = new Gdiplus::Bitmap(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, Gdiplus::Color(BYTE(255 - 7 * x), BYTE(30 * x), BYTE(20 * y), BYTE(x ^ y)));
    delete bitmap.m_pImage;
    bitmap.m_pImage = new CPlaneBitmap(image);
    std::vector<BYTE> record = Written(bitmap);
    delete bitmap.m_pImage;
    bitmap.m_pImage = nullptr;
    return record;
}

std::vector<std::vector<BYTE>> Fixtures(CInstBitmap& bitmap)
{
    std::vector<std::vector<BYTE>> fixtures = {
        ImageRecord(bitmap, 16, 8, PixelFormat32bppARGB),
        ImageRecord(bitmap, 1, 1, PixelFormat32bppARGB),
        ImageRecord(bitmap, 5, 3, PixelFormat24bppRGB),
        ImageRecord(bitmap, 40, 2, PixelFormat32bppARGB),
        Written(bitmap), // no image
    };
    std::vector<BYTE> noPng = Written(bitmap);
    noPng.resize(noPng.size() - 4);
    const BYTE junk[] = {12, 0, 0, 0, 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    noPng.insert(noPng.end(), junk, junk + sizeof junk);
    fixtures.push_back(noPng);
    return fixtures;
}

DWORD BigEndian(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }

// Walks the chunks after the PNG signature and writes each chunk's checksum anew.
void FixPngChecksums(std::vector<BYTE>& data)
{
    const BYTE signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto at = std::search(data.begin(), data.end(), signature, signature + sizeof signature);
    if (at == data.end())
        return;
    size_t pos = size_t(at - data.begin()) + sizeof signature;
    while (pos + 12 <= data.size()) {
        const DWORD length = BigEndian(&data[pos]);
        if (length > data.size() - pos - 12)
            return;
        const DWORD crc = Crc32(&data[pos + 4], 4 + size_t(length));
        BYTE* out = &data[pos + 8 + length];
        out[0] = BYTE(crc >> 24);
        out[1] = BYTE(crc >> 16);
        out[2] = BYTE(crc >> 8);
        out[3] = BYTE(crc);
        pos += 12 + size_t(length);
    }
}

// The record's image bytes mutated, the length before them written anew and, when asked,
// the PNG's chunk checksums made right again.
void MutateImage(std::vector<BYTE>& record, std::mt19937& rng, bool fixChecksums)
{
    if (record.size() < kImageOffset)
        return;
    std::vector<BYTE> image(record.begin() + kImageOffset, record.end());
    Mutate(image, rng);
    if (fixChecksums)
        FixPngChecksums(image);
    record.resize(kImageOffset - 4);
    const DWORD n = DWORD(image.size());
    const BYTE length[4] = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
    record.insert(record.end(), length, length + 4);
    record.insert(record.end(), image.begin(), image.end());
}

struct Outcome {
    long images = 0;     // read, with an image
    long noImage = 0;    // read, without one
    long refused = 0;    // an archive error
    long long pixels = 0;
};

void ReadRecord(CInstBitmap& bitmap, Outcome& outcome)
{
    CMemFile file(g_current.data(), UINT(g_current.size()));
    CArchive ar(&file, CArchive::load);
    try {
        WORD typeId = 0;
        ar >> typeId;
        bitmap.LoadBin(ar);
    } catch (CException&) {
        ++outcome.refused;
        return;
    }
    CPlaneBitmap* image = bitmap.m_pImage;
    if (!image) {
        ++outcome.noImage;
        return;
    }
    ++outcome.images;
    for (int channel = 0; channel < 4; ++channel) {
        std::unique_ptr<CBytePlane> plane = image->MakePlane(channel);
        if (plane)
            outcome.pixels += static_cast<long long>(plane->PixelCount());
    }
    Written(bitmap);
}

} // namespace

int main(int argc, char** argv)
{
    const long inputs = argc > 1 ? std::atol(argv[1]) : 5000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : unsigned(GetTickCount());
    StartFuzzProcess();

    Outcome outcome;
    long crashFree = 0;
    {
        CSynth synth;
        CInstModule root(&synth, nullptr, nullptr, 10, 10, 0, 0);
        CInstBitmap bitmap(&synth, &root, nullptr, 0, 0, 0, 0);
        const std::vector<std::vector<BYTE>> fixtures = Fixtures(bitmap);

        // The fixtures themselves must read cleanly: four images, two without.
        Outcome baseline;
        for (const std::vector<BYTE>& fixture : fixtures) {
            g_current = fixture;
            ReadRecord(bitmap, baseline);
        }
        if (baseline.images != 4 || baseline.noImage != 2)
            std::printf("a fixture did not read as made: %ld images, %ld without, %ld refused\n", baseline.images,
                        baseline.noImage, baseline.refused);

        HANDLE watchdog = CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
        std::mt19937 rng(seed);
        const DWORD start = GetTickCount();
        for (long i = 0; i < inputs; ++i) {
            g_current = fixtures[rng() % fixtures.size()];
            switch (i % 3) {
            case 0: // anywhere in the record
                Mutate(g_current, rng);
                break;
            case 1: // inside the PNG, with the record's length kept right
                MutateImage(g_current, rng, false);
                break;
            default: // inside the PNG, with its checksums made right as well
                MutateImage(g_current, rng, true);
                break;
            }
            ++g_iteration;
            g_started = GetTickCount();
            ReadRecord(bitmap, outcome);
            g_started = 0;
            ++crashFree;
        }
        g_done = true;
        WaitForSingleObject(watchdog, INFINITE);
        CloseHandle(watchdog);
        std::printf("seed %u: %ld inputs in %.1f s: %ld with an image, %ld without, %ld refused, %lld plane "
                    "pixels; 0 crashes, 0 hangs; crash-free count %ld\n",
                    seed, long(g_iteration), (GetTickCount() - start) / 1000.0, outcome.images, outcome.noImage,
                    outcome.refused, outcome.pixels, crashFree);
    }
    AfxDllProcessDetach();
    return 0;
}
