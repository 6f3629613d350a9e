// Runs a program (one of the project's tools, or a test program again) as its own process
// and collects what it printed and its exit status.
#pragma once
#include <string>
#include <vector>

#include "tests/support/TrailerBuilder.h" // WriteBytes

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false;
    bool started = false;
};

// The path of a built tool or library (host.exe, pack.exe, hostprobe.dll): the tools are
// built next to the test programs' folder.
std::string ToolPath(const std::string& name);

// Runs the program with the arguments (each quoted) and the extra environment variables
// ("NAME=value"), waits at most timeoutMs.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}, unsigned timeoutMs = 60000);

// What a child run's output does besides coming back in its result: shown in this program's
// own output as well (a child's failures then stand above the parent's), or kept back.
enum class ChildOutput { Shown, Kept };

// Runs this test program again as a child for the tests that the filter names (disabled
// ones included), with the extra environment variables ("NAME=value"), so that a crash there
// ends the child only; waits at most timeoutMs.
ProgramResult RunTestsInChild(const std::string& filter, const std::vector<std::string>& environment,
                              unsigned timeoutMs, ChildOutput output = ChildOutput::Shown);

// The filter that names the test now running alone: "Suite.Name".
std::string CurrentTestFilter();

// For a test that may crash or hang: in this program, runs the test now running again as a
// child, alone, with the variable set ("NAME=1"), waits at most timeoutMs, checks that the
// child ended well and answers false. In the child (the variable set) a fault on any thread
// then ends the process at once with the fault's code, and it answers true: the test goes on.
bool InTheChildRun(const char* variable, unsigned timeoutMs);
// From now on a fault on any thread of this program ends it at once with the fault's code
// (what InTheChildRun sets up in the child), instead of a debugger that waits for someone.
void EndProcessOnFault();

// A fresh empty folder for one test's files, removed with its contents at destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

std::vector<unsigned char> ReadBytes(const std::string& path);
