// The application object's making, start-up and end: the steps that reach every layer
// (the level maker, the type table, the registries). The rest of the object, which
// needs only the engine, is in engine/PlayerApp.cpp and engine/Trailer.cpp.
#include "engine/PlayerApp.h"

#include <objbase.h>
#include "catalogue/TypeTable.h"
#include "engine/LevelReader.h"
#include "engine/Pitch.h"
#include "engine/wiring/FreeRegistries.h"
#include "engine/wiring/LevelFactory.h"
#include "platform/MessageBox.h"

// The one application object of the process.
CPlayerApp theApp;

CPlayerApp::CPlayerApp() : CWinApp(nullptr)
{
    ClearEntries();
    InstanceCount = 0;
    SchematicMemFile = nullptr;
    BuildNoteFrequencyTable();
    // Made with the application object, so that every program that links it reads levels.
    SetLevelComponentMaker(MakeLevelComponent);
}

CPlayerApp::~CPlayerApp()
{
    if (SchematicMemFile) {
        SchematicMemFile->Close();
        delete SchematicMemFile;
        SchematicMemFile = nullptr;
    }
    FreeRegistries();
}

bool CPlayerApp::InitInstance()
{
    CoInitialize(nullptr);
    LoadCursors();
    ClearSymbolTable();
    return CWinApp::InitInstance();
}

bool CPlayerApp::ProcessorFits()
{
    if (HasSSE() && HasSSE2())
        return true;
    AfxMessageBox("This machine does not support SSE instructions", MB_OK);
    return false;
}

