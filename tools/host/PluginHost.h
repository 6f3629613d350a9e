// Loading a plug-in and talking to it: the entry call, the host callback, and a crash
// report that names the step during which the plug-in faulted.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/vst/AEffect.h"

// Exit codes of the host.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;      // bad arguments, files that cannot be read or written
constexpr int kExitPlugin = 2;     // no library, no entry, no effect, bad magic, missing editor
constexpr int kExitCrash = 3;      // the plug-in faulted

// Marks the step that the following plug-in calls belong to, for the crash report.
class PluginStep {
public:
    explicit PluginStep(const char* step);
    ~PluginStep();
    PluginStep(const PluginStep&) = delete;
    PluginStep& operator=(const PluginStep&) = delete;

private:
    const char* m_previous;
};

// Reports a fault anywhere in the process (the plug-in's, as a rule) and ends it with kExitCrash.
void InstallCrashReport();

// Answers and presses OK on the message boxes the plug-in shows, printing their texts,
// so that a plug-in that reports an error cannot stall the host. The watcher starts once
// the plug-in's library has loaded: a thread that makes its first window calls while the
// loader runs the library's and its imports' start-up can wait for the loader lock that
// the loading thread holds, while that thread waits for it in the display driver.
void StartMessageBoxWatcher();
void StopMessageBoxWatcher();

// A message box the watcher answered, and the thread that showed it.
struct ShownMessageBox {
    std::string text;
    DWORD thread;
};
std::vector<ShownMessageBox> MessageBoxesShown();

// What the host callback answers with.
struct HostSettings {
    VstInt32 blockSize = 256;
    double sampleRate = 44100.0;
    HWND editorFrame = nullptr; // resized on audioMasterSizeWindow
    bool wantsMidi = false;     // the plug-in asked for MIDI (audioMasterWantMidi)
};
HostSettings& Host();

VstIntPtr VSTCALLBACK HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);

// Loads the plug-in's library and finds its entry "main"; on failure the message says why
// and the result is the exit code (kExitOk on success). The module is set when the library
// loaded, also when the entry is missing.
int LoadPluginLibrary(const std::string& path, HMODULE& module, VstPluginMainProc& entry, std::string& error);

class LoadedPlugin {
public:
    ~LoadedPlugin();
    // Loads the library, calls its entry "main" and checks the record; on failure the
    // message says why and the result is the exit code (kExitOk on success).
    int Load(const std::string& path, std::string& error);
    // Closes the effect (effClose) and unloads the library.
    void Close();

    AEffect* Effect() const { return m_effect; }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

private:
    HMODULE m_module = nullptr;
    AEffect* m_effect = nullptr;
};

std::string SystemMessage(DWORD code);
