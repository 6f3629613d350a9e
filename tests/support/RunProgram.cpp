/*
 * Starts child processes for tests and gathers their output through files in a scratch folder.
 * RunProgram does the work: it redirects the child's output, changes the environment just around
 * the start, waits, and reads the files back. RunTestsInChild applies it to the running test
 * program itself, and InTheChildRun builds on that to let one test run on both sides, with an
 * environment variable telling parent from child. Environment changes touch the whole parent
 * process, so other threads can see them while a child is being started.
 */
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

namespace {

// A file that cannot be opened gives the same empty string as an empty file. Binary mode keeps the
// bytes as written, so line ends in a child's output may still be "\r\n".
std::string ReadWhole(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        text.append(chunk, n);
    std::fclose(f);
    return text;
}

HANDLE InheritableFile(const std::string& path)
{
    // The TRUE makes the handle inheritable; without it the child could not write through the
    // handle that STARTUPINFO names.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Sets variables for the child and puts the old values back afterwards.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const std::vector<std::string>& settings)
    {
        for (const std::string& s : settings) {
            // Splits at the first '=', so "A=b=c" sets A to "b=c". Each entry must contain an '='.
            size_t eq = s.find('=');
            std::string name = s.substr(0, eq);
            char old[4096];
            DWORD n = GetEnvironmentVariableA(name.c_str(), old, sizeof(old));
            m_saved.push_back({name, n > 0 && n < sizeof(old) ? std::string(old, n) : std::string(), n > 0});
            SetEnvironmentVariableA(name.c_str(), s.substr(eq + 1).c_str());
        }
    }
    ~EnvironmentScope()
    {
        for (const Saved& s : m_saved)
            SetEnvironmentVariableA(s.name.c_str(), s.had ? s.value.c_str() : nullptr);
    }

private:
    struct Saved {
        std::string name, value;
        // False makes the destructor pass nullptr, which removes the variable instead of leaving
        // it defined but empty.
        bool had;
    };
    std::vector<Saved> m_saved;
};

} // namespace

// Cuts two path components off this program's own path: C:\w\build\tests\t.exe becomes C:\w\build,
// and "host.exe" then gives C:\w\build\tools\host.exe. Whether the tool exists is not checked.
std::string ToolPath(const std::string& name)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.find_last_of("\\/")); // build\tests
    path = path.substr(0, path.find_last_of("\\/")); // build
    return path + "\\tools\\" + name;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, unsigned timeoutMs)
{
    ProgramResult result;
    // Lives until the function returns, so the output files are still there when they are read at
    // the end, and go afterwards.
    ScratchFolder scratch;
    std::string outPath = scratch.Path("stdout.txt"), errPath = scratch.Path("stderr.txt");
    // Files rather than pipes: a child that prints a lot cannot block on a full pipe while the
    // parent only waits for it to end.
    HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& a : args)
        commandLine += " \"" + a + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi = {};
    BOOL started;
    {
        // CreateProcessA gets no environment block and so copies this process's own, which is why
        // the settings need to hold only for this inner scope.
        EnvironmentScope scope(environment);
        // CreateProcessA takes a writable command line, so it gets a terminated copy in a vector.
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back(0);
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    }
    // The child has its own inherited handles. The parent's are closed on the failure path too,
    // before the scratch folder is deleted.
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        // exitCode keeps its initial -1 here, and started stays false.
        result.err = "cannot start " + program;
        return result;
    }
    result.started = true;
    // Any result but WAIT_OBJECT_0, a failed wait included, counts as a timeout.
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        result.timedOut = true;
        TerminateProcess(pi.hProcess, 99);
        // TerminateProcess only requests the end; this wait lets the process finish before its
        // exit code and files are read.
        WaitForSingleObject(pi.hProcess, 5000);
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    // A fault code turns negative as an int: 0xC0000005 becomes -1073741819. Casting back to DWORD
    // restores it.
    result.exitCode = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    return result;
}

ProgramResult RunTestsInChild(const std::string& filter, const std::vector<std::string>& environment,
                              unsigned timeoutMs, ChildOutput output)
{
    char self[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) {
        ProgramResult result;
        result.err = "no path of the test program";
        return result;
    }
    // The child runs what the filter names, whichever part of the tests this program runs: one
    // shard of one leaves GoogleTest's sharding off.
    std::vector<std::string> childEnvironment = {"GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"};
    childEnvironment.insert(childEnvironment.end(), environment.begin(), environment.end());
    ProgramResult result = RunProgram(
        self, {"--gtest_also_run_disabled_tests", "--gtest_brief=1", "--gtest_filter=" + filter}, childEnvironment,
        timeoutMs);
    if (output == ChildOutput::Shown) {
        // Written by length, so zero bytes in the output do not cut it short, and flushed so that
        // it stands before whatever the parent prints next.
        std::fwrite(result.out.data(), 1, result.out.size(), stdout);
        std::fflush(stdout);
        std::fwrite(result.err.data(), 1, result.err.size(), stderr);
        std::fflush(stderr);
    }
    return result;
}

std::string CurrentTestFilter()
{
    // Null when no test is running, so this may be called only from within a test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

namespace {
// An access violation or any other fault ends the process at once with the fault's code,
// instead of a debugger that waits for someone.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info)
{
    // For an access violation the second exception parameter is the address concerned. Faults that
    // carry fewer than two parameters print a null pointer.
    std::fprintf(stderr, "fault 0x%08lX at %p reading %p\n", info->ExceptionRecord->ExceptionCode,
                 info->ExceptionRecord->ExceptionAddress,
                 info->ExceptionRecord->NumberParameters > 1
                     ? reinterpret_cast<void*>(info->ExceptionRecord->ExceptionInformation[1])
                     : nullptr);
    // TerminateProcess does not flush C streams, so this must come first.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

void EndProcessOnFault() { SetUnhandledExceptionFilter(&EndOnFault); }

bool InTheChildRun(const char* variable, unsigned timeoutMs)
{
    // With no buffer the call returns the size needed, terminator included, so the variable marks
    // the child whatever its value, even "0".
    if (GetEnvironmentVariableA(variable, nullptr, 0) > 0) {
        EndProcessOnFault();
        return true;
    }
    // The variable set here is what stops the child from starting a child of its own. The caller
    // should leave the test when the answer is false.
    const ProgramResult child = RunTestsInChild(CurrentTestFilter(), {std::string(variable) + "=1"}, timeoutMs);
    EXPECT_TRUE(child.started) << child.err;
    EXPECT_FALSE(child.timedOut) << "the child did not end: two threads wait on each other";
    // Compared as DWORD so that a failure prints the code in its usual hex form.
    EXPECT_EQ(0u, DWORD(child.exitCode)) << "the child ended with 0x" << std::hex << DWORD(child.exitCode)
                                         << " (0xC0000005: an access violation; 1: a check failed)";
    return false;
}

ScratchFolder::ScratchFolder()
{
    // The counter separates folders within one process, also across threads, and the process id
    // separates test programs running side by side.
    static std::atomic<unsigned> counter{0};
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA's result already ends in a backslash.
    m_path = std::string(temp) + "tooltest-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(counter++);
    CreateDirectoryA(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((m_path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            if (name != "." && name != "..")
                DeleteFileA(Path(name).c_str());
        } while (FindNextFileA(find, &data));
        // An open search handle would keep the folder from being removed.
        FindClose(find);
    }
    RemoveDirectoryA(m_path.c_str());
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::string text = ReadWhole(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}
