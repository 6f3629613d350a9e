// makedemo: writes the demo schematic (DemoSchematic.h) with the project's own writers.
//
// usage: makedemo OUT.qvl
#include <cstdio>
#include "catalogue/Registration.h"
#include "engine/Synth.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "tools/demo/DemoSchematic.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedemo OUT.qvl\n");
        return 1;
    }
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    // A console tool has nobody to click a box away: what the engine reports goes to stderr.
    SetMessageBoxHook([](const char* text, UINT) {
        std::fprintf(stderr, "makedemo: %s\n", text);
        return IDOK;
    });
    try {
        CSynth synth;
        BuildDemoSchematic(synth);
        CMemFile memory;
        if (!WriteDemoArchive(synth, memory)) {
            std::fprintf(stderr, "makedemo: %s not written\n", argv[1]);
            return 1;
        }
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
