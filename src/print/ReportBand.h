// A band of a report: a strip of the page with its elements and its before-print event.
#pragma once

#include "print/ReportElement.h"

#include <functional>
#include <string>
#include <vector>

namespace dv {

enum class BandKind {
    Title,          ///< once, at the top of the first page
    ColumnHeader,   ///< at the top of every page (below the title on the first)
    Detail,         ///< once per row of the report's data
    Summary,        ///< once after the last row
};

class ReportBand
{
public:
    ReportBand(BandKind kind, std::string name, double heightMm);

    BandKind kind() const { return m_kind; }
    const std::string &name() const { return m_name; }
    double height() const { return m_height; }

    /// The band always starts a new page (unless nothing has been printed on the current one).
    bool forceNewPage = false;
    /// Summary only: kept together with the last detail row; when the two do not fit, the row
    /// goes to a new page with it.
    bool linkedToDetail = false;
    /// Runs before the band is placed, before the fit test.
    std::function<void()> beforePrint;

    std::vector<ReportElement> &elements() { return m_elements; }
    const std::vector<ReportElement> &elements() const { return m_elements; }

    // Element builders; each returns the new element for further settings.
    ReportElement &caption(RectMm r, const std::string &cp1251, FontSpec font, Align align = Align::Left);
    ReportElement &label(const std::string &name, RectMm r, FontSpec font, Align align = Align::Left);
    ReportElement &field(const std::string &fieldName, RectMm r, FontSpec font, Align align = Align::Left);
    ReportElement &expression(const std::string &expr, RectMm r, FontSpec font, Align align = Align::Left);
    ReportElement &box(RectMm r, int penDots, bool whiteInside = true);
    ReportElement &hrule(double x, double y, double w, int penDots, bool dotted);
    ReportElement &vrule(double x, double y, double h, int penDots);
    ReportElement &verticalCaption(RectMm r, std::vector<std::string> cp1251Lines);

private:
    BandKind m_kind;
    std::string m_name;
    double m_height;
    std::vector<ReportElement> m_elements;

    ReportElement &text(ElementKind kind, RectMm r, FontSpec font, Align align);
};

} // namespace dv
