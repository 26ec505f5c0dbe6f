// The register's four bands (millimetres from the top-left corner of each band). Boxes are drawn
// 3 printer dots wide; the captions are Arial in the sizes given.
#include "print/TReportR.h"

#include "print/PrintText.h"

#include <string>

namespace dv {

namespace {

constexpr int kPen = 3;

FontSpec font(double pt, bool bold = false, bool underline = false)
{
    FontSpec f;
    f.pointSize = pt;
    f.bold = bold;
    f.underline = underline;
    return f;
}

/// The four table columns: box x and width. The designer's boxes overlap their right neighbour
/// by a screen pixel so that the edges coincide; the outline's right edge is drawn on the
/// neighbour's left edge.
struct Column { double x, w; };
constexpr Column kColumns[] = {{0.00, 23.28}, {23.02, 103.19}, {125.94, 30.43}, {156.10, 33.87}};

void columnBox(ReportBand &b, double x, double w, double nextX, double h)
{
    b.box({x, 0, nextX > 0 ? nextX - x : w, h}, kPen);
}

void rule(ReportBand &b, double y)
{
    b.hrule(1.85, y, 21.43, 1, true);
}

void titleBand(ReportBand &b)
{
    b.caption({158.75, 0.00, 31.49, 3.97}, cp1251("Приложение № 10"), font(8), Align::Right);
    b.caption({110.07, 3.17, 79.64, 3.97}, cp1251("к инструкции Государственной налоговой службы РФ"), font(8),
              Align::Right);
    b.caption({110.07, 6.35, 79.64, 3.97}, cp1251("от 26.06.95 № 35"), font(8), Align::Right);
    b.label("LabelRNom", {57.41, 14.82, 73.82, 5.29}, font(12, true), Align::Centre).text = cp1251("РЕЕСТР");
    b.label("LabelYear", {30.16, 20.11, 128.32, 5.29}, font(12, true), Align::Centre);
    b.caption({1.59, 29.37, 0, 4.50}, cp1251("ИСТОЧНИК ВЫПЛАТЫ:"), font(10));
    b.label("LabelNaim", {43.92, 29.37, 0, 4.50}, font(10));
    b.caption({1.59, 35.19, 0, 4.50}, cp1251("ИНН источника выплаты:"), font(10));
    b.label("LabelINN", {43.92, 35.19, 0, 4.50}, font(10));
    b.caption({1.59, 43.13, 0, 4.50}, cp1251("ПОЛУЧАТЕЛЬ:"), font(10));
    b.label("LabelGNI", {28.57, 43.13, 0, 4.50}, font(10));
    b.caption({1.59, 48.95, 0, 4.50}, cp1251("Должность ответственного лица:"), font(10));
    b.caption({1.59, 54.77, 0, 4.50}, cp1251("ФИО ответственного лица:"), font(10));
    rule(b, 61.52);
    b.label("LabelRNom1", {1.59, 64.29, 0, 4.50}, font(10));
    rule(b, 71.04);
    b.label("LabelKolRec", {1.59, 73.55, 145.52, 4.50}, font(10));
    rule(b, 80.57);
    b.caption({57.94, 84.14, 73.82, 5.29}, cp1251("ПРЕДСТАВЛЕННЫЕ ДОКУМЕНТЫ"), font(12, true), Align::Centre);
}

void columnHeaderBand(ReportBand &b)
{
    for (int c = 0; c < 4; ++c)
        columnBox(b, kColumns[c].x, kColumns[c].w, c < 3 ? kColumns[c + 1].x : 0, 6.61);
    b.caption({1.59, 1.06, 19.84, 0}, cp1251("№ справки"), font(8, true), Align::Centre);
    b.caption({25.40, 1.06, 97.63, 0}, cp1251("ФИО"), font(8, true), Align::Centre);
    b.caption({128.06, 1.06, 26.19, 0}, cp1251("Вал. год. доход"), font(8, true), Align::Centre);
    b.caption({157.16, 1.06, 31.49, 0}, cp1251("Удержанный П/Н"), font(8, true), Align::Centre);
}

void detailBand(ReportBand &b)
{
    for (int c = 0; c < 4; ++c)
        columnBox(b, kColumns[c].x, kColumns[c].w, c < 3 ? kColumns[c + 1].x : 0, 6.09);
    b.field("NSPRAV", {1.06, 1.06, 20.90, 4.23}, font(9), Align::Right);
    b.expression("LNAME+' '+FNAME+' '+SNAME", {30.69, 1.06, 94.19, 4.23}, font(9), Align::Left);
    b.label("LabelSOBCH", {127.00, 1.06, 27.78, 4.23}, font(9), Align::Right);
    b.label("LabelSUd", {157.16, 1.06, 31.49, 4.23}, font(9), Align::Right);
}

void summaryBand(ReportBand &b)
{
    // The totals row: one box over the number and name columns.
    columnBox(b, 0.00, 126.21, kColumns[2].x, 6.09);
    columnBox(b, kColumns[2].x, kColumns[2].w, kColumns[3].x, 6.09);
    columnBox(b, kColumns[3].x, kColumns[3].w, 0, 6.09);
    b.caption({1.06, 1.06, 12.44, 4.23}, cp1251("Итого:"), font(9, true), Align::Centre);
    b.label("LabelSum1", {127.00, 1.06, 27.78, 4.23}, font(9, true), Align::Right);
    b.label("LabelSum2", {157.16, 1.06, 31.49, 4.23}, font(9, true), Align::Right);

    const std::string dateBlank = cp1251("\"___\"______________ _____г.");
    rule(b, 8.60);
    b.caption({1.59, 11.64, 87.05, 4.50}, cp1251("Руководитель _________________________________"), font(10));
    b.label("LabelChief", {91.02, 11.64, 65.88, 4.50}, font(10, false, true));
    b.caption({1.59, 17.99, 87.05, 4.50}, cp1251("Главный бухгалтер  ____________________________"), font(10));
    b.label("LabelAcc", {91.02, 17.99, 65.88, 4.50}, font(10, false, true));
    b.caption({1.59, 24.87, 9.26, 4.50}, cp1251("М.П."), font(10));
    b.caption({1.59, 31.75, 43.92, 4.50}, cp1251("Дата представления в ГНИ"), font(10));
    b.caption({47.62, 31.75, 51.33, 4.50}, dateBlank, font(10));
    b.caption({1.85, 37.57, 96.84, 4.50}, cp1251("Подпись должностного лица ________________________"), font(10));
    b.caption({1.59, 43.39, 34.40, 4.50}, cp1251("Дата принятия в ГНИ"), font(10));
    b.caption({38.10, 43.39, 51.33, 4.50}, dateBlank, font(10));
    b.caption({1.85, 49.21, 96.84, 4.50}, cp1251("Подпись инспектора ________________________"), font(10));
}

} // namespace

void buildRegisterForm(Report &report)
{
    titleBand(report.addBand(BandKind::Title, "TitleBand", 91.81));
    columnHeaderBand(report.addBand(BandKind::ColumnHeader, "ColumnHeaderBand", 6.88));
    detailBand(report.addBand(BandKind::Detail, "DetailBand", 6.09));
    ReportBand &summary = report.addBand(BandKind::Summary, "SummaryBand", 55.03);
    summary.linkedToDetail = true;
    summaryBand(summary);
}

} // namespace dv
