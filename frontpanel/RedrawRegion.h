// The geometry of the regions that chain elements send up with a redraw request, read from
// the region's own data. An element's area may have a zero side (a horizontal or vertical
// line, a rotation of radius 0, an image or text narrower than a grid unit); GDI+ under
// Wine measures regions through a pixel mask, in which such an area has no pixels: it
// reports empty bounds, and it drops the rectangle altogether when a turn makes it a path.
#pragma once
#include <memory>
#include "platform/GdiPlus.h"

// The box that holds the region's rectangles and path points, in the region's units; a
// rectangle or path with a zero side keeps its place and its other side. Combined regions
// get a box that holds the result. False without a region or with data of another kind.
bool RegionBounds(Gdiplus::Region* region, Gdiplus::RectF* bounds);

// The region transformed by the matrix. A region that is one rectangle is transformed as
// the polygon of its four corners, so that a rectangle with a zero side keeps them.
std::unique_ptr<Gdiplus::Region> TransformedRegion(Gdiplus::Region* region, const Gdiplus::Matrix* matrix);
