/*
 * Writes a bitmap to a PNG file when the save input fires. Save settles the path, the encoder and
 * the wide string first and takes the GUI lock last, so the lock is held just for the final bitmap
 * lookup and the write.
 */
#include "frontpanel/InstArgbSave.h"

#include <vector>
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "frontpanel/ImageEncoder.h"
#include "frontpanel/PlaneBitmap.h"

namespace {

// The path in the wide form GDI+ takes, through the ANSI code page the schematic's texts use.
std::vector<WCHAR> WidePath(const CString& path)
{
    // Length -1 makes n count the terminating zero, so the buffer needs no extra element; on
    // failure n is 0 and the result is an empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, path.GetString(), -1, nullptr, 0);
    std::vector<WCHAR> wide(n > 0 ? size_t(n) : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, path.GetString(), -1, wide.data(), n);
    return wide;
}

}

CInstArgbSave::CInstArgbSave(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbSave::TriggerId(CInst*, UINT, int index)
{
    if (index == kSaveInput)
        Save();
}

void CInstArgbSave::Save()
{
    CInstInput* bitmapInput = GetInput(kBitmapInput);
    CInstInput* pathInput = GetInput(kPathInput);
    if (!bitmapInput || !bitmapInput->GetBitmapLeft())
        return;
    const CString path = pathInput ? pathInput->GetString() : CString();
    CLSID png;
    if (GetEncoderClsid(L"image/png", &png) < 0)
        return;
    const std::vector<WCHAR> wide = WidePath(path);
    // The record is its maker's, which replaces it under the GUI lock.
    CGuiLock lock;
    // Asked again under the lock, because the record found by the check above may have been
    // replaced since.
    CPlaneBitmap* record = bitmapInput->GetBitmapLeft();
    if (record && record->m_pBitmap)
        record->m_pBitmap->Save(wide.data(), &png, nullptr);
}

void CInstArgbSave::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbSave::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
