/*
 * Converts between the text of an edit box and its number. TextToValue goes from text to number;
 * ValueToText pulls input 0 and hands the result to KeepValue, which sets both. The template
 * bodies are visible only here, so the instantiations at the end supply the code for float and
 * int.
 */
#include "frontpanel/InstEditNumber.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/EditWindow.h"
#include "platform/NumberText.h"

template <typename T>
CInstEditNumber<T>::CInstEditNumber(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                    int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

template <typename T>
void CInstEditNumber<T>::TextToValue()
{
    m_value = ValueOfText(KeptText(m_text));
}

template <typename T>
void CInstEditNumber<T>::ValueToText()
{
    CInstInput* in = m_inputs.GetAt(0);
    if constexpr (std::is_same_v<T, float>)
        KeepValue(in ? in->GetFloat(TakePassStamp()) : 0.0f);
    else
        KeepValue(in ? in->GetInt(TakePassStamp()) : 0);
}

template <typename T>
void CInstEditNumber<T>::KeepValue(T value)
{
    m_value = value;
    KeepText(m_text, TextOfValue(value));
}

template <typename T>
T CInstEditNumber<T>::ValueOfText(const CString& text)
{
    if constexpr (std::is_same_v<T, float>)
        return float(TextToDouble(text));
    else
        return TextToInt(text);
}

template <typename T>
CString CInstEditNumber<T>::TextOfValue(T value)
{
    CString text;
    // "%f" writes six decimals: 0.5 gives "0.500000", but 0.0000001 gives "0.000000" and would
    // read back as 0.
    if constexpr (std::is_same_v<T, float>)
        text.Format("%f", double(value));
    else
        text.Format("%d", value);
    return text;
}

template class CInstEditNumber<float>;
template class CInstEditNumber<int>;
