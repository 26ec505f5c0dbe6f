#include "print/Report.h"

#include "print/ReportData.h"

#include <stdexcept>

namespace dv {

namespace {
constexpr double kFitTolerance = 1e-6;   // mm; band heights are sums of two-decimal figures
}

Report::Report() = default;

ReportBand &Report::addBand(BandKind kind, const std::string &name, double heightMm)
{
    return m_bands.emplace_back(kind, name, heightMm);
}

ReportBand *Report::findBand(BandKind kind)
{
    for (ReportBand &b : m_bands)
        if (b.kind() == kind)
            return &b;
    return nullptr;
}

ReportElement &Report::label(const std::string &name)
{
    size_t count = 0;
    for (const ReportBand &b : m_bands)
        count += b.elements().size();
    if (count != m_labelsBuiltFor) {
        // Elements were added since the map was built: their addresses may have moved.
        m_labels.clear();
        for (ReportBand &b : m_bands)
            for (ReportElement &e : b.elements())
                if (e.kind == ElementKind::Label)
                    m_labels.emplace(e.name, &e);
        m_labelsBuiltFor = count;
    }
    auto it = m_labels.find(name);
    if (it == m_labels.end())
        throw std::out_of_range("report: no label " + name);
    return *it->second;
}

void Report::setLabel(const std::string &name, const std::string &cp1251)
{
    label(name).text = cp1251;
}

void Report::setFontFamily(const std::string &cp1251)
{
    for (ReportBand &b : m_bands)
        for (ReportElement &e : b.elements())
            if (e.isText())
                e.font.family = cp1251;
}

int Report::textElementCount() const
{
    int n = 0;
    for (const ReportBand &b : m_bands)
        for (const ReportElement &e : b.elements())
            n += e.isText() ? 1 : 0;
    return n;
}

int Report::indexOf(const ReportBand &band) const
{
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (&m_bands[i] == &band)
            return int(i);
    return -1;
}

PagePlan Report::layout()
{
    return run(nullptr);
}

int Report::layoutPages(const PageReady &onPage)
{
    return run(&onPage).pageCount;
}

PagePlan Report::run(const PageReady *onPage)
{
    PagePlan plan;
    m_plan = &plan;
    m_onPage = onPage;
    m_page = -1;
    m_ended = false;
    try {
        if (beforePrint)
            beforePrint();
        openPage();
        ReportBand *detail = findBand(BandKind::Detail);
        ReportBand *summary = findBand(BandKind::Summary);
        if (detail && m_data) {
            const int rows = m_data->rowCount();
            if (rows > 0)
                m_data->first();
            for (int r = 0; r < rows && !m_ended; ++r) {
                if (r > 0)
                    m_data->next();
                const bool last = r == rows - 1;
                const double linked = last && summary && summary->linkedToDetail ? summary->height() : 0;
                printBand(*detail, r, linked);
            }
        }
        if (summary && !m_ended)
            printBand(*summary, -1, 0);
        pageDone();
    } catch (...) {
        m_plan = nullptr;
        m_onPage = nullptr;
        throw;
    }
    plan.pageCount = int(plan.pages.size());
    m_plan = nullptr;
    m_onPage = nullptr;
    return plan;
}

int Report::countPages()
{
    return layoutPages([](const PagePlan &, int) {});
}

void Report::pageDone()
{
    if (!m_onPage || m_page < 0 || m_ended)
        return;
    m_plan->pageCount = m_page + 1;
    (*m_onPage)(*m_plan, m_page);
    m_plan->bands.clear();
    m_plan->pages[size_t(m_page)].clear();
    m_plan->pages[size_t(m_page)].shrink_to_fit();
}

void Report::newPage()
{
    if (!m_plan)
        throw std::logic_error("report: newPage outside the layout pass");
    openPage();
}

void Report::openPage()
{
    pageDone();
    ++m_page;
    m_plan->pages.emplace_back();
    m_y = 0;
    m_pageHasBody = false;
    if (startPage)
        startPage();
    if (m_page == 0)
        if (ReportBand *title = findBand(BandKind::Title)) {
            if (title->beforePrint)
                title->beforePrint();
            place(*title, -1);
        }
    if (ReportBand *header = findBand(BandKind::ColumnHeader)) {
        if (header->beforePrint)
            header->beforePrint();
        place(*header, -1);
    }
}

bool Report::fits(double height) const
{
    return m_y + height <= page.printableHeight() + kFitTolerance;
}

void Report::printBand(ReportBand &band, int row, double linkedHeight)
{
    if (band.forceNewPage && m_pageHasBody)
        openPage();
    if (band.beforePrint)
        band.beforePrint();
    // A band taller than a whole page is placed on an empty page all the same (and cut there).
    if (m_pageHasBody && !fits(band.height() + linkedHeight))
        openPage();
    place(band, row);
    m_pageHasBody = true;
}

void Report::place(const ReportBand &band, int row)
{
    PlacedBand placed;
    placed.band = indexOf(band);
    placed.page = m_page;
    placed.y = m_y;
    placed.row = row;
    const auto &elements = band.elements();
    placed.texts.resize(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const ReportElement &e = elements[i];
        switch (e.kind) {
        case ElementKind::Label:
            placed.texts[i] = e.text;
            break;
        case ElementKind::Field:
            if (m_data)
                placed.texts[i] = m_data->fieldText(e.name);
            break;
        case ElementKind::Expression:
            if (m_data)
                placed.texts[i] = evaluateExpression(e.name, *m_data);
            break;
        default:
            break;
        }
    }
    m_y += band.height();
    m_plan->pages[size_t(m_page)].push_back(int(m_plan->bands.size()));
    m_plan->bands.push_back(std::move(placed));
}

} // namespace dv
