// The certificate form as printed: every caption and slot at its place (within a quarter of a
// millimetre, at its size), every box edge where it belongs, the vertical captions reading
// bottom to top, nothing below the form's foot. The figures are the form's own layout tables.
#include "CertificateSample.h"
#include "GuiApp.h"
#include "PdfProbe.h"
#include "PrintJobs.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/TReportS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace dv;

namespace {

using Text = test::ExpectedText;
constexpr test::At L = test::At::Left, C = test::At::Centre, R = test::At::Right;

constexpr double kTolerance = 0.25;

std::vector<Text> captions()
{
    std::vector<Text> t = {
        {"Приложение № 3", 158.22, 0.00, 31.49, R, 8},
        {"к инструкции Государственной налоговой службы РФ", 110.07, 3.17, 79.64, R, 8},
        {"от 29.06.95 № 35", 110.07, 6.35, 79.64, R, 8},
        {"СПРАВКА О ДОХОДАХ ФИЗИЧЕСКОГО ЛИЦА", 26.72, 14.82, 94.72, L, 12},
        {"В ГНИ", 26.99, 24.34, 10.32, L, 10},
        {"№", 89.43, 23.81, 5.03, L, 12},
        {"1", 1.59, 30.16 + 1.59, 8.20, C, 14}, {"2", 1.59, 54.24 + 1.32, 8.20, C, 14},
        {"3", 1.59, 119.06 + 1.59, 8.20, C, 14}, {"4", 1.59, 151.87 + 1.59, 8.20, C, 14},
        {"5", 1.59, 170.39 + 1.59, 8.20, C, 14}, {"6", 1.59, 204.79 + 1.06, 8.20, C, 14},
        {"1.1. ИНН / КПП", 12.70, 30.69, 0, L, 8},
        {"1.2. Контактный телефон", 142.88, 30.69, 0, L, 8},
        {"1.3. Наименование предприятия, организации, учреждения / Фамилия, Имя, Отчество физического лица",
         12.70, 39.69, 0, L, 8},
        {"2.1. ИНН", 12.70, 55.03, 0, L, 8},
        {"2.2. Код ГНИ", 102.13, 55.03, 0, L, 8},
        {"2.3. Фамилия, Имя, Отчество", 12.70, 64.29, 0, L, 8},
        {"2.4. Код вида документа,", 12.70, 73.29, 0, L, 8},
        {"2.5. Серия, номер документа", 66.15, 73.29, 0, L, 8},
        {"2.6. Дата", 132.29, 73.29, 0, L, 8},
        {"число", 149.22, 73.29, 0, L, 7}, {"месяц", 160.87, 73.29, 0, L, 7}, {"год", 172.51, 73.29, 0, L, 7},
        {"2.7. Адрес постоянного", 12.70, 82.29, 0, L, 8},
        {"Код страны*", 49.74, 82.81, 0, L, 7}, {"Индекс", 70.91, 82.81, 0, L, 7},
        {"Код региона*", 92.08, 82.81, 0, L, 7}, {"Район", 113.24, 82.81, 0, L, 7},
        {"Город", 16.40, 91.81, 0, L, 7}, {"Населенный пункт", 101.60, 91.81, 0, L, 7},
        {"Улица", 16.40, 101.34, 0, L, 7}, {"Дом", 133.35, 101.34, 0, L, 7},
        {"Корпус", 152.40, 101.34, 0, L, 7}, {"Квартира", 171.45, 101.34, 0, L, 7},
        {"2.8. Статус", 12.70, 110.86, 0, L, 8},
        {"(1 - резидент, 2 - нерезидент)", 12.70, 114.56, 0, L, 7},
        {"2.9. Место работы", 57.68, 110.86, 0, L, 8},
        {"(1 - основное, 2 - неосновное)", 57.68, 114.56, 0, L, 7},
        {"2.10. Налогооблагаемый период (поставить любой знак в клетке нужного месяца)", 103.19, 110.33, 0, L, 6},
        {"Код дохода*", 23.28, 120.39, 0, L, 7}, {"Код дохода*", 107.69, 120.39, 0, L, 7},
        {"Сумма дохода", 39.95, 120.39, 0, L, 7}, {"Сумма дохода", 124.62, 120.39, 0, L, 7},
        {"Код скидки", 60.59, 120.39, 0, L, 7}, {"Код скидки", 144.73, 120.39, 0, L, 7},
        {"Сумма скидки (расхода)", 75.94, 120.39, 0, L, 7}, {"Сумма скидки (расхода)", 160.60, 120.39, 0, L, 7},
        {"Наименование и адрес объекта, по которому произведен вычет по новому строительству или "
         "приобретению жилья", 13.76, 192.09, 0, L, 8},
        {"Сумма дохода", 73.03, 205.32, 56.89, C, 8}, {"общая", 73.03, 208.76, 27.25, C, 7},
        {"облагаемая", 102.66, 208.76, 27.25, C, 7}, {"Сумма налога", 131.76, 205.32, 56.89, C, 8},
        {"исчисленная", 131.76, 208.76, 27.25, C, 7}, {"удержанная", 161.40, 208.76, 27.25, C, 7},
        {"6.1. Совокупный годовой доход", 13.23, 215.37, 0, L, 8},
        {"6.2. Коэффициенты и надбавки", 13.23, 224.63, 0, L, 8},
        {"6.3. Материальная выгода по", 13.23, 232.30, 0, L, 8},
        {"6.4. Сумма налога,", 13.23, 241.30, 0, L, 8},
        {"6.5. Сумма возврата налога", 103.19, 241.56, 0, L, 8},
        {"Главный бухгалтер (подпись)", 1.59, 251.09, 0, L, 8},
        {"(не выходить за границы поля)", 1.59, 254.79, 0, L, 7},
        {"М.П.", 5.29, 261.67, 35.19, C, 10},
        {"(ставить точно в круг)", 5.29, 265.38, 35.19, C, 7},
        {"Ф.И.О.", 59.00, 250.03, 0, L, 8},
        {"Дата", 131.76, 250.56, 0, L, 8},
        {"число", 152.40, 250.56, 0, L, 7}, {"месяц", 162.45, 250.56, 0, L, 7}, {"год", 174.10, 250.56, 0, L, 7},
        {"Примечания.", 59.27, 261.67, 0, L, 7},
        {"Реквизиты, отмеченные знаком <*>, выбираются из соответствующих справочников.", 77.79, 261.94, 0, L, 6},
        {"Справка о доходах заполняется машинописным текстом. Исправления не допускаются.", 77.79, 265.11, 0, L, 6},
    };
    static const char *months[] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
                                   "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    static const double dx[] = {1.05, 1.32, 1.06, 1.32, 1.59, 1.85};
    for (int m = 0; m < 12; ++m)
        t.push_back({months[m], 22.23 + 27.78 * (m % 6) + dx[m % 6], m < 6 ? 151.87 + 0.79 : 161.13 + 0.27, 0, L, 8});
    const double codeCap[] = {17.46, 61.38, 105.30, 150.28}, sumCap[] = {37.31, 82.29, 126.21, 170.66};
    for (int p = 0; p < 4; ++p) {
        t.push_back({"Код*", codeCap[p], 171.71, 5.29, C, 7});
        t.push_back({"Сумма", sumCap[p], 171.71, 8.20, C, 7});
    }
    return t;
}

/// The sample individual's values in their slots.
std::vector<Text> slotTexts()
{
    std::vector<Text> t = {
        {"6950", 39.69, 24.34, 15.08, C, 10},
        {"за 2000 год", 59.00, 23.81, 0, L, 12},
        {"12", 98.42, 24.34, 15.61, C, 10},
        {"6901234567/690101001", 66.67, 32.28, 0, L, 10},
        {"55-12-34", 142.88, 33.87, 0, L, 10},
        {"ООО ДОРВЕСТА", 12.70, 42.86, 0, L, 10},
        {"694344572818", 12.70, 58.21, 0, L, 10},
        {"6906", 102.13, 58.21, 0, L, 10},
        {"ЩЕРБАКОВА ЕВГЕНИЯ КОНСТАНТИНОВНА", 12.70, 67.47, 0, L, 10},
        {"21", 56.62, 75.14, 6.61, C, 10},
        {"81 00 645926", 66.15, 76.46, 0, L, 10},
        {"27", 149.22, 76.46, 8.47, C, 10}, {"05", 160.87, 76.46, 8.47, C, 10},
        {"1968", 172.51, 76.46, 16.40, C, 10},
        {"643", 49.74, 85.99, 18.79, C, 10}, {"170100", 70.91, 85.99, 18.79, C, 10},
        {"69", 92.08, 85.99, 18.79, C, 10}, {"БЕЖЕЦКИЙ Р-Н", 113.24, 85.99, 0, L, 10},
        {"ТВЕРЬ Г", 16.40, 94.99, 0, L, 10}, {"ИВАНОВКА Д", 101.60, 94.99, 0, L, 10},
        {"НАБЕРЕЖНАЯ УЛ", 16.40, 104.51, 0, L, 10}, {"27", 133.35, 104.51, 16.93, C, 10},
        {"2", 152.40, 104.51, 16.93, C, 10}, {"185", 171.45, 104.51, 16.93, C, 10},
        {"1", 50.01, 112.18, 5.03, C, 10}, {"2", 95.51, 112.18, 5.03, C, 10},
        {"КВАРТИРА В ТВЕРИ", 13.76, 195.53, 0, L, 10},
        {"ПЕТРОВА А.А.", 59.00, 253.74, 0, L, 10},
        {"15", 152.14, 253.74, 8.20, C, 10}, {"01", 162.72, 253.74, 8.47, C, 10},
        {"2001", 174.36, 253.74, 13.49, C, 10},
    };
    for (int i = 1; i <= 12; ++i) {
        const double x = i <= 10 ? 104.51 + 6.88 * (i - 1) : (i == 11 ? 173.83 : 181.24);
        const double w = i <= 9 ? 5.56 : (i <= 11 ? 6.09 : 6.61);
        t.push_back({i <= 6 ? "X" : std::to_string(i), x, 113.77, w, C, 10});
    }
    // Income lines 1-4 down the left half, 5-8 down the right half.
    const double kd[] = {22.23, 106.36}, sd[] = {38.10, 122.24}, ks[] = {59.27, 143.40}, ss[] = {76.20, 160.87};
    for (int i = 1; i <= 8; ++i) {
        const int h = (i - 1) / 4;
        const double top = 128.59 + 5.82 * ((i - 1) % 4) + 0.53;
        t.push_back({std::to_string(2000 + i), kd[h] + 1.59, top, 12.17, C, 10});
        t.push_back({std::to_string(100 * i) + ".25", sd[h] + 1.59, top, 17.46, R, 10});
        t.push_back({"0" + std::to_string(i), ks[h] + 1.59, top, 12.17, C, 10});
        t.push_back({std::to_string(10 * i) + ".50", ss[h], top, 26.99, R, 10});
    }
    for (int m = 0; m < 12; ++m) {
        static const double dx[] = {1.05, 1.32, 1.06, 1.32, 1.59, 1.85};
        t.push_back({std::to_string(4001 + m) + ".50", 22.23 + 27.78 * (m % 6) + dx[m % 6],
                     m < 6 ? 151.87 + 3.97 : 161.13 + 3.44, 24.87, R, 10});
    }
    // Deduction lines fill the four code and amount pairs column by column, upper cell first.
    const double sumDx[] = {1.85, 1.85, 1.58, 2.64};
    for (int i = 1; i <= 8; ++i) {
        const int p = (i - 1) / 2;
        const double x0 = 11.64 + 44.45 * p, top = ((i - 1) % 2 == 0 ? 179.92 : 185.74) + 0.53;
        t.push_back({std::to_string(10 + i), x0 + 1.59, top, 12.17, C, 10});
        t.push_back({std::to_string(300 + i) + ".75", x0 + 15.88 + sumDx[p], top, 24.34, R, 10});
    }
    const double col[] = {74.08, 103.72, 132.82, 162.45};
    const char *rows[3][4] = {{"50770.64", "49261.06", "5911", "5910"},
                              {"120.50", "110.00", "14", "13"},
                              {"300.25", "200.75", "26", "25"}};
    const double rowY[] = {215.37, 224.63, 233.89};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            t.push_back({rows[r][c], col[c], rowY[r], 25.66, R, 10});
    t.push_back({"7", 74.35, 242.89, 25.66, R, 10});
    t.push_back({"8", 162.45, 243.15, 25.66, R, 10});
    return t;
}

struct Box { double x, y, w, h; };

std::vector<Box> boxes()
{
    std::vector<Box> b = {
        {16.40, 26.19, 3.44, 3.97}, {38.63, 22.75, 17.46, 7.41}, {96.57, 22.75, 20.37, 7.41},
        // number cells, vertical caption boxes, the empty box of block 4
        {0, 30.16, 11.64, 9.26}, {0, 54.24, 11.64, 9.26}, {0, 119.06, 11.64, 9.26},
        {0, 151.87, 11.64, 9.26}, {0, 170.39, 11.64, 9.53}, {0, 204.79, 11.64, 8.20},
        {0, 39.42, 11.64, 14.82}, {0, 63.50, 11.64, 55.56}, {0, 128.32, 11.64, 23.55},
        {11.64, 119.06, 10.58, 32.81}, {11.64, 151.87, 10.58, 18.52}, {0, 179.92, 11.64, 24.87},
        {0, 212.99, 11.64, 37.04}, {0, 161.13, 11.64, 9.26},
        // blocks 1 and 2
        {11.64, 30.16, 130.18, 9.26}, {141.82, 30.16, 48.15, 9.26}, {11.64, 39.42, 178.33, 14.82},
        {11.64, 54.24, 88.90, 9.26}, {100.54, 54.24, 89.43, 9.26}, {11.64, 63.50, 178.33, 9.26},
        {11.64, 72.76, 43.66, 9.26}, {55.30, 72.76, 9.79, 9.26}, {65.09, 72.76, 66.15, 9.26},
        {131.23, 72.76, 16.93, 9.26}, {148.17, 72.76, 11.64, 9.26}, {159.81, 72.76, 11.64, 9.26},
        {171.45, 72.76, 18.52, 9.26}, {48.68, 82.02, 21.17, 9.26}, {69.85, 82.02, 21.17, 9.26},
        {91.02, 82.02, 21.17, 9.26}, {112.18, 82.02, 77.79, 9.26}, {13.49, 91.28, 87.05, 9.26},
        {100.54, 91.28, 89.43, 9.26}, {13.49, 100.54, 118.80, 9.26}, {132.29, 100.54, 19.05, 9.26},
        {151.34, 100.54, 19.05, 9.26}, {170.39, 100.54, 19.58, 9.26}, {48.68, 109.80, 7.94, 9.26},
        {56.62, 109.80, 37.57, 9.26}, {94.19, 109.80, 7.94, 9.26}, {102.13, 109.80, 87.84, 9.26},
        // block 5: the name of the dwelling; block 6
        {11.64, 191.56, 178.33, 13.23},
        {11.64, 204.79, 60.85, 8.20}, {71.97, 204.79, 59.27, 8.20}, {130.70, 204.79, 59.27, 8.20},
        {11.64, 212.99, 178.33, 9.26}, {11.64, 222.25, 178.33, 9.26}, {11.64, 231.51, 178.33, 9.26},
        {11.64, 240.77, 60.85, 9.26}, {71.97, 240.77, 30.16, 9.26}, {101.60, 240.77, 58.74, 9.26},
        {159.81, 240.77, 30.16, 9.26},
        // signature
        {0, 249.77, 57.41, 22.23}, {57.41, 249.77, 73.03, 9.26}, {130.44, 249.77, 20.90, 9.26},
        {151.34, 249.77, 10.05, 9.26}, {161.40, 249.77, 11.64, 9.26}, {173.04, 249.77, 16.93, 9.26},
    };
    // block 3: head row and four data rows per half
    const double xs[2][4] = {{22.23, 38.10, 59.27, 75.14}, {106.36, 122.24, 143.40, 159.28}};
    const double ws[2][4] = {{15.88, 21.17, 15.88, 29.63}, {15.88, 21.17, 15.88, 30.69}};
    for (int h = 0; h < 2; ++h)
        for (int c = 0; c < 4; ++c) {
            b.push_back({xs[h][c], 119.06, ws[h][c], 9.53});
            for (int k = 0; k < 4; ++k)
                b.push_back({xs[h][c], 128.59 + 5.82 * k, ws[h][c], 5.82});
        }
    for (int m = 0; m < 12; ++m)
        b.push_back({22.23 + 27.78 * (m % 6), m < 6 ? 151.87 : 161.13, m % 6 == 5 ? 28.84 : 27.78, 9.26});
    for (int p = 0; p < 4; ++p) {
        const double x0 = 11.64 + 44.45 * p, aw = p == 3 ? 29.10 : 28.05;
        for (double y : {170.39, 179.92, 185.74}) {
            const double h = y == 170.39 ? 9.53 : 5.82;
            b.push_back({x0, y, 15.88, h});
            b.push_back({x0 + 15.88, y, aw, h});
        }
    }
    for (int i = 1; i <= 12; ++i) {   // the month cells' thin frames
        const double x = i <= 10 ? 104.51 + 6.88 * (i - 1) : (i == 11 ? 173.83 : 181.24);
        b.push_back({x, 113.77, i <= 9 ? 5.56 : (i <= 11 ? 6.09 : 6.61), 5.03});
    }
    return b;
}

class CertificateForm : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::guiApp();
        s_fx = new test::Fixture;
        s_out = new test::TempDir;
        test::addSampleIndividual(*s_fx);
        s_fx->addCertificate({{"MARK", "Ц"}, {"NSPRAV", "13"}, {"LNAME", "ПУСТОЙ"}});
        test::JobLog jobs;
        test::RecordingHost host;
        printCertificates(s_fx->db(), test::writeSampleSettings(*s_fx), host, test::confirmWith(jobs, s_out->path(), 1));
        ASSERT_EQ(jobs.files.size(), 1u);
        s_pdf = jobs.files[0];
        s_pages = test::readPdf(s_pdf);
        // To look at the page: DORVESTA_KEEP_PDF=/some/folder keeps a copy there.
        if (const char *keep = std::getenv("DORVESTA_KEEP_PDF"))
            std::filesystem::copy_file(s_pdf, std::string(keep) + "/certificate-sample.pdf",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite()
    {
        delete s_fx;
        delete s_out;
    }

    static void expectAt(const std::vector<Text> &table)
    {
        ASSERT_EQ(s_pages.size(), 2u);
        test::expectTextsAt(s_pages[0], table);
    }

    static test::Fixture *s_fx;
    static test::TempDir *s_out;
    static std::string s_pdf;
    static std::vector<test::PdfPage> s_pages;
};

test::Fixture *CertificateForm::s_fx = nullptr;
test::TempDir *CertificateForm::s_out = nullptr;
std::string CertificateForm::s_pdf;
std::vector<test::PdfPage> CertificateForm::s_pages;

} // namespace

