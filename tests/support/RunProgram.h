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
};

// The path of a built tool or library (host.exe, pack.exe, hostprobe.dll): the tools are
// built next to the test programs' folder.
std::string ToolPath(const std::string& name);

// Runs the program with the arguments (each quoted) and the extra environment variables
// ("NAME=value"), waits at most timeoutMs.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}, unsigned timeoutMs = 60000);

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
