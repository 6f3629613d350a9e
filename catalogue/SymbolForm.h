// Builds one type record in one of the recurring forms of drawing that the two type
// registrations share: plain boxes, labelled boxes, badge boxes, operator discs, tall
// boxes, envelopes and the converters. The form supplies the geometry; the connector
// names come, by index, from the pin lists the form is made with.
#pragma once
#include <memory>
#include <vector>
#include "catalogue/Catalogue.h"
#include "engine/symbols/Float4.h"

class CSymbol;

using PinList = std::vector<CataloguePin>;

// The sign drawn on an operator disc.
enum class DiscSign { None, Equals, Plus, Times, Stroke, Max, Min };

class SymbolForm {
public:
    // A type-table record of the catalogue row: its id, key, label, category and section,
    // the catalogue's pins, and the words 43 and 96.
    static SymbolForm ForTable(const CatalogueRow& row);
    // A toolbox record: no type id, the record's initial words.
    static SymbolForm ForToolbox(const char* key, const char* label, const char* section, const char* category,
                                 const char* inputs, const char* outputs);

    SymbolForm(SymbolForm&&) = default;
    ~SymbolForm();

    // The finished record, or null when a builder has already stored it.
    CSymbol* Release();
    CSymbol* Record() { return m_record.get(); }
    bool IsTable() const { return m_table; }

    // Geometry primitives, in drawing order.
    void Box(float x, float y, float width, float height);
    void Caption(float x, float y);
    void CaptionY(float y);
    void Words(DWORD dword, WORD word);
    // Leaves the 16-bit word at the value a new record has.
    void KeepInitialWord();
    // Pin i at (x, y), named by the form's list; past its end the name is empty, which the
    // pin builder reports.
    void Input(int i, float x, float y);
    void Output(int j, float x, float y);
    // Pins 0 .. count-1 at (x, y0 + 2i).
    void InputColumn(int count, float x, float y0);
    void OutputColumn(int count, float x, float y0);
    void RoundRect(float x, float y, float width, float height, const CFloat4& color);
    void FilledRect(float x, float y, float width, float height, const CFloat4& color);
    void Line(float x, float y, float dx, float dy, const CFloat4& color);
    // A text in the type font, size 0.8 unless given.
    void Text(const char* text, const CFloat4& rect, const CFloat4& background, const CFloat4& letters,
              float size = 0.8f);
    // A pin label: white on the pin label colour.
    void Label(const char* text, const CFloat4& rect);
    void Disc(float x, float y, const CFloat4& color);
    void EditArea(float x, float y, float width, float height);

    // Forms.
    // A box with no shapes: inputs down the left edge at (0, 2i + 1), one output.
    void PlainBox(const CFloat4& box, int inputs, float outputX, float outputY);
    // The labelled box with a title bar. labels lists the inputs as "Freq 4, Phase 4": the
    // label and its width, or "-" for a pin without a label; "" for no inputs.
    void Labelled(float width, const char* labels, int outputs);
    // A grey badge over the box, inputs at (0, 2i + 1), outputs at (5, 2j + 1).
    void Badge(const char* text, int inputs = 1, int outputs = 1, float boxWidth = 7);
    // Two inputs, one output and a white disc with a sign.
    void OperatorDisc(DiscSign sign, const CFloat4& signColor);
    void Sign(DiscSign sign, const CFloat4& color);
    // One input and one output on the row y = 0, a disc at (1, -1) with a minus line.
    void MinusDisc(float boxY, const CFloat4& discColor, const CFloat4& lineColor);
    // One input and one output on the row y = 1 with a plain white disc.
    void DelayDisc();
    // Four labelled inputs "Attack", "Decay", "Sustain", "Release" and one output.
    void Envelope();
    // The note-to-voice box: one input, the outputs "Freq" and "Vel".
    void NoteToVoice(float boxWidth);
    // Pins down both edges of a tall grey box: inputs at (0, 2i), outputs at (4, 2j), for
    // rows pin rows (the larger pin count unless given).
    void TallBox(int rows = 0);
    // The converter forms, whose builders make the record themselves.
    void CodeConverter(WORD inputCode, WORD outputCode, WORD sectionCode, const char* category, const char* label);
    void SimpleConverter(const char* inputName, const char* outputName, const char* label, const char* category,
                         const char* section, const char* key);
    // The edit box of the toolbox, appended to ToolboxList by its builder.
    void EditBox();

    const PinList& Inputs() const { return m_inputs; }
    const PinList& Outputs() const { return m_outputs; }

private:
    SymbolForm(std::unique_ptr<CSymbol> record, PinList inputs, PinList outputs, bool table);
    CString InputName(int i) const;
    CString OutputName(int j) const;

    std::unique_ptr<CSymbol> m_record;
    PinList m_inputs;
    PinList m_outputs;
    bool m_table;
};

// A form of one record: builds it from its pins.
using FormFn = void (*)(SymbolForm& form);
