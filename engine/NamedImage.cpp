/*
 * Appends images to one process-wide list, without checking for duplicate names.
 */
#include "engine/NamedImage.h"

CObArray ImageList;

void AddImage(const CString& name, Gdiplus::Bitmap* bitmap)
{
    ImageList.Add(new CNamedImage(name, bitmap));
}
