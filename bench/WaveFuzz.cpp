// A mutation loop over wave files for the wave reader and the wave-file component. It makes
// small fixture files (stereo, mono, the format after the data, odd-sized chunks, a format
// with extra bytes, a list chunk), then loads mutated copies: every other input as a disk
// file through the component's load, the others as memory files through the reader, read
// to the end of their data. It reports a crash (with the input saved beside it), a load
// that hangs, and a load that leaves a handle open; otherwise the crash-free count.
//
// Run under Wine: wine bench_WaveFuzz.exe [inputs] [seed]
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>
#include "bench/FuzzHarness.h"
#include "components/InstWaveFile.h"
#include "components/io/MmioWaveFile.h"
#include "engine/PlayerApp.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/WaveFixtures.h"

const char* const kSavedInputPattern = "wavefuzz-%s-%ld.wav";

namespace {

const DWORD kLargestRead = 4 * CInstWaveFile::kMaxFrames;

std::vector<WaveBytes> Fixtures()
{
    std::vector<short> ramp;
    for (int i = 0; i < 64; ++i)
        ramp.push_back(short(i * 1000 - 32000));
    const WaveBytes pcm = FormatBody(WAVE_FORMAT_PCM, 2, 16);
    return {
        PcmWave(2, Samples(ramp)),
        PcmWave(1, Samples({1, -1, 32767, -32768, 5})),
        RiffFile({{"data", Samples(ramp)}, {"fmt ", pcm}}),
        RiffFile({{"junk", {1, 2, 3}}, {"fmt ", pcm}, {"pad ", {9}}, {"data", {1, 2, 3, 4, 5}}}),
        RiffFile({{"fmt ", FormatBody(0xFFFE, 2, 16, WaveBytes(22, 0x11))}, {"data", Samples({7, 8, 9, 10})}}),
        RiffFile({{"LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 2, 0, 0, 0, 'x', 0}}, {"fmt ", pcm},
                  {"data", Samples(ramp)}}),
    };
}

struct Outcome {
    long loaded = 0;     // opened, with data read to its end
    long short_ = 0;     // opened, but the file ended inside its data
    long refused = 0;    // not opened
    long leaks = 0;      // a handle left open after the reader closed
    long long bytes = 0; // data bytes delivered
};

// The component's own load, from a disk file; its reader is closed afterwards.
void LoadThroughComponent(CRecordingInst* name, CInstWaveFile* wave, TempWaveFile& file, Outcome& outcome)
{
    file.Write(g_current);
    name->m_stringAnswer = file.Path().c_str();
    wave->TriggerId(name, 0, 0);
    if (!wave->m_pReader)
        ++outcome.refused;
    else if (wave->m_frameCount < int(std::min<DWORD>(wave->m_pReader->GetSize() / 4, CInstWaveFile::kMaxFrames)))
        ++outcome.short_;
    else
        ++outcome.loaded;
    outcome.bytes += 4LL * wave->m_frameCount;
    wave->m_pReader.reset();
}

// The reader on a memory file, read in pieces to the end of its data.
void LoadFromMemory(std::vector<BYTE>& buffer, Outcome& outcome)
{
    CMmioWaveFile reader;
    if (reader.OpenMemory(g_current.data(), DWORD(g_current.size())) != S_OK) {
        ++outcome.refused;
        return;
    }
    const DWORD wanted = std::min(reader.GetSize(), kLargestRead);
    DWORD total = 0;
    HRESULT result = S_OK;
    while (total < wanted && result == S_OK) {
        DWORD n = 0;
        result = reader.Read(buffer.data() + total, std::min<DWORD>(wanted - total, 1000), &n);
        total += n;
        if (n == 0)
            break;
    }
    ++(result == S_OK && total == wanted ? outcome.loaded : outcome.short_);
    outcome.bytes += total;
}

} // namespace

int main(int argc, char** argv)
{
    const long inputs = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : unsigned(GetTickCount());
    StartFuzzProcess();

    Outcome outcome;
    long crashFree = 0;
    {
        SchematicBuilder b;
        CRecordingInst* name = b.Add<CRecordingInst>(b.Root(), b.Record("Name", {}, {"stringOutput"}));
        CInstWaveFile* wave = b.Add<CInstWaveFile>(b.Root(), TableRecord(CInstWaveFile::kTypeId));
        b.Link(name, 0, wave, 0);
        const std::vector<WaveBytes> fixtures = Fixtures();
        TempWaveFile file(fixtures[0]);
        std::vector<BYTE> buffer(kLargestRead);

        // The fixtures themselves must load cleanly.
        Outcome baseline;
        for (const WaveBytes& fixture : fixtures) {
            g_current = fixture;
            LoadThroughComponent(name, wave, file, baseline);
            LoadFromMemory(buffer, baseline);
        }
        if (baseline.loaded != long(2 * fixtures.size()))
            std::printf("a fixture did not load cleanly\n");

        HANDLE watchdog = CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
        std::mt19937 rng(seed);
        const DWORD start = GetTickCount();
        for (long i = 0; i < inputs; ++i) {
            g_current = fixtures[rng() % fixtures.size()];
            Mutate(g_current, rng);
            ++g_iteration;
            DWORD handlesBefore = 0;
            DWORD handlesAfter = 0;
            GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
            g_started = GetTickCount();
            if (i % 2 == 0)
                LoadThroughComponent(name, wave, file, outcome);
            else
                LoadFromMemory(buffer, outcome);
            g_started = 0;
            GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
            if (handlesAfter > handlesBefore) {
                ++outcome.leaks;
                std::printf("LEAK at input %ld: %lu handles left open\n", long(g_iteration),
                            handlesAfter - handlesBefore);
                SaveInput("leak");
            }
            ++crashFree;
        }
        g_done = true;
        WaitForSingleObject(watchdog, INFINITE);
        CloseHandle(watchdog);
        std::printf("seed %u: %ld inputs in %.1f s: %ld loaded, %ld read short, %ld refused, %lld data bytes, "
                    "%ld messages; 0 crashes, 0 hangs, %ld leaks; crash-free count %ld\n",
                    seed, long(g_iteration), (GetTickCount() - start) / 1000.0, outcome.loaded, outcome.short_,
                    outcome.refused, outcome.bytes, long(g_messages), outcome.leaks, crashFree);
    }
    AfxDllProcessDetach();
    return outcome.leaks ? 1 : 0;
}
