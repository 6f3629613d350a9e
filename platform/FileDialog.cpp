#include "platform/FileDialog.h"

#include <commdlg.h>
#include <cstring>
#include "platform/Wnd.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_filter(FilterPairs(filter))
{
    if (defaultExt)
        m_defaultExt = defaultExt;
    if (fileName)
        std::strncpy(m_fileName, fileName, MAX_PATH - 1);
    std::memset(&m_ofn, 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.data();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal()
{
    const BOOL confirmed = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return confirmed ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_fileName); }

std::vector<char> CFileDialog::FilterPairs(const char* filter)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = filter ? filter : ""; *c; ++c) {
        if (*c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    parts.push_back(part);
    std::vector<char> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() || parts[i + 1].empty())
            continue;
        for (size_t k = i; k <= i + 1; ++k) {
            pairs.insert(pairs.end(), parts[k].begin(), parts[k].end());
            pairs.push_back('\0');
        }
    }
    pairs.push_back('\0');
    if (pairs.size() == 1)
        pairs.push_back('\0');
    return pairs;
}