TEST_F(CertificateForm, CaptionsAtTheirPlacesAndSizes)
{
    expectAt(captions());
}

TEST_F(CertificateForm, SlotsAtTheirPlacesAndSizes)
{
    expectAt(slotTexts());
}

TEST_F(CertificateForm, BoxEdgesWhereTheyBelongOnEveryPage)
{
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const test::PageImage page = test::renderPdfPage(s_pdf, p, 200);
        for (const Box &b : boxes()) {
            SCOPED_TRACE(std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.w) + ", "
                         + std::to_string(b.h));
            for (double f : {0.2, 0.5, 0.8}) {
                EXPECT_TRUE(page.darkNear(b.x + b.w * f, b.y, kTolerance)) << "top " << f;
                EXPECT_TRUE(page.darkNear(b.x + b.w * f, b.y + b.h, kTolerance)) << "bottom " << f;
                EXPECT_TRUE(page.darkNear(b.x, b.y + b.h * f, kTolerance)) << "left " << f;
                EXPECT_TRUE(page.darkNear(b.x + b.w, b.y + b.h * f, kTolerance)) << "right " << f;
            }
        }
        // The rules of block 6 and the writing lines of blocks 1 and 5.
        for (double x : {71.97, 102.13, 130.70, 160.34})
            for (double y : {214.0, 226.0, 238.0})
                EXPECT_TRUE(page.darkNear(x, y, kTolerance)) << x << ", " << y;
        int dots = 0;
        for (double x = 13.0; x < 187.0; x += 0.5)
            dots += page.darkNear(x, 47.88, kTolerance) && page.darkNear(x, 199.77, kTolerance);
        EXPECT_GT(dots, 200);
        // No box between the halves of block 3, and nothing below the form's foot at 272.00.
        for (double y = 130.0; y < 151.0; y += 1.0)
            EXPECT_FALSE(page.darkNear(105.56, y, 0.5)) << y;
        for (double x = 0; x < 190; x += 0.25)
            ASSERT_FALSE(page.darkNear(x, 273.0, 0.5)) << x;
    }
}

