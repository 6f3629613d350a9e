/*
 * Turns the shapes of a record into one line of text, so that a test can compare a whole drawing
 * with a literal. DescribeShapes walks the shape list in order and puts "; " between entries. Each
 * entry comes from DescribeShape, which picks the layout by the shape's runtime class.
 */
#include "tests/catalogue/RecordChecks.h"

#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolFillRect.h"
#include "engine/symbols/SymbolLine.h"
#include "engine/symbols/SymbolRoundRect.h"

namespace {

CString DescribeShape(CSymbolShape* shape)
{
    CString text;
    // %g keeps six significant digits, so a float held as 1.2000000477 still prints as 1.2. A disc
    // prints its width alone, and other classes print their class name.
    if (auto t = dynamic_cast<CSymbolText*>(shape))
        text.Format("text \"%s\" %g,%g,%g,%g %g %08lX/%08lX", t->m_text.GetString(), t->m_x, t->m_y, t->m_width,
                    t->m_height, t->m_size, t->m_background.Packed(), t->m_textColor.Packed());
    else if (auto r = dynamic_cast<CSymbolRoundRect*>(shape))
        text.Format("rr %g,%g,%g,%g %08lX", r->m_x, r->m_y, r->m_width, r->m_height, r->m_color.Packed());
    else if (auto f = dynamic_cast<CSymbolFillRect*>(shape))
        text.Format("fill %g,%g,%g,%g %08lX", f->m_x, f->m_y, f->m_width, f->m_height, f->m_color.Packed());
    else if (auto l = dynamic_cast<CSymbolLine*>(shape))
        text.Format("line %g,%g+%g,%g %08lX w%g", l->m_x, l->m_y, l->m_dx, l->m_dy, l->m_color.Packed(),
                    l->m_penWidth);
    else if (auto e = dynamic_cast<CSymbolFillEllipse*>(shape))
        text.Format("disc %g,%g d%g %08lX", e->m_x, e->m_y, e->m_width, e->m_color.Packed());
    else
        text = shape->GetClassName();
    return text;
}

} // namespace

std::string DescribeShapes(const CSymbol* record)
{
    std::string text;
    for (int i = 0; i < record->m_shapes.GetSize(); ++i) {
        if (i)
            text += "; ";
        text += DescribeShape(static_cast<CSymbolShape*>(record->m_shapes.GetAt(i))).GetString();
    }
    return text;
}
