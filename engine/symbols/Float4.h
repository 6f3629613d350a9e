// Four floats that registration code passes to the type-record builders, either as a
// colour (A, R, G, B, each 0 to 255) or as a rectangle (x, y, width, height).
#pragma once
#include "platform/Object.h"

class CFloat4 : public CObject {
public:
    CFloat4() = default;
    CFloat4(float a, float b, float c, float d) : m_a(a), m_b(b), m_c(c), m_d(d) {}

    float m_a = 0.0f;
    float m_b = 0.0f;
    float m_c = 0.0f;
    float m_d = 0.0f;
};
