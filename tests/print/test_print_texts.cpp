// The prints' own amount and whole-number texts, the expression of the full name, and the fonts
// the forms resolve to.
#include "GuiApp.h"
#include "data/IniFile.h"
#include "PdfProbe.h"
#include "print/FontStandIns.h"
#include "print/PrintSink.h"
#include "print/PrintText.h"
#include "print/Report.h"
#include "print/ReportData.h"
#include "print/TReportR.h"
#include "print/TReportS.h"

#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

using namespace dv;

TEST(PrintTexts, AmountsFollowSumStrButZeroIsTheirOwn)
{
    struct Case { const char *name; double x; const char *s; const char *r; };
    const Case cases[] = {
        {"zero", 0.0, "", "-"},
        {"negative zero", -0.0, "", "-"},
        {"whole", 150, "150.00", "150.00"},
        {"one decimal", 12.5, "12.50", "12.50"},
        {"two decimals", 0.25, "0.25", "0.25"},
        {"three decimals kept", 12.345, "12.345", "12.345"},
        {"negative", -3, "-3.00", "-3.00"},
        {"no thousands separator", 100000, "100000.00", "100000.00"},
        {"register parts", 100.5 + 20 + 0, "120.50", "120.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SSumStr(c.x), c.s);
        EXPECT_EQ(RSumStr(c.x), c.r);
    }
    EXPECT_EQ(SIntStr(0), "");
    EXPECT_EQ(SIntStr(5911), "5911");
    EXPECT_EQ(SIntStr(-12), "-12");
    EXPECT_EQ(RIntStr(0), "-");
    EXPECT_EQ(RIntStr(12), "12");
}

namespace {

class Row : public ReportData
{
public:
    std::map<std::string, std::string> fields;
    int rowCount() const override { return 1; }
    void first() override {}
    void next() override {}
    std::string fieldText(const std::string &f) const override
    {
        auto it = fields.find(f);
        return it == fields.end() ? std::string() : it->second;
    }
};

} // namespace

TEST(PrintTexts, FullNameExpressionJoinsTheFieldsWithSingleBlanks)
{
    Row row;
    row.fields = {{"LNAME", "PETROV"}, {"FNAME", "IVAN"}, {"SNAME", ""}};
    EXPECT_EQ(evaluateExpression("LNAME+' '+FNAME+' '+SNAME", row), "PETROV IVAN ");
    EXPECT_EQ(evaluateExpression("LNAME", row), "PETROV");
    for (const char *bad : {"", "LNAME+", "LNAME FNAME", "'open", "+LNAME"})
        EXPECT_THROW(evaluateExpression(bad, row), std::invalid_argument) << bad;
}

TEST(PrintTexts, DesignedLineHeights)
{
    const std::pair<double, double> heights[] = {{6, 2.91}, {7, 3.44}, {8, 3.97}, {9, 4.23}, {10, 4.50}, {12, 5.29}, {14, 6.09}};
    for (auto [pt, mm] : heights)
        EXPECT_NEAR(lineHeightMm(pt), mm, 0.005) << pt;
}

TEST(PrintFonts, FontSettingAbsentOrBlankMeansArial)
{
    test::TempDir dir;
    const std::string path = dir.file("Dorvesta.ini");
    EXPECT_EQ(printFontFamily(IniFile(path)), "Arial");
    test::writeBytes(path, "[Settings]\r\nFont=\r\n");
    EXPECT_EQ(printFontFamily(IniFile(path)), "Arial");
    test::writeBytes(path, "[Settings]\r\nFont=Times New Roman\r\n");
    EXPECT_EQ(printFontFamily(IniFile(path)), "Times New Roman");
}

TEST(PrintFonts, ArialResolvesToLiberationSansOnThePrintDevice)
{
    test::guiApp();
    test::TempDir dir;
    QPdfWriter writer(QString::fromStdString(dir.file("f.pdf")));
    QPainter painter(&writer);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    painter.setFont(arial);
    EXPECT_EQ(QFontInfo(painter.font()).family(), QStringLiteral("Liberation Sans"))
        << "install fonts-liberation2: without it Arial falls back to a font with other metrics";
    QFont times(QStringLiteral("Times New Roman"));
    painter.setFont(times);
    EXPECT_EQ(QFontInfo(painter.font()).family(), QStringLiteral("Liberation Serif"));
}

TEST(PrintFonts, AMissingWindowsFontIsAnsweredByItsMetricTwin)
{
    using Pairs = std::vector<std::pair<QString, QString>>;
    const QString arial = QStringLiteral("Arial"), arialCyr = QStringLiteral("Arial Cyr");
    const QString times = QStringLiteral("Times New Roman"), timesCyr = QStringLiteral("Times New Roman Cyr");
    const QString sans = QStringLiteral("Liberation Sans"), serif = QStringLiteral("Liberation Serif");
    const QString arimo = QStringLiteral("Arimo"), tinos = QStringLiteral("Tinos");
    struct Case { const char *name; QStringList system; Pairs standIns; };
    const Case cases[] = {
        // Windows: the fonts themselves, the Cyr names are their fonts
        {"windows", {arial, times, sans}, {{arialCyr, arial}, {timesCyr, times}}},
        // wine: the Liberation faces stand in, for the Cyr names too
        {"wine", {sans, serif, arimo}, {{arial, sans}, {arialCyr, sans}, {times, serif}, {timesCyr, serif}}},
        {"only the second twins", {arimo, tinos}, {{arial, arimo}, {arialCyr, arimo}, {times, tinos}, {timesCyr, tinos}}},
        {"every name known", {arial, arialCyr, times, timesCyr}, {}},
        {"no twin", {QStringLiteral("Tahoma")}, {}},
        {"only sans faces", {sans}, {{arial, sans}, {arialCyr, sans}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fontStandIns([&c](const QString &f) { return c.system.contains(f); }), c.standIns);
    }
}

TEST(PrintFonts, FontSettingReplacesTheFamilyOfEveryTextButTheVerticalCaptions)
{
    test::guiApp();
    test::TempDir dir;
    Report report;
    Row row;
    report.setData(&row);
    ReportBand &band = report.addBand(BandKind::Detail, "D", 277);
    buildCertificateForm(band);
    report.setFontFamily("Times New Roman");
    int texts = 0;
    for (const ReportElement &e : band.elements()) {
        if (e.isText()) {
            ++texts;
            EXPECT_EQ(e.font.family, "Times New Roman");
        }
        if (e.kind == ElementKind::VerticalCaption) {
            EXPECT_EQ(e.font.family, "Arial");
        }
    }
    EXPECT_EQ(texts, 209);

    const std::string path = dir.file("times.pdf");
    {
        PdfFileSink sink(QString::fromStdString(path));
        printReport(report, sink, 1);
        sink.finish();
    }
    const auto fonts = test::pdfFonts(path);
    std::set<std::string> unique(fonts.begin(), fonts.end());
    // Captions and slots in the serif family; the vertical captions keep the bold sans-serif.
    EXPECT_TRUE(unique.count("LiberationSerif")) << ::testing::PrintToString(fonts);
    EXPECT_TRUE(unique.count("LiberationSerif-Bold"));
    EXPECT_TRUE(unique.count("LiberationSerif-BoldItalic"));
    EXPECT_TRUE(unique.count("LiberationSans-Bold"));
    EXPECT_FALSE(unique.count("LiberationSans"));
}
