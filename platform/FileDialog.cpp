#include "platform/FileDialog.h"

#include <commdlg.h>
#include <cstring>
#include "platform/MessageBox.h"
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

namespace {
using FileNameDialog = BOOL(WINAPI*)(LPOPENFILENAMEA);

// The common dialogs' library is bound at the first dialog, not imported: at the plug-in's
// load it would bring the common controls, whose start-up registers window classes and
// reaches the display driver under the loader lock. Only the user-interface thread opens
// dialogs, so the first binding is not raced.
FileNameDialog DialogFunction(bool open)
{
    static HMODULE library = ::LoadLibraryA("comdlg32.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<FileNameDialog>(
        reinterpret_cast<void*>(::GetProcAddress(library, open ? "GetOpenFileNameA" : "GetSaveFileNameA")));
}
}

INT_PTR CFileDialog::DoModal()
{
    const FileNameDialog dialog = DialogFunction(m_bOpenFileDialog != FALSE);
    const BOOL confirmed = dialog && RunModalLoop([&] { return INT_PTR(dialog(&m_ofn)); }, ModalKind::Window, m_ofn.hwndOwner);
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
