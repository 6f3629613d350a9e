// pack: copies a plug-in and appends a data trailer of named files to the copy, or lists
// the trailer of a file. The input file is only ever read.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/SystemMessage.h"
#include "tools/pack/Trailer.h"

namespace {

// Command-line front end that works on whole files in memory. main sorts the arguments into help,
// list or pack; List reads one file and prints the directory found at its end. Pack checks the
// entries and loads their files, loads the plug-in, lets RepackTrailer change that buffer, and
// creates the output only after all of this has succeeded, so a bad argument or unreadable input
// leaves no new file behind. Helpers report failure through a bool and an error text, which Pack
// and List turn into exit status 1 through Fail.
const char kUsage[] =
    "usage: pack PLUGIN.dll OUT.dll NAME=FILE [NAME=FILE...]\n"
    "       pack --list FILE\n"
    "\n"
    "The first form copies PLUGIN.dll to OUT.dll and appends a data trailer holding each\n"
    "FILE under the entry name NAME (for example schematic.qvl=demo.qvl), in the order given.\n"
    "When PLUGIN.dll already carries a trailer, its entries are kept: the new trailer lists\n"
    "the old entries first and then the new ones, and a NAME that is already there replaces\n"
    "that entry in its place. A file that ends in a damaged trailer is refused.\n"
    "At most 256 entries in all; a name has 1 to 1000 bytes and is given once.\n"
    "PLUGIN.dll is never modified; OUT.dll must be another file.\n"
    "\n"
    "The second form prints the trailer's directory: index, size, offset and name.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments, unreadable or unwritable files, or no trailer.\n";

// Returns the exit status itself, so a caller can print and leave in one step with "return
// Fail(...)".
int Fail(const std::string& message)
{
    std::fprintf(stderr, "pack: %s\n", message.c_str());
    return 1;
}

std::string SystemMessage(DWORD code)
{
    // A code without a system text still yields something printable, such as "error 5".
    std::string message = SystemErrorText(code);
    return message.empty() ? "error " + std::to_string(code) : message;
}

// Reads a whole file, shared with other readers and writers.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot open " + path + ": " + SystemMessage(GetLastError());
        return false;
    }
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) != 0;
    // Directory offsets are 32-bit, so 0xFFFFFFFF bytes is the largest size accepted. The test on
    // ok comes first because size is not set when the query failed.
    if (ok && size.QuadPart > 0xFFFFFFFFll) {
        CloseHandle(file);
        error = path + " is larger than 4 GiB";
        return false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        // Reads in pieces of at most 16 MiB, which keeps each request within a DWORD: a 40 MiB
        // file takes requests of 16, 16 and 8 MiB. An empty file skips the loop and succeeds with
        // no bytes.
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
            // Other writers are allowed, so the file may shrink after its size was taken. ReadFile
            // then succeeds with zero bytes, and without the test on got the loop would never end.
            ok = ReadFile(file, bytes.data() + done, want, &got, nullptr) != 0 && got > 0;
            done += got;
        }
    }
    // Saved before CloseHandle, which may overwrite the thread's last error.
    DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok)
        error = "cannot read " + path + ": " + SystemMessage(code);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    // CREATE_ALWAYS empties an existing file at once, so the caller must have ruled out the input
    // file before this call. Share mode 0 keeps others from opening the file while it is
    // incomplete.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create " + path + ": " + SystemMessage(GetLastError());
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD wrote = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
        ok = WriteFile(file, bytes.data() + done, want, &wrote, nullptr) != 0 && wrote == want;
        done += wrote;
    }
    DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok) {
        // Removes the partial output so that it can't be taken for a packed plug-in. The handle
        // must be closed first, since it was opened without delete sharing.
        DeleteFileA(path.c_str());
        error = "cannot write " + path + ": " + SystemMessage(code);
    }
    return ok;
}

