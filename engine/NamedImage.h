// The images of the data trailer, kept by name for the life of the process in ImageList.
#pragma once
#include "platform/GdiPlus.h"
#include "platform/Arrays.h"
#include "platform/Object.h"
#include "platform/String.h"

// One trailer image: its entry name and a GDI+ bitmap that the record owns.
class CNamedImage : public CObject {
public:
    CNamedImage(const CString& name, Gdiplus::Bitmap* bitmap) : m_name(name), m_pBitmap(bitmap) {}
    CNamedImage(const CNamedImage&) = delete;
    CNamedImage& operator=(const CNamedImage&) = delete;
    ~CNamedImage() override { delete m_pBitmap; }
    const char* GetClassName() const override { return "CNamedImage"; }

    CString m_name;
    Gdiplus::Bitmap* m_pBitmap;
};

// Records of CNamedImage, appended by the trailer reader; nothing removes or deletes them,
// since their bitmaps may outlive the GDI+ start-up they were made under.
extern CObArray ImageList;

// Appends a new record with the name and the bitmap (which it then owns) to ImageList.
void AddImage(const CString& name, Gdiplus::Bitmap* bitmap);
