/*
 * Builds patches, plays them as a plug-in instance and edits their links by mouse, for tests that
 * compare the sound. A PlayedPatch gathers components into an archive; a PlayedInstance loads that
 * archive, takes MIDI and renders blocks through the effect's own calls. Link edits go through the
 * editor window, so they need an instance made with an editor. InChildProcess lets a test run its
 * body in a separate process.
 */
#include "tests/frontpanel/edits/PlayedInstance.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "components/InstADSR.h"
#include "components/InstGen.h"
#include "components/InstMultPoly.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Synth.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/RunProgram.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;
const POINT kEmptySpace = {30, 8};  // a grid point that no component of a played patch covers
constexpr char kChildVariable[] = "RAVELBOX_PLAYED_CHILD";
constexpr DWORD kChildMilliseconds = 300000;
constexpr short kSawTypeId = 121;

POINT Pixel(POINT grid) { return POINT{kZoom * grid.x, kZoom * grid.y}; }

// Takes pixels, so grid places go through Pixel first. Messages are pumped after the release, so
// that posted ones are handled before the caller checks the links.
void Drag(CVstWnd* wnd, POINT from, POINT to)
{
    MouseDown(wnd, from.x, from.y);
    MouseMove(wnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
    MouseMove(wnd, to.x, to.y);
    MouseUp(wnd, to.x, to.y);
    PumpMessages();
}

}  // namespace

PlayedInstance::PlayedInstance(const ArchiveBytes& archive, bool withEditor)
{
    {
        // The schematic file exists only within this block, so the instance has to be created
        // inside it.
        ScopedSchematicFile file(archive);
        m_instance = std::make_unique<EntryInstance>();
    }
    AEffect* effect = m_instance->Effect();
    // Returning here leaves m_host empty, which tells the destructor that there is no editor to
    // close.
    if (!effect || !withEditor)
        return;
    m_host = std::make_unique<HostWindow>();
    effect->dispatcher(effect, effEditOpen, 0, 0, m_host->m_hWnd, 0.0f);
    m_wnd = EditorWindowOf(Synth());
}

PlayedInstance::~PlayedInstance()
{
    // The editor closes while both the effect and its parent window still exist; m_host is
    // destroyed only after this body, when the instance is gone.
    AEffect* effect = m_instance->Effect();
    if (effect && m_host)
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    m_instance.reset();
}

AEffect* PlayedInstance::Effect() { return m_instance->Effect(); }
CSynth* PlayedInstance::Synth() { return m_instance->Synth(); }
CSchematic* PlayedInstance::Level() { return Synth()->m_pRoot->GetSchematic(); }

// Gives the first component at exactly this grid place, or null; slots of the array may be empty.
CInst* PlayedInstance::At(POINT place)
{
    CSchematic* level = Level();
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        CInst* inst = level->m_insts.GetAt(i);
        if (inst && inst->m_x == place.x && inst->m_y == place.y)
            return inst;
    }
    return nullptr;
}

void PlayedInstance::Midi(int status, int note, int velocity) { SendMidi(Effect(), status, note, velocity); }

// Returns the left channel only, n times kPlayedBlock samples. The right channel is covered by the
// two counters, which add up over all calls on this instance.
std::vector<float> PlayedInstance::Blocks(int n)
{
    std::vector<float> played;
    float left[kPlayedBlock], right[kPlayedBlock];
    for (int b = 0; b < n; ++b) {
        float* outputs[2] = {left, right};
        Effect()->processReplacing(Effect(), nullptr, outputs, kPlayedBlock);
        for (int i = 0; i < kPlayedBlock; ++i) {
            m_nonFinite += !std::isfinite(left[i]) || !std::isfinite(right[i]);
            // Compares bits, so 0.0 against -0.0 counts as apart while identical NaNs do not.
            m_channelsApart += std::memcmp(&left[i], &right[i], sizeof(float)) != 0;
        }
        played.insert(played.end(), left, left + kPlayedBlock);
    }
    return played;
}

// Stops at the first block after which no voice unit is left, and plays nothing if there is none
// at the start. The samples are dropped, but the counters of Blocks still see them.
bool PlayedInstance::Drain(int most)
{
    for (int i = 0; i < most && Synth()->m_voiceUnits.GetSize() > 0; ++i)
        Blocks(1);
    return Synth()->m_voiceUnits.GetSize() == 0;
}

