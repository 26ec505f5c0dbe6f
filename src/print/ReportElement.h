// One element of a report band: a text (caption, label slot, field slot, expression), a box, a
// rule or a vertical caption.
#pragma once

#include "print/ReportTypes.h"

#include <string>
#include <vector>

namespace dv {

enum class ElementKind {
    Caption,          ///< fixed text
    Label,            ///< text set by the program (a named slot)
    Field,            ///< the display text of a field of the current row
    Expression,       ///< fields and quoted texts joined by '+', as LNAME+' '+FNAME
    Box,              ///< rectangle outline, white inside unless unfilled
    HRule,            ///< horizontal rule from rect.x over rect.w at rect.y
    VRule,            ///< vertical rule at rect.x from rect.y over rect.h
    VerticalCaption,  ///< bold lines turned to read bottom to top, scaled into rect; fixed font
};

struct ReportElement
{
    ElementKind kind = ElementKind::Caption;
    RectMm rect;
    /// Caption: its text; Label: the current text; both code page 1251.
    std::string text;
    /// Label: the slot name; Field: the field name; Expression: the expression.
    std::string name;
    FontSpec font;
    Align align = Align::Left;
    /// Text is one line as wide as its text (rect.w is ignored).
    bool autoWidth = false;
    /// Text cell with a thin frame on all four sides.
    bool frame = false;
    /// Box: painted white inside; text: its rectangle painted white first.
    bool opaque = true;
    /// Box and rule: pen width in printer dots (see ReportPainter); text frames use 1.
    int penDots = 1;
    bool dotted = false;
    /// VerticalCaption: its lines, first line leftmost.
    std::vector<std::string> lines;

    bool isText() const
    {
        return kind == ElementKind::Caption || kind == ElementKind::Label
            || kind == ElementKind::Field || kind == ElementKind::Expression;
    }
    /// Texts that depend on the row or the run (everything but captions).
    bool isDynamic() const
    {
        return kind == ElementKind::Label || kind == ElementKind::Field
            || kind == ElementKind::Expression;
    }
};

} // namespace dv
