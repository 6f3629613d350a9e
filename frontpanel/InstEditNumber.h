// CInstEditNumber: the base of the edit boxes that keep a number (EditFloat,
// EditFloatPreset: float; EditSmallInt: int). The box shows the number's "%f" or "%d"
// text; typed text is read back as a decimal number, and a value arriving at input 0 is
// pulled into the number and its text.
#pragma once
#include <type_traits>
#include "frontpanel/InstEditBase.h"

template <typename T>
class CInstEditNumber : public CInstEditBase {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int>, "an edit box keeps a float or an int");

public:
    CInstEditNumber(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);

    // The text read as a decimal number (0 when it holds none).
    void TextToValue() override;
    // Input 0 pulled with a fresh stamp; the text is its "%f" or "%d" form.
    void ValueToText() override;

    T m_value = 0;

protected:
    // The number and its text, kept together.
    void KeepValue(T value);
    static T ValueOfText(const CString& text);
    static CString TextOfValue(T value);
};

extern template class CInstEditNumber<float>;
extern template class CInstEditNumber<int>;
