// GDI+ for the class library's users. gdiplus.h needs the Win32 headers before it and
// the min/max that windows.h gives unless NOMINMAX is defined.
#pragma once
#include <windows.h>
#ifdef NOMINMAX
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}
#endif
#include <gdiplus.h>
