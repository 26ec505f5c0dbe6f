// The result of a report's layout pass: which band stands on which page at which height, with
// the texts its slots had at that moment. Painting reads only this.
#pragma once

#include <string>
#include <vector>

namespace dv {

struct PlacedBand
{
    int band = 0;       ///< index into Report::bands()
    int page = 0;       ///< 0-based
    double y = 0;       ///< mm from the top of the printable area
    int row = -1;       ///< detail bands: 0-based row of the data, else -1
    /// Per element of the band: the text of a label, field or expression slot as it was when
    /// the band was placed; empty for the other elements.
    std::vector<std::string> texts;
};

struct PagePlan
{
    int pageCount = 0;
    std::vector<PlacedBand> bands;          ///< in placing order
    std::vector<std::vector<int>> pages;    ///< per page: indexes into bands

    /// Detail rows (0-based) placed on a page, in order.
    std::vector<int> rowsOnPage(int page) const
    {
        std::vector<int> rows;
        for (int i : pages.at(size_t(page)))
            if (bands[size_t(i)].row >= 0)
                rows.push_back(bands[size_t(i)].row);
        return rows;
    }
};

} // namespace dv
