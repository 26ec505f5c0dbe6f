#include "PdfJoin.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace dv {

void joinPdfParts(const std::vector<std::string> &parts, const std::vector<PartPages> &order,
                  const std::string &path)
{
    if (parts.empty())
        throw std::logic_error("joinPdfParts: no parts");
    std::vector<size_t> counts(parts.size(), 0);
    for (const PartPages &run : order)
        counts.at(size_t(run.part)) += size_t(std::max(run.count, 0));

    QPDF joined;
    joined.setSuppressWarnings(true);
    joined.processFile(parts.front().c_str());
    QPDFPageDocumentHelper joinedPages(joined);
    // The pages of the other parts are copied in first, a part at a time: a part's objects are
    // dropped once its pages are copied (their streams are read from its file when the joined
    // file is written).
    std::vector<std::vector<QPDFPageObjectHelper>> pages{joinedPages.getAllPages()};
    for (size_t p = 1; p < parts.size(); ++p) {
        QPDF part;
        part.setSuppressWarnings(true);
        part.processFile(parts[p].c_str());
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(part).getAllPages())
            joinedPages.addPage(page, false);
    }
    const std::vector<QPDFPageObjectHelper> all = joinedPages.getAllPages();
    for (size_t p = 1, at = pages.front().size(); p < parts.size(); ++p) {
        const size_t end = std::min(all.size(), at + counts[p]);
        pages.emplace_back(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(end));
        at = end;
    }
    for (size_t p = 0; p < parts.size(); ++p)
        if (pages[p].size() != counts[p])
            throw std::logic_error("joinPdfParts: the order does not hold every page of the parts once");
    // Then every page in its place: the page tree's one node lists them in order.
    std::vector<QPDFObjectHandle> kids;
    kids.reserve(all.size());
    std::vector<size_t> next(parts.size(), 0);
    for (const PartPages &run : order)
        for (int i = 0; i < run.count; ++i)
            kids.push_back(pages[size_t(run.part)][next[size_t(run.part)]++].getObjectHandle());
    QPDFObjectHandle tree = joined.getRoot().getKey("/Pages");
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(int64_t(kids.size())));
    joined.updateAllPagesCache();

    // The file is opened here and checked once written: the writer does not tell a failed
    // last write (a full disk) when it closes a file itself.
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        throw std::runtime_error(systemErrorText(errno));
    try {
        QPDFWriter writer(joined, path.c_str(), out, false);
        writer.setCompressStreams(false);   // the parts' streams are written as they are
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
    } catch (...) {
        std::fclose(out);
        throw;
    }
    // A write that failed on the way most likely left its error in errno.
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    const int error = errno;
    if (std::fclose(out) != 0 || !written)
        throw std::runtime_error(systemErrorText(error != 0 ? error : EIO));
}

} // namespace dv
