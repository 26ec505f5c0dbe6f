#include "PdfProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <sstream>

namespace dv::test {

namespace {

constexpr double kMarginMm = 10;
constexpr double kPointMm = 25.4 / 72;

/// A coordinate of pdftotext's output ("56.692913"), read without the locale's decimal comma.
double pdfNumber(const std::string &text)
{
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc())
        throw std::runtime_error("not a number in pdftotext's output: " + text);
    return v;
}

std::string run(const std::string &command, bool &ok)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        ok = false;
        return out;
    }
    std::array<char, 65536> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0)
        out.append(buf.data(), n);
    ok = ::pclose(pipe.release()) == 0;
    return out;
}

std::string attribute(const std::string &line, const char *name)
{
    const std::string key = std::string(name) + "=\"";
    const size_t p = line.find(key);
    if (p == std::string::npos)
        return {};
    const size_t start = p + key.size();
    return line.substr(start, line.find('"', start) - start);
}

std::string unescape(std::string s)
{
    static const std::pair<const char *, const char *> entities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto &[from, to] : entities)
        for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1))
            s.replace(p, std::strlen(from), to);
    return s;
}

std::string quoted(const std::string &path)
{
    return "'" + path + "'";
}

} // namespace

std::string PdfPage::text() const
{
    std::string t;
    for (const PdfWord &w : words) {
        if (!t.empty())
            t += ' ';
        t += w.text;
    }
    return t;
}

bool PdfPage::contains(const std::string &utf8Word) const
{
    for (const PdfWord &w : words)
        if (w.text == utf8Word)
            return true;
    return false;
}

bool pdfReaderRuns()
{
    static const bool runs = [] {
        bool ok = true;
        const std::string version = run("pdftotext -v 2>&1", ok);
        return ok && version.find("pdftotext") != std::string::npos;
    }();
    return runs;
}

std::string pdfText(const std::string &path)
{
    bool ok = true;
    const std::string text = run("pdftotext -enc UTF-8 " + quoted(path) + " - 2>/dev/null", ok);
    return ok ? text : std::string();
}

std::vector<PdfPage> readPdf(const std::string &path)
{
    bool ok = true;
    const std::string xml = run("pdftotext -bbox " + quoted(path) + " - 2>/dev/null", ok);
    std::vector<PdfPage> pages;
    EXPECT_TRUE(ok) << "pdftotext failed on " << path;
    std::istringstream in(xml);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos) {
            pages.emplace_back();
            continue;
        }
        const size_t open = line.find("<word ");
        if (open == std::string::npos || pages.empty())
            continue;
        const size_t textStart = line.find('>', open) + 1;
        const size_t textEnd = line.find("</word>", textStart);
        PdfWord w;
        w.text = unescape(line.substr(textStart, textEnd - textStart));
        w.x0 = pdfNumber(attribute(line, "xMin")) * kPointMm - kMarginMm;
        w.y0 = pdfNumber(attribute(line, "yMin")) * kPointMm - kMarginMm;
        w.x1 = pdfNumber(attribute(line, "xMax")) * kPointMm - kMarginMm;
        w.y1 = pdfNumber(attribute(line, "yMax")) * kPointMm - kMarginMm;
        pages.back().words.push_back(std::move(w));
    }
    return pages;
}

TextHit findText(const PdfPage &page, const std::string &utf8, double x, double y, At anchor)
{
    std::vector<std::string> wanted;
    std::istringstream in(utf8);
    for (std::string w; in >> w;)
        wanted.push_back(w);
    TextHit best;
    double bestDistance = 1e9;
    const auto &words = page.words;
    for (size_t i = 0; i + wanted.size() <= words.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < wanted.size() && match; ++k)
            match = words[i + k].text == wanted[k] && std::abs(words[i + k].y0 - words[i].y0) < 0.3;
        if (!match)
            continue;
        const double left = words[i].x0, right = words[i + wanted.size() - 1].x1;
        const double ax = anchor == At::Left ? left : anchor == At::Right ? right : (left + right) / 2;
        const double d = std::hypot(ax - x, words[i].y0 - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = {true, words[i].x0, words[i + wanted.size() - 1].x1, words[i].y0, words[i].y1};
        }
    }
    return best;
}

