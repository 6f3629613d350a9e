// CFileDialog: the platform's modal open or save file dialog. The filter is given in the
// form "description|pattern|...|" and handed to Windows as the pairs it expects, always
// ended by two zero characters, whatever text it came as.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "platform/String.h"

class CWnd;

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                CWnd* parent);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Runs the dialog on the calling thread: IDOK when the user confirmed a path, IDCANCEL
    // otherwise.
    INT_PTR DoModal();
    // The full path confirmed.
    CString GetPathName() const;

    // "a|b|c|d||" as "a\0b\0c\0d\0\0": a description without a pattern and empty pairs
    // are dropped; no pair at all gives an empty list (two zeros).
    static std::vector<char> FilterPairs(const char* filter);

    OPENFILENAMEA m_ofn;

private:
    BOOL m_bOpenFileDialog;
    std::vector<char> m_filter;
    std::string m_defaultExt;
    char m_fileName[MAX_PATH] = {};
};
