// A plug-in instance made through the entry from a schematic archive and played as a host
// plays it, one block of 256 frames after another, with its editor open on a host window of
// its own when asked, and the link edits a user makes there with the mouse. Besides: a
// patch builder that places the components a test edits where the editor shows them, and
// a way to run a test's body in a process of its own.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/Inst.h"
#include "engine/Schematic.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/support/HostWindows.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

class EntryInstance;

constexpr int kPlayedBlock = 256;

class PlayedInstance {
public:
    PlayedInstance(const ArchiveBytes& archive, bool withEditor);
    ~PlayedInstance();
    PlayedInstance(const PlayedInstance&) = delete;
    PlayedInstance& operator=(const PlayedInstance&) = delete;

    AEffect* Effect();
    CSynth* Synth();
    CVstWnd* Window() { return m_wnd; }
    CSchematic* Level();
    // The component standing on the grid place, or null.
    CInst* At(POINT place);

    void Midi(int status, int note, int velocity);
    // n blocks; the left channel. Samples that are not finite numbers, or where the right
    // channel differs from the left, are counted.
    std::vector<float> Blocks(int n);
    // Blocks until the synth holds no voice unit, at most `most`: whether it came to that.
    bool Drain(int most = 400);
    // A note on the quiet synth: struck, held for `held` blocks, let go, `after` blocks more
    // kept; then the synth plays until its units are gone.
    std::vector<float> Probe(int note, int held = 8, int after = 8);

    // The link into the input taken away with the mouse: its input end dragged onto empty
    // space of the schematic.
    void TakeAwayLinkInto(CInstInput* input);
    // A link drawn with the mouse from the output to the input.
    void DrawLink(CInstOutput* output, CInstInput* input);

    int m_nonFinite = 0;
    int m_channelsApart = 0;

private:
    std::unique_ptr<HostWindow> m_host;
    std::unique_ptr<EntryInstance> m_instance;
    CVstWnd* m_wnd = nullptr;
};

// Whether the two runs hold the same bits sample for sample; where they first part in
// *where.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b, std::string* where);

// A patch for the played tests: the MIDI input, the note-to-voice component, the mix-down
// and the two outputs where the editor shows them; components that a test edits on a
// lattice below them, inside the editor's view; every other component outside the view,
// where no pointer of a test comes.
class PlayedPatch {
public:
    PlayedPatch();
    SchematicBuilder& Builder() { return m_b; }
    const VelocityChain& Ends() const { return m_ends; }

    // A component of the catalogue's record, in view when it is to be edited.
    template <typename T>
    T* Add(CSymbol* record, bool inView = false)
    {
        T* inst = m_b.Add<T>(m_b.Root(), record);
        Place(inst, inView);
        return inst;
    }
    CInst* NumberBox(float value);
    // Number boxes of a quick envelope's times (attack, decay, sustain, release) into its
    // four inputs.
    void EnvelopeTimes(CInst* envelope);
    // The hand-written sawtooth of the lane frequency times a hand-written quick envelope.
    CInst* SawTimesEnvelope();
    void Link(CInst* from, int out, CInst* to, int in) { m_b.Link(from, out, to, in); }
    static POINT PlaceOf(const CInst* inst) { return POINT{inst->m_x, inst->m_y}; }
    ArchiveBytes Archive();

private:
    void Place(CInst* inst, bool inView);
    SchematicBuilder m_b;
    VelocityChain m_ends;
    int m_inView = 0;
    int m_outOfView = 0;
};

// Runs the current test once more in a child process of this test program, which runs
// the test's body: true in the child, which goes on with the body; false in the parent,
// which has checked that the child passed. A crash on code that still has the fault then
// fails this one test, not the whole program.
bool InChildProcess();