std::vector<std::string> pdfFonts(const std::string &path)
{
    bool ok = true;
    std::istringstream in(run("pdffonts " + quoted(path) + " 2>/dev/null", ok));
    EXPECT_TRUE(ok) << "pdffonts failed on " << path;
    std::vector<std::string> names;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n)
        if (n >= 2 && !line.empty())
            names.push_back(line.substr(0, line.find(' ')));
    return names;
}

void expectTextsAt(const PdfPage &page, const std::vector<ExpectedText> &table, double bandY)
{
    constexpr double tolerance = 0.25;
    for (const ExpectedText &t : table) {
        const double y = bandY + t.y;
        SCOPED_TRACE(t.text + " at " + std::to_string(t.x) + ", " + std::to_string(y));
        const double ax = t.align == At::Left ? t.x : t.align == At::Right ? t.x + t.w : t.x + t.w / 2;
        const TextHit hit = findText(page, t.text, ax, y, t.align);
        ASSERT_TRUE(hit.found);
        EXPECT_NEAR(hit.top, y, tolerance);
        switch (t.align) {
        case At::Left:
            EXPECT_NEAR(hit.left, t.x, tolerance);
            break;
        case At::Right:
            EXPECT_NEAR(hit.right, t.x + t.w, tolerance);
            break;
        case At::Centre:
            EXPECT_NEAR((hit.left + hit.right) / 2, t.x + t.w / 2, tolerance);
            break;
        }
        // Liberation Sans (Arial's metrics): a line is ascent + descent high.
        const double height = t.pt * 25.4 / 72 * (1854.0 + 434.0) / 2048.0;
        EXPECT_NEAR(hit.bottom - hit.top, height, 0.05) << "point size " << t.pt;
    }
}

PageImage renderPdfPage(const std::string &path, int page, int dpi, double x, double y, double w, double h)
{
    TempDir dir;
    const std::string stem = dir.file("page");
    const double pxPerMm = dpi / 25.4;
    PageImage out;
    out.dpi = dpi;
    const long px = std::lround((x + kMarginMm) * pxPerMm), py = std::lround((y + kMarginMm) * pxPerMm);
    out.originX = px / pxPerMm - kMarginMm;
    out.originY = py / pxPerMm - kMarginMm;
    bool ok = true;
    run("pdftoppm -gray -png -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l "
            + std::to_string(page) + " -x " + std::to_string(px) + " -y " + std::to_string(py) + " -W "
            + std::to_string(std::lround(w * pxPerMm)) + " -H " + std::to_string(std::lround(h * pxPerMm))
            + " -singlefile " + quoted(path) + " " + quoted(stem) + " 2>/dev/null",
        ok);
    EXPECT_TRUE(ok) << "pdftoppm failed on " << path;
    out.image = QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_Grayscale8);
    EXPECT_FALSE(out.image.isNull());
    return out;
}

bool PageImage::darkNear(double xMm, double yMm, double toleranceMm) const
{
    const double pxPerMm = dpi / 25.4;
    const int cx = int(std::lround((xMm - originX) * pxPerMm));
    const int cy = int(std::lround((yMm - originY) * pxPerMm));
    const int r = int(std::ceil(toleranceMm * pxPerMm));
    for (int py = cy - r; py <= cy + r; ++py)
        for (int px = cx - r; px <= cx + r; ++px)
            if (image.valid(px, py) && qGray(image.pixel(px, py)) < 128)
                return true;
    return false;
}

int PageImage::darkAcross(double xMm, double yMm, double halfWidthMm) const
{
    const double pxPerMm = dpi / 25.4;
    const int py = int(std::lround((yMm - originY) * pxPerMm));
    int n = 0;
    for (int px = int(std::lround((xMm - halfWidthMm - originX) * pxPerMm));
         px <= int(std::lround((xMm + halfWidthMm - originX) * pxPerMm)); ++px)
        n += image.valid(px, py) && qGray(image.pixel(px, py)) < 128;
    return n;
}

} // namespace dv::test
