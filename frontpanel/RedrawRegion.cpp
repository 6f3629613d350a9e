#include "frontpanel/RedrawRegion.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// GDI+'s region data: a header of size, checksum, version and combination count, then a
// tree of nodes in prefix order, each led by its type word.
constexpr size_t kHeaderBytes = 16;
enum NodeType : DWORD {
    kIntersect = 1,
    kUnion = 2,
    kXor = 3,
    kExclude = 4,
    kComplement = 5,
    kRectNode = 0x10000000,
    kPathNode = 0x10000001,
    kEmptyNode = 0x10000002,
    kInfiniteNode = 0x10000003,
};
// A path node: its byte length, then version, point count and flags, the points (two
// 16-bit integers each with kShortPoints, else two floats) and one type byte a point.
constexpr size_t kPathHeaderBytes = 12;
constexpr DWORD kShortPoints = 0x4000;
constexpr DWORD kRelativePoints = 0x0800;
// Regions from chain elements are a rectangle or a turned one; a deeper tree is not theirs.
constexpr int kMaxDepth = 32;

class RegionData {
public:
    explicit RegionData(Gdiplus::Region* region)
    {
        const UINT size = region->GetDataSize();
        if (size < kHeaderBytes)
            return;
        m_bytes.resize(size);
        UINT filled = 0;
        if (region->GetData(m_bytes.data(), size, &filled) != Gdiplus::Ok || filled < kHeaderBytes || filled > size)
            m_bytes.clear();
        else
            m_bytes.resize(filled);
        m_at = kHeaderBytes;
    }
    bool Empty() const { return m_bytes.empty(); }
    template <typename T>
    bool Read(T* value)
    {
        if (m_bytes.size() - m_at < sizeof(T))
            return false;
        std::memcpy(value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool Skip(size_t n)
    {
        if (m_bytes.size() - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    size_t At() const { return m_at; }

private:
    std::vector<BYTE> m_bytes;
    size_t m_at = 0;
};

// What a node covers, as a box. Its sides are doubles, so that a rectangle's width comes
// back as the float it was stored as.
struct Box {
    enum Kind { kNothing, kSome, kEverything } kind = kNothing;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;

    void Add(double x, double y)
    {
        if (kind == kNothing) {
            kind = kSome;
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

Box Joined(const Box& a, const Box& b)
{
    if (a.kind == Box::kEverything || b.kind == Box::kNothing)
        return a;
    if (b.kind == Box::kEverything || a.kind == Box::kNothing)
        return b;
    Box box = a;
    box.Add(b.left, b.top);
    box.Add(b.right, b.bottom);
    return box;
}

Box Common(const Box& a, const Box& b)
{
    if (a.kind == Box::kNothing || b.kind == Box::kEverything)
        return a;
    if (b.kind == Box::kNothing || a.kind == Box::kEverything)
        return b;
    Box box;
    const double left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    const double top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    if (left <= right && top <= bottom) {
        box.Add(left, top);
        box.Add(right, bottom);
    }
    return box;
}

bool ReadPath(RegionData& data, Box* box)
{
    DWORD pathBytes = 0, version = 0, count = 0, flags = 0;
    if (!data.Read(&pathBytes) || pathBytes < kPathHeaderBytes)
        return false;
    const size_t end = data.At() + pathBytes;
    if (!data.Read(&version) || !data.Read(&count) || !data.Read(&flags) || (flags & kRelativePoints))
        return false;
    const size_t pointBytes = (flags & kShortPoints) ? 2 * sizeof(SHORT) : 2 * sizeof(float);
    if (count > (pathBytes - kPathHeaderBytes) / pointBytes)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        float x, y;
        if (flags & kShortPoints) {
            SHORT sx, sy;
            if (!data.Read(&sx) || !data.Read(&sy))
                return false;
            x = sx;
            y = sy;
        } else if (!data.Read(&x) || !data.Read(&y)) {
            return false;
        }
        box->Add(x, y);
    }
    return data.Skip(end - data.At());
}

bool ReadNode(RegionData& data, int depth, Box* box)
{
    DWORD type = 0;
    if (depth > kMaxDepth || !data.Read(&type))
        return false;
    switch (type) {
    case kRectNode: {
        float r[4];
        for (float& value : r)
            if (!data.Read(&value))
                return false;
        box->Add(r[0], r[1]);
        box->Add(double(r[0]) + double(r[2]), double(r[1]) + double(r[3]));
        return true;
    }
    case kPathNode:
        return ReadPath(data, box);
    case kEmptyNode:
        return true;
    case kInfiniteNode:
        box->kind = Box::kEverything;
        return true;
    case kIntersect:
    case kUnion:
    case kXor:
    case kExclude:
    case kComplement: {
        Box a, b;
        if (!ReadNode(data, depth + 1, &a) || !ReadNode(data, depth + 1, &b))
            return false;
        // What one region takes from the other lies within that other one.
        *box = type == kIntersect ? Common(a, b) : type == kExclude ? a : type == kComplement ? b : Joined(a, b);
        return true;
    }
    default:
        return false;
    }
}

// The rectangle when the region is exactly one.
bool OneRect(Gdiplus::Region* region, Gdiplus::RectF* rect)
{
    RegionData data(region);
    DWORD type = 0;
    float r[4];
    if (data.Empty() || !data.Read(&type) || type != kRectNode)
        return false;
    for (float& value : r)
        if (!data.Read(&value))
            return false;
    *rect = Gdiplus::RectF(r[0], r[1], r[2], r[3]);
    return true;
}

}

bool RegionBounds(Gdiplus::Region* region, Gdiplus::RectF* bounds)
{
    if (!region || !bounds)
        return false;
    RegionData data(region);
    Box box;
    // An infinite region has no box of its own: GDI+ answers one.
    if (data.Empty() || !ReadNode(data, 0, &box) || box.kind == Box::kEverything)
        return false;
    *bounds = box.kind == Box::kNothing
                  ? Gdiplus::RectF()
                  : Gdiplus::RectF(Gdiplus::REAL(box.left), Gdiplus::REAL(box.top), Gdiplus::REAL(box.right - box.left),
                                   Gdiplus::REAL(box.bottom - box.top));
    return true;
}

std::unique_ptr<Gdiplus::Region> TransformedRegion(Gdiplus::Region* region, const Gdiplus::Matrix* matrix)
{
    if (!region)
        return nullptr;
    Gdiplus::RectF r;
    std::unique_ptr<Gdiplus::Region> result;
    if (OneRect(region, &r)) {
        const Gdiplus::PointF corners[] = {
            {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
        Gdiplus::GraphicsPath path;
        path.AddPolygon(corners, 4);
        result.reset(new Gdiplus::Region(&path));
    } else {
        result.reset(region->Clone());
    }
    if (result && matrix)
        result->Transform(matrix);
    return result;
}
