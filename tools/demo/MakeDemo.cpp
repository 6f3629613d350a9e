// makedemo: writes the demo schematic with the project's own writers. The schematic is an
// instrument without an editor: the MIDI input drives the note-to-voice component, whose
// velocity stream is mixed down to one mono stream that both audio outputs play, so every
// sounding note adds its velocity to the output.
//
// usage: makedemo OUT.qvl
#include <cstdio>
#include <memory>
#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "components/InstLeftOut.h"
#include "components/InstMidiExtIn.h"
#include "components/InstNoteToGF.h"
#include "components/InstPolyToMono.h"
#include "components/InstRightOut.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/File.h"

namespace {

// The archive header: format byte without a version, the reserved word, instrument, no
// editor, no groups, no frame words. The root module's record and the closing byte follow.
constexpr BYTE kFormatNoVersion = 0xFF;
constexpr WORD kReservedWord = 1;
constexpr BYTE kInstrument = 1;
constexpr BYTE kNoEditor = 1;
constexpr BYTE kNoGroups = 0;
constexpr BYTE kNoFrame = 0;
constexpr BYTE kClosingByte = 0;

template <typename T>
T* Place(CSynth& synth, CInstModule* root, CSymbol* record, int x, int y)
{
    T* inst = new T(&synth, root, record, x, y, 0, 0);
    root->GetSchematic()->AddInst(inst);
    return inst;
}

void Connect(CInstModule* owner, CInst* from, int out, CInst* to, int in)
{
    auto* link = new CLink(owner);
    link->SetInput(to->GetInput(in));
    link->SetOutput(from->GetOutput(out));
    owner->AddLink(link);
}

void BuildDemo(CSynth& synth)
{
    auto* root = new CInstModule(&synth, nullptr, nullptr, 10, 10, 0, 0);
    root->isRoot = 1;
    synth.m_pRoot = root;
    auto* midi = Place<CInstMidiExtIn>(synth, root, FindToolboxSymbol("MidiExtIn"), 2, 4);
    auto* notes = Place<CInstNoteToGF>(synth, root, FindSymbolById(CInstNoteToGF::kTypeId), 10, 4);
    auto* mono = Place<CInstPolyToMono>(synth, root, FindToolboxSymbol("PolyToMono"), 18, 6);
    auto* left = Place<CInstLeftOut>(synth, root, FindToolboxSymbol("LeftOut"), 26, 4);
    auto* right = Place<CInstRightOut>(synth, root, FindToolboxSymbol("RightOut"), 26, 10);
    Connect(root, midi, 0, notes, 0);
    Connect(root, notes, CInstNoteToGF::kVelOutput, mono, 0);
    Connect(root, mono, 0, left, 0);
    Connect(root, mono, 0, right, 0);
}

void WriteArchive(CSynth& synth, CFile& file)
{
    CArchive ar(&file, CArchive::store);
    ar << kFormatNoVersion << kReservedWord << kInstrument << kNoEditor << kNoGroups << kNoFrame;
    synth.m_pRoot->SaveBin(ar);
    ar << kClosingByte;
    ar.Close();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedemo OUT.qvl\n");
        return 1;
    }
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    try {
        CSynth synth;
        BuildDemo(synth);
        CMemFile memory;
        WriteArchive(synth, memory);
        CFile out;
        if (!out.Open(argv[1], CFile::modeCreate | CFile::modeWrite)) {
            std::fprintf(stderr, "makedemo: cannot write %s\n", argv[1]);
            return 1;
        }
        out.Write(memory.GetData(), UINT(memory.GetLength()));
        out.Close();
        std::printf("makedemo: wrote %s (%u bytes)\n", argv[1], unsigned(memory.GetLength()));
    } catch (const CException& e) {
        std::fprintf(stderr, "makedemo: %s\n", e.GetErrorMessage().GetString());
        return 1;
    }
    return 0;
}