// True when both paths name one existing file (also through other spellings of the path).
bool SameFile(const std::string& a, const std::string& b)
{
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 asks only for metadata, and full sharing avoids conflicts with programs that
        // have the file open.
        HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION ia, ib;
    // An output that does not exist yet can't be identified and so counts as a different file, the
    // usual case when packing.
    if (!identify(a, ia) || !identify(b, ib))
        return false;
    // Volume serial and file index together identify the file itself, so hard links and relative
    // paths match too, which comparing path strings would miss.
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

int List(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error))
        return Fail(error);
    TrailerDirectory dir;
    switch (ReadTrailerDirectory(bytes, dir, error)) {
    case TrailerStatus::NoSignature:
        return Fail(path + " has no trailer (its last four bytes are not \"QVLB\")");
    case TrailerStatus::Damaged:
        return Fail(path + " has a damaged trailer: " + error);
    case TrailerStatus::Found:
        break;
    }
    // The directory size covers the records, the count and the signature, but not the data: a
    // single entry named schematic.qvl gives 12 + 13 + 8 = 33 bytes.
    std::printf("%s: %u %s, directory of %llu bytes at %llu\n", path.c_str(),
                static_cast<unsigned>(dir.entries.size()), dir.entries.size() == 1 ? "entry" : "entries",
                static_cast<unsigned long long>(bytes.size() - dir.start),
                static_cast<unsigned long long>(dir.start));
    std::printf("%5s %10s %10s  %s\n", "index", "size", "offset", "name");
    for (size_t i = 0; i < dir.entries.size(); ++i) {
        const TrailerEntry& e = dir.entries[i];
        std::printf("%5u %10u %10u  %s\n", static_cast<unsigned>(i), e.size, e.offset, e.name.c_str());
    }
    return 0;
}

int Pack(const std::string& pluginPath, const std::string& outPath, const std::vector<std::string>& entryArgs)
{
    std::vector<TrailerFile> files;
    std::set<std::string> names;
    for (const std::string& entryArg : entryArgs) {
        // Splits at the first '=', so FILE may contain one but NAME can't: "a=b=c" stores file
        // "b=c" under the name "a".
        size_t eq = entryArg.find('=');
        if (eq == std::string::npos || eq + 1 == entryArg.size())
            return Fail("bad entry '" + entryArg + "': expected NAME=FILE");
        std::string name = entryArg.substr(0, eq);
        if (name.empty())
            return Fail("bad entry '" + entryArg + "': the name is empty");
        if (name.size() > kTrailerMaxNameBytes)
            return Fail("entry name of " + std::to_string(name.size()) + " bytes; at most " +
                        std::to_string(kTrailerMaxNameBytes) + " are allowed");
        // RepackTrailer looks for matches only among the old entries, so a repeated new name has
        // to be caught here.
        if (!names.insert(name).second)
            return Fail("entry name '" + name + "' is given twice");
        TrailerFile file;
        file.name = name;
        std::string error;
        if (!ReadWholeFile(entryArg.substr(eq + 1), file.data, error))
            return Fail(error);
        files.push_back(std::move(file));
    }
    // Counts the new files only. RepackTrailer applies the same limit to the merged list, where a
    // replacement adds nothing: 200 old entries and 100 new files, 50 of them replacements, make
    // 250 and pass.
    if (files.size() > kTrailerMaxEntries)
        return Fail("at most " + std::to_string(kTrailerMaxEntries) + " entries, not " +
                    std::to_string(files.size()));

    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(pluginPath, bytes, error))
        return Fail(error);
    // Has to precede WriteWholeFile, which would truncate the plug-in if both paths led to it.
    if (SameFile(pluginPath, outPath))
        return Fail(outPath + " is the input file itself; the input is never modified");
    if (!RepackTrailer(bytes, files, error))
        return Fail("cannot pack " + pluginPath + ": " + error);
    if (!WriteWholeFile(outPath, bytes, error))
        return Fail(error);
    TrailerDirectory dir;
    // Reads the directory back from the buffer because the total includes kept entries: three old
    // ones plus two files, one a replacement, are reported as 4.
    ReadTrailerDirectory(bytes, dir, error);
    std::printf("pack: wrote %s (%llu bytes, a trailer of %u %s)\n", outPath.c_str(),
                static_cast<unsigned long long>(bytes.size()), static_cast<unsigned>(dir.entries.size()),
                dir.entries.size() == 1 ? "entry" : "entries");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "--list") {
        if (args.size() != 2)
            return Fail("--list takes exactly one FILE");
        return List(args[1]);
    }
    for (const std::string& a : args) {
        // Applies to entries as well, so a NAME can't begin with '-' when more characters follow.
        // A lone "-" passes as an ordinary argument.
        if (a.size() > 1 && a[0] == '-')
            return Fail("unknown option " + a + " (see pack --help)");
    }
    if (args.size() < 3)
        return Fail("expected PLUGIN.dll OUT.dll NAME=FILE... (see pack --help)");
    return Pack(args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}
