/*
 * Asks GDI+ for its list of encoders and searches it by MIME type; a failed query or allocation
 * gives the same -1 as no match.
 */
#include "frontpanel/ImageEncoder.h"

#include <cwchar>
#include <new>
#include <memory>
#include "platform/GdiPlus.h"

int GetEncoderClsid(const WCHAR* mime, CLSID* clsid)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return -1;
    // The size is in bytes and exceeds count structures, because the strings they point to lie in
    // the same block.
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
    if (!block)
        return -1;
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.get());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType && wcscmp(encoders[i].MimeType, mime) == 0) {
            *clsid = encoders[i].Clsid;
            return int(i);
        }
    }
    return -1;
}
