// Reading type records in the catalogue tests: registration of everything, pins and pin
// labels, shapes by class, and the comparison of a record with a pin list written as in
// the catalogue rows.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "catalogue/Catalogue.h"
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorNameSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolText.h"

// What an instance's creation runs, in its order.
inline void RegisterEverything()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
}

inline CConnectorNameSymbol* InputPin(const CSymbol* record, int i)
{
    return static_cast<CConnectorNameSymbol*>(record->m_inputs.GetAt(i));
}

inline CConnectorNameSymbol* OutputPin(const CSymbol* record, int j)
{
    return static_cast<CConnectorNameSymbol*>(record->m_outputs.GetAt(j));
}

template <typename Shape>
std::vector<Shape*> ShapesOf(const CSymbol* record)
{
    std::vector<Shape*> shapes;
    for (int i = 0; i < record->m_shapes.GetSize(); ++i)
        if (auto shape = dynamic_cast<Shape*>(record->m_shapes.GetAt(i)))
            shapes.push_back(shape);
    return shapes;
}

inline bool Near(double a, double b) { return std::fabs(a - b) < 1e-5; }

// The label drawn beside an input pin: a text on the pin label grey, centred on the pin's
// row, whose left edge lies less than one grid unit right of the pin. Empty when there is
// none.
inline CString PinLabel(const CSymbol* record, const CConnectorNameSymbol* pin)
{
    for (CSymbolText* text : ShapesOf<CSymbolText>(record)) {
        const bool onRow = Near(text->m_y + text->m_height / 2, pin->m_y);
        const bool beside = text->m_x > pin->m_x && text->m_x < pin->m_x + 1;
        const SymbolColor& box = text->m_background;
        const bool grey = box.a == 255 && box.r == 128 && box.g == 128 && box.b == 128;
        if (grey && onRow && beside)
            return text->m_text;
    }
    return CString();
}

// A pin carries the kind of its connector name, not the name: a name matches a pin when
// the name is registered and its kind is the pin's.
template <typename Names>
::testing::AssertionResult PinListMatches(const CSymbol* record, const CObArray& pins, const char* list,
                                          const char* suffix, Names findName, bool labels)
{
    const std::vector<CataloguePin> expected = ParsePinList(list, suffix);
    if (int(expected.size()) != pins.GetSize())
        return ::testing::AssertionFailure()
               << pins.GetSize() << " " << suffix << " pins, the list has " << expected.size() << " (" << list << ")";
    for (size_t i = 0; i < expected.size(); ++i) {
        auto pin = static_cast<CConnectorNameSymbol*>(pins.GetAt(int(i)));
        auto entry = findName(expected[i].connectorName);
        if (!entry)
            return ::testing::AssertionFailure() << expected[i].connectorName.GetString() << " is not registered";
        if (pin->m_pKind != entry->m_pKind)
            return ::testing::AssertionFailure() << suffix << " pin " << i << " is not of the kind of "
                                                 << expected[i].connectorName.GetString();
        if (labels && PinLabel(record, pin) != expected[i].label)
            return ::testing::AssertionFailure() << suffix << " pin " << i << " is labelled \""
                                                 << PinLabel(record, pin).GetString() << "\", not \""
                                                 << expected[i].label.GetString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult PinsMatch(const CSymbol* record, const char* inputs, const char* outputs)
{
    auto inputResult = PinListMatches(record, record->m_inputs, inputs, "Input", FindInputConnectorName, true);
    if (!inputResult)
        return inputResult;
    return PinListMatches(record, record->m_outputs, outputs, "Output", FindOutputConnectorName, false);
}

inline const char* OrEmpty(const char* text) { return text ? text : ""; }

// Key, label, section, category and pins of the record are those of the catalogue row.
inline ::testing::AssertionResult RecordMatchesRow(const CSymbol* record, const CatalogueRow& row)
{
    if (!record)
        return ::testing::AssertionFailure() << "no record";
    if (record->m_key != OrEmpty(row.key) || record->m_label != OrEmpty(row.label) ||
        record->m_section != OrEmpty(row.section) || record->m_category != OrEmpty(row.category))
        return ::testing::AssertionFailure()
               << "record " << record->m_key.GetString() << " / " << record->m_label.GetString() << " / "
               << record->m_section.GetString() << " / " << record->m_category.GetString();
    return PinsMatch(record, row.inputs, row.outputs);
}

// "x,y x,y ...": the positions of a pin list, for comparing with a row of expected places.
inline std::string PinPlaces(const CObArray& pins)
{
    std::string text;
    for (int i = 0; i < pins.GetSize(); ++i) {
        auto pin = static_cast<CConnectorNameSymbol*>(pins.GetAt(i));
        CString place;
        place.Format("%s%g,%g", i ? " " : "", pin->m_x, pin->m_y);
        text += place.GetString();
    }
    return text;
}

// The shapes of a record in drawing order, one "kind geometry colour" entry each,
// separated by "; ".
std::string DescribeShapes(const CSymbol* record);
