// The application object: the process-wide start-up at library load, the GDI+ start-up
// shared by the live plug-in instances, and the data trailer of the library's own file,
// which carries the schematic archive and its images as named embedded files.
#pragma once
#include <windows.h>
#include "platform/App.h"
#include "platform/File.h"
#include "platform/String.h"

constexpr int kMaxEmbeddedFiles = 256;            // size of the embedded-file table
constexpr UINT kMaxEmbeddedNameLength = 1000;     // size of the name buffer
constexpr int kCursorCount = 11;

// Result codes of the trailer reader.
enum TrailerResult : int {
    kTrailerCannotOpen = 1000,     // the file cannot be opened for reading
    kTrailerBadSignature = 1001,   // the last four bytes are not "QVLB"
    kTrailerOk = 1002,
    kTrailerBadDirectory = 1003,   // the directory does not fit the file or the table
    kTrailerEmpty = 1004,          // the directory holds no entries
    kTrailerEntryOutside = 1005,   // an entry's data lies outside the file; it is skipped
    kTrailerCannotReopen = 1006,   // the file cannot be opened again for extraction
};

// One directory record of the trailer.
struct EmbeddedFileEntry {
    CString name;   // exactly as stored, e.g. "schematic.qvl"
    UINT size = 0;  // bytes of data
    UINT offset = 0; // absolute offset of the data from the start of the file
    void Clear() { name = ""; size = 0; }
};

// Called by ExtractEmbeddedFiles after each entry is loaded.
using EmbeddedFileNotify = void (*)(const EmbeddedFileEntry& entry, void* context);

class CPlayerApp : public CWinApp {
public:
    CPlayerApp();
    ~CPlayerApp() override;
    const char* GetClassName() const override { return "CPlayerApp"; }

    // Once, at the first instance the entry makes (never under the loader lock): COM, the
    // cursors, the type table and wavetables.
    bool InitInstance() override;
    // False, after the message that the machine lacks the instructions, on a processor
    // without SSE or SSE2: the routines and the build use both, so no instance is made.
    bool ProcessorFits();

    // Called for every instance the entry creates: the first live instance starts GDI+
    // and reads the trailer. ReleaseOnce gives the share back; the last one shuts GDI+ down.
    void StartOnce();
    void ReleaseOnce();

    // Reads the library's own trailer, shows the messages of the result, extracts the entries.
    void LoadTrailer();
    // Reads the directory of the file at path into the embedded-file table.
    int ReadTrailer(const char* path);
    // Reads the library's own directory again and loads every entry, last to first.
    int ExtractEmbeddedFiles(EmbeddedFileNotify notify = nullptr, void* context = nullptr);
    // Loads entry index of the open file and hands it on by its extension.
    int LoadEmbeddedFile(CFile& file, int index);

    // The same steps on a given file instead of the library's own.
    void LoadTrailerFrom(const char* path);
    int ExtractEmbeddedFilesFrom(const char* path, EmbeddedFileNotify notify, void* context);

    UINT GetEntryCount() const { return m_nEntryCount; }
    const EmbeddedFileEntry& GetEntry(int index) const;
    bool IsGdiplusStarted() const { return m_gdiplusToken != 0; }

private:
    void ClearEntries();
    int ReadDirectory(CFile& file);
    void LoadImageEntry(const EmbeddedFileEntry& entry, const BYTE* data);
    void LoadSchematicEntry(const BYTE* data, UINT size);

    ULONG_PTR m_gdiplusToken = 0;
    EmbeddedFileEntry m_embeddedFiles[kMaxEmbeddedFiles];
    UINT m_nEntryCount = 0;
};

extern CPlayerApp theApp;

// Live plug-in instances (changed only by StartOnce and ReleaseOnce).
extern int InstanceCount;
// The schematic archive of the trailer's ".qvl" entry; owned by the application object.
extern CMemFile* SchematicMemFile;
// The eleven cursors of the library's resources, in load order.
extern HCURSOR CursorHandles[kCursorCount];
extern HCURSOR ArrowCursor; // resource 3018
extern HCURSOR HandCursor;  // resource 3016
// Loads the eleven cursors from the library's resources (at library load).
void LoadCursors();
// The loaded cursor of a resource id, or null when the id is not one of the eleven.
HCURSOR CursorForId(UINT resourceId);

// Full path of the library's own file.
CString GetModulePath();
// The feature flags of CPUID leaf 1 (EDX). Tests put in a reading of their own;
// null restores the processor's. Answers the previous reading.
using CpuFeatureRead = unsigned (*)();
CpuFeatureRead SetCpuFeatureRead(CpuFeatureRead read);
// The processor's SSE flag (EDX bit 25) and SSE2 flag (EDX bit 26).
bool HasSSE();
bool HasSSE2();
