// Bounds how deeply operations nest through one module port. A chain that comes back to
// the same port lap after lap runs round a cycle of ports and links that no component
// ends (a module output linked back to its own input, say); past the bound the port
// answers as if its module connector were missing. Cycles that a component ends come
// back only a few times and are not touched.
#pragma once

constexpr int kMaxPortNesting = 64;

class CPortGuard {
public:
    explicit CPortGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~CPortGuard() { --m_nesting; }
    CPortGuard(const CPortGuard&) = delete;
    CPortGuard& operator=(const CPortGuard&) = delete;

private:
    int& m_nesting;
};
