// Components placed on a grid of a schematic builder's root level, each made as the archive
// reader makes it (by the catalogue's factory, with the toolbox record or the table's), and
// the small producers that front-panel fixtures feed their elements with: number and text
// boxes, areas, colours, pens, sections, and a panel view that writes the record the level
// reader takes.
#pragma once
#include "engine/Inst.h"

class SchematicBuilder;

class LevelParts {
public:
    explicit LevelParts(SchematicBuilder& b) : m_b(b) {}

    // A component of the type id.
    CInst* Make(short typeId);
    // A VSTView (it writes no record of its own; this one writes the generic header and the
    // flag byte, clear).
    CInst* PanelView();
    // A float box with the value as its text ("%.9g", so that every integer of a float's
    // range comes back whole), an int box, a box of the key with the text.
    CInst* Float(float value);
    CInst* Int(int value);
    CInst* Text(const char* key, const char* text);
    // A one-input component of the type fed from output 0 of `from`.
    CInst* Apply(short typeId, CInst* from);
    // An int from a float box.
    CInst* IntFromFloat(float value);
    CInst* Area(float x, float y, float w, float h);
    CInst* Colour(unsigned argb);
    CInst* Pen(unsigned argb, float thick);
    // A section of `points` points from `start` (an int component) over the graph.
    CInst* Section(CInst* graph, CInst* start, int points);
    void Link(CInst* from, CInst* to, int in, int out = 0);

private:
    void Place(CInst* inst);
    SchematicBuilder& m_b;
    int m_x = 2;
    int m_y = 2;
};
