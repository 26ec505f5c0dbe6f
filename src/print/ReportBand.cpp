#include "print/ReportBand.h"

#include <utility>

namespace dv {

ReportBand::ReportBand(BandKind kind, std::string name, double heightMm)
    : m_kind(kind), m_name(std::move(name)), m_height(heightMm)
{
}

ReportElement &ReportBand::text(ElementKind kind, RectMm r, FontSpec font, Align align)
{
    ReportElement &e = m_elements.emplace_back();
    e.kind = kind;
    if (r.h <= 0)
        r.h = lineHeightMm(font.pointSize);
    e.autoWidth = r.w <= 0;
    e.rect = r;
    e.font = std::move(font);
    e.align = align;
    return e;
}

ReportElement &ReportBand::caption(RectMm r, const std::string &cp1251, FontSpec font, Align align)
{
    ReportElement &e = text(ElementKind::Caption, r, std::move(font), align);
    e.text = cp1251;
    return e;
}

ReportElement &ReportBand::label(const std::string &name, RectMm r, FontSpec font, Align align)
{
    ReportElement &e = text(ElementKind::Label, r, std::move(font), align);
    e.name = name;
    return e;
}

ReportElement &ReportBand::field(const std::string &fieldName, RectMm r, FontSpec font, Align align)
{
    ReportElement &e = text(ElementKind::Field, r, std::move(font), align);
    e.name = fieldName;
    return e;
}

ReportElement &ReportBand::expression(const std::string &expr, RectMm r, FontSpec font, Align align)
{
    ReportElement &e = text(ElementKind::Expression, r, std::move(font), align);
    e.name = expr;
    return e;
}

ReportElement &ReportBand::box(RectMm r, int penDots, bool whiteInside)
{
    ReportElement &e = m_elements.emplace_back();
    e.kind = ElementKind::Box;
    e.rect = r;
    e.penDots = penDots;
    e.opaque = whiteInside;
    return e;
}

ReportElement &ReportBand::hrule(double x, double y, double w, int penDots, bool dotted)
{
    ReportElement &e = m_elements.emplace_back();
    e.kind = ElementKind::HRule;
    e.rect = {x, y, w, 0};
    e.penDots = penDots;
    e.dotted = dotted;
    return e;
}

ReportElement &ReportBand::vrule(double x, double y, double h, int penDots)
{
    ReportElement &e = m_elements.emplace_back();
    e.kind = ElementKind::VRule;
    e.rect = {x, y, 0, h};
    e.penDots = penDots;
    return e;
}

ReportElement &ReportBand::verticalCaption(RectMm r, std::vector<std::string> cp1251Lines)
{
    ReportElement &e = m_elements.emplace_back();
    e.kind = ElementKind::VerticalCaption;
    e.rect = r;
    e.font.bold = true;
    e.lines = std::move(cp1251Lines);
    e.opaque = false;
    return e;
}

} // namespace dv
