// The look-up of an installed GDI+ image encoder by MIME type, with which bitmaps are
// written as PNG.
#pragma once
#include <windows.h>

// The index of the first encoder whose MIME type equals `mime` exactly (case-sensitive),
// with its class id written to *clsid; -1 when there is none, and *clsid is not written.
int GetEncoderClsid(const WCHAR* mime, CLSID* clsid);