std::vector<float> PlayedInstance::Probe(int note, int held, int after)
{
    Midi(0x90, note, 100);
    std::vector<float> played = Blocks(held);
    Midi(0x80, note, 0);
    const std::vector<float> tail = Blocks(after);
    played.insert(played.end(), tail.begin(), tail.end());
    // The drained blocks stay out of the result, so its length is always held plus after blocks
    // and two probes can be compared sample by sample.
    EXPECT_TRUE(Drain()) << "the probe's unit is released once its lanes have ended";
    return played;
}

void PlayedInstance::TakeAwayLinkInto(CInstInput* input)
{
    // A failed assertion leaves only this method; the calling test goes on.
    ASSERT_NE(nullptr, m_wnd);
    Drag(m_wnd, Pixel(POINT{input->GetX(), input->GetY()}), Pixel(kEmptySpace));
    EXPECT_EQ(0, input->GetLinkCount()) << "the link is taken away";
}

void PlayedInstance::DrawLink(CInstOutput* output, CInstInput* input)
{
    ASSERT_NE(nullptr, m_wnd);
    // The input may already have links, so the check is for one more than before.
    const int before = input->GetLinkCount();
    Drag(m_wnd, Pixel(POINT{output->GetX(), output->GetY()}), Pixel(POINT{input->GetX(), input->GetY()}));
    EXPECT_EQ(before + 1, input->GetLinkCount()) << "the link is drawn";
}

// Equality is by bits, as in Blocks. The text in where is written only when the result is false,
// and names the first difference.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b, std::string* where)
{
    if (a.size() != b.size()) {
        *where = "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            *where = "sample " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
            return false;
        }
    return true;
}

// m_ends is built inside m_b, so m_b has to be constructed first.
PlayedPatch::PlayedPatch() : m_ends(BuildVoiceEnds(m_b)) { PlaceVoiceEnds(m_ends, 50, 64); }

CInst* PlayedPatch::NumberBox(float value)
{
    CInst* box = AddNumberBox(m_b, value);
    Place(box, false);
    return box;
}

void PlayedPatch::EnvelopeTimes(CInst* envelope)
{
    const float times[4] = {0.001f, 0.01f, 0.5f, 0.01f};
    for (int i = 0; i < 4; ++i)
        Link(NumberBox(times[i]), 0, envelope, i);
}

// The product's output is left unlinked here, for the caller to connect the returned component.
CInst* PlayedPatch::SawTimesEnvelope()
{
    auto* saw = Add<CInstGen>(TableRecord(kSawTypeId));
    Link(m_ends.notes, CInstNoteToGF::kFreqOutput, saw, 0);
    auto* envelope = Add<CInstADSR>(ToolboxRecord("ADSR"));
    EnvelopeTimes(envelope);
    auto* shaped = Add<CInstMultPoly>(ToolboxRecord("Mult"));
    Link(saw, 0, shaped, 0);
    Link(envelope, 0, shaped, 1);
    return shaped;
}

ArchiveBytes PlayedPatch::Archive() { return WriteSchematicArchive(m_b.Root(), InstrumentHeader(false)); }

void PlayedPatch::Place(CInst* inst, bool inView)
{
    // In view: seven places a row from grid row 26 on, below the chain's ends. Out of view:
    // sixteen a row from grid column 90 on, right of the editor's 75 grid columns.
    if (inView) {
        // For n = 8 this gives column 14, row 34.
        const int n = m_inView++;
        inst->m_x = BYTE(4 + 10 * (n % 7));
        inst->m_y = BYTE(26 + 8 * (n / 7));
    } else {
        // For n = 17 this gives column 100, row 10. The last column of a row is 240, which still
        // fits a BYTE.
        const int n = m_outOfView++;
        inst->m_x = BYTE(90 + 10 * (n % 16));
        inst->m_y = BYTE(2 + 8 * (n / 16));
    }
}

// True means the caller is in the child and should run the test body; false means the parent has
// already run it there and reported the outcome.
bool InChildProcess()
{
    char flag[4] = {};
    if (::GetEnvironmentVariableA(kChildVariable, flag, sizeof flag) > 0)
        return true;
    // The variable makes the child take the early return above instead of starting a child of its
    // own.
    const ProgramResult child =
        RunTestsInChild(CurrentTestFilter(), {std::string(kChildVariable) + "=1"}, kChildMilliseconds);
    EXPECT_TRUE(child.started) << child.err;
    // Without a started child, the time and exit status checks would mean nothing.
    if (!child.started)
        return false;
    EXPECT_FALSE(child.timedOut) << "the child process ended in time";
    EXPECT_EQ(0u, DWORD(child.exitCode)) << "the child process's exit status (0xC0000005 is an access violation); its "
                                            "failures are printed above";
    return false;
}