TEST_F(CertificateForm, VerticalCaptionsReadBottomToTop)
{
    struct Caption { double x, y, w, h; std::string text; };
    const Caption vertical[] = {
        {1.06, 40.22, 9.79, 12.96, "Сведения об источнике выплаты"},
        {2.12, 74.61, 6.61, 31.49, "Сведения о получателе дохода"},
        {1.06, 131.50, 9.26, 17.20, "Сведения о видах доходов"},
        {13.23, 120.12, 7.14, 30.43, "Виды доходов в налогооблагаемом периоде"},
        {13.23, 152.40, 6.61, 16.93, "Совокупный доход по месяцам"},
        {4.23, 181.50, 3.44, 21.43, "Сведения о вычетах"},
        {2.12, 216.69, 7.14, 29.90, "Исполнение налоговых обязательств"},
    };
    for (const Caption &c : vertical) {
        SCOPED_TRACE(c.text);
        std::vector<const test::PdfWord *> words;
        for (const test::PdfWord &w : s_pages[0].words) {
            const double cx = (w.x0 + w.x1) / 2, cy = (w.y0 + w.y1) / 2;
            if (cx > c.x && cx < c.x + c.w && cy > c.y && cy < c.y + c.h) {
                if (w.text.size() > 4) {   // words of three letters and more run upwards
                    EXPECT_GT(w.y1 - w.y0, w.x1 - w.x0) << w.text << " is not turned";
                }
                EXPECT_GE(w.y0, c.y - kTolerance);
                EXPECT_LE(w.y1, c.y + c.h + kTolerance);
                words.push_back(&w);
            }
        }
        // Reading order: lines from left to right, each from the bottom up.
        std::sort(words.begin(), words.end(), [](auto *a, auto *b) {
            if (std::abs(a->x0 - b->x0) > 0.5)
                return a->x0 < b->x0;
            return a->y1 > b->y1;
        });
        std::string read;
        for (auto *w : words)
            read += (read.empty() ? "" : " ") + w->text;
        EXPECT_EQ(read, c.text);
    }
}

TEST(CertificateFormDefinition, ElementCounts)
{
    test::Fixture fx;
    TReportS form(fx.db());
    std::map<ElementKind, int> n;
    for (const ReportElement &e : form.DetailBand1().elements())
        ++n[e.kind];
    EXPECT_EQ(n[ElementKind::Caption] + n[ElementKind::Label], 190);
    EXPECT_EQ(n[ElementKind::Field], 18);
    EXPECT_EQ(n[ElementKind::Expression], 1);
    EXPECT_EQ(n[ElementKind::VerticalCaption], 7);
    EXPECT_EQ(form.report().textElementCount(), 209);
    EXPECT_DOUBLE_EQ(form.report().page.printableHeight(), 277);
}
