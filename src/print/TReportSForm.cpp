// The certificate form: every box, caption and slot at its place on the A4 page (millimetres from
// the top-left corner of the printable area). Boxes are drawn 6 printer dots wide.
#include "print/TReportS.h"

#include "print/PrintText.h"

#include <string>

namespace dv {

namespace {

constexpr int kPen = 6;

class FormBuilder
{
public:
    explicit FormBuilder(ReportBand &band) : b(band) {}

    void box(double x, double y, double w, double h, bool whiteInside = true)
    {
        b.box({x, y, w, h}, kPen, whiteInside);
    }
    /// A plain caption; w 0 makes it one line as wide as its text, h 0 one line high.
    ReportElement &cap(const char *utf8, double x, double y, double pt, double w = 0, double h = 0,
                       Align a = Align::Left)
    {
        return b.caption({x, y, w, h}, cp1251(utf8), plain(pt), a);
    }
    ReportElement &boldCap(const char *utf8, double x, double y, double pt, double w, double h, Align a)
    {
        FontSpec f = plain(pt);
        f.bold = true;
        return b.caption({x, y, w, h}, cp1251(utf8), f, a);
    }
    /// A label slot, 10 pt bold.
    ReportElement &slot(const std::string &name, double x, double y, double w, Align a, double h = 0)
    {
        return b.label(name, {x, y, w, h}, bold10(), a);
    }
    ReportElement &field(const std::string &name, double x, double y, double w, Align a, double h = 0)
    {
        return b.field(name, {x, y, w, h}, bold10(), a);
    }

    static FontSpec plain(double pt)
    {
        FontSpec f;
        f.pointSize = pt;
        return f;
    }
    static FontSpec bold10()
    {
        FontSpec f;
        f.bold = true;
        return f;
    }

    ReportBand &b;
};

void heading(FormBuilder &f)
{
    f.cap("Приложение № 3", 158.22, 0.00, 8, 31.49, 0, Align::Right);
    f.cap("к инструкции Государственной налоговой службы РФ", 110.07, 3.17, 8, 79.64, 0, Align::Right);
    f.cap("от 29.06.95 № 35", 110.07, 6.35, 8, 79.64, 0, Align::Right);
    f.boldCap("СПРАВКА О ДОХОДАХ ФИЗИЧЕСКОГО ЛИЦА", 26.72, 14.82, 12, 94.72, 6.09, Align::Left);
    f.box(16.40, 26.19, 3.44, 3.97);
    f.cap("В ГНИ", 26.99, 24.34, 10, 10.32);
    f.box(38.63, 22.75, 17.46, 7.41);
    f.slot("LabelGNI", 39.69, 24.34, 15.08, Align::Centre);
    ReportElement &year = f.slot("LabelYear", 59.00, 23.81, 27.78, Align::Left, 5.29);
    year.font.pointSize = 12;
    f.boldCap("№", 89.43, 23.81, 12, 5.03, 5.29, Align::Left);
    f.box(96.57, 22.75, 20.37, 7.41);
    f.field("NSPRAV", 98.42, 24.34, 15.61, Align::Centre);
}

void leftColumn(FormBuilder &f)
{
    struct Block { const char *digit; double y, h, digitDy; };
    static constexpr Block numbers[] = {
        {"1", 30.16, 9.26, 1.59}, {"2", 54.24, 9.26, 1.32}, {"3", 119.06, 9.26, 1.59},
        {"4", 151.87, 9.26, 1.59}, {"5", 170.39, 9.53, 1.59}, {"6", 204.79, 8.20, 1.06},
    };
    for (const Block &n : numbers) {
        f.box(0, n.y, 11.64, n.h);
        f.boldCap(n.digit, 1.59, n.y + n.digitDy, 14, 8.20, 6.09, Align::Centre);
    }
    f.box(0, 161.13, 11.64, 9.26);   // below the number of block 4

    struct Vertical { RectMm box, text; std::vector<const char *> lines; };
    const Vertical captions[] = {
        {{0, 39.42, 11.64, 14.82}, {1.06, 40.22, 9.79, 12.96}, {"Сведения об", "источнике", "выплаты"}},
        {{0, 63.50, 11.64, 55.56}, {2.12, 74.61, 6.61, 31.49}, {"Сведения о получателе", "дохода"}},
        {{0, 128.32, 11.64, 23.55}, {1.06, 131.50, 9.26, 17.20}, {"Сведения о", "видах", "доходов"}},
        {{11.64, 119.06, 10.58, 32.81}, {13.23, 120.12, 7.14, 30.43}, {"Виды доходов", "в налогооблагаемом периоде"}},
        {{11.64, 151.87, 10.58, 18.52}, {13.23, 152.40, 6.61, 16.93}, {"Совокупный", "доход по месяцам"}},
        {{0, 179.92, 11.64, 24.87}, {4.23, 181.50, 3.44, 21.43}, {"Сведения о вычетах"}},
        {{0, 212.99, 11.64, 37.04}, {2.12, 216.69, 7.14, 29.90}, {"Исполнение налоговых", "обязательств"}},
    };
    for (const Vertical &v : captions) {
        f.box(v.box.x, v.box.y, v.box.w, v.box.h);
        std::vector<std::string> lines;
        for (const char *l : v.lines)
            lines.push_back(cp1251(l));
        f.b.verticalCaption(v.text, std::move(lines));
    }
}

void blocks1and2(FormBuilder &f)
{
    const double h = 9.26;
    f.box(11.64, 30.16, 130.18, h);
    f.cap("1.1. ИНН / КПП - для юридических лиц        ИНН для физических лиц", 12.70, 30.69, 8, 52.65, 7.67);
    f.slot("LabelINN", 66.67, 32.28, 73.29, Align::Left);
    f.box(141.82, 30.16, 48.15, h);
    f.cap("1.2. Контактный телефон", 142.88, 30.69, 8);
    f.slot("LabelPhone", 142.88, 33.87, 44.98, Align::Left);
    f.box(11.64, 39.42, 178.33, 14.82);
    f.cap("1.3. Наименование предприятия, организации, учреждения / Фамилия, Имя, Отчество физического лица",
          12.70, 39.69, 8);
    f.slot("LabelCompany", 12.70, 42.86, 175.42, Align::Left, 10.32);
    f.b.hrule(12.70, 47.88, 187.85 - 12.70, 1, true);

    f.box(11.64, 54.24, 88.90, h);
    f.cap("2.1. ИНН", 12.70, 55.03, 8);
    f.field("INN", 12.70, 58.21, 85.46, Align::Left);
    f.box(100.54, 54.24, 89.43, h);
    f.cap("2.2. Код ГНИ", 102.13, 55.03, 8);
    f.field("GNI", 102.13, 58.21, 85.72, Align::Left);
    f.box(11.64, 63.50, 178.33, h);
    f.cap("2.3. Фамилия, Имя, Отчество", 12.70, 64.29, 8);
    f.b.expression("LNAME+' '+FNAME+' '+SNAME", {12.70, 67.47, 175.15, 0}, FormBuilder::bold10(), Align::Left);

    f.box(11.64, 72.76, 43.66, h);
    f.cap("2.4. Код вида документа, удостоверяющего личность*", 12.70, 73.29, 8, 40.75, 7.67);
    f.box(55.30, 72.76, 9.79, h);
    f.field("DOCUM", 56.62, 75.14, 6.61, Align::Centre);
    f.box(65.09, 72.76, 66.15, h);
    f.cap("2.5. Серия, номер документа", 66.15, 73.29, 8);
    f.field("SERIA", 66.15, 76.46, 62.97, Align::Left);
    f.box(131.23, 72.76, 16.93, h);
    f.cap("2.6. Дата рождения", 132.29, 73.29, 8, 14.82, 7.67);
    f.box(148.17, 72.76, 11.64, h);
    f.cap("число", 149.22, 73.29, 7);
    f.slot("LabelDRD", 149.22, 76.46, 8.47, Align::Centre);
    f.box(159.81, 72.76, 11.64, h);
    f.cap("месяц", 160.87, 73.29, 7);
    f.slot("LabelDRM", 160.87, 76.46, 8.47, Align::Centre);
    f.box(171.45, 72.76, 18.52, h);
    f.cap("год", 172.51, 73.29, 7);
    f.slot("LabelDRY", 172.51, 76.46, 16.40, Align::Centre);

    f.cap("2.7. Адрес постоянного места жительства", 12.70, 82.29, 8, 34.13, 7.67);
    struct Cell { double bx, by, bw; const char *caption; double cx, cy; const char *field; double fx, fy, fw; Align a; };
    static constexpr Cell address[] = {
        {48.68, 82.02, 21.17, "Код страны*", 49.74, 82.81, "COUNTRY", 49.74, 85.99, 18.79, Align::Centre},
        {69.85, 82.02, 21.17, "Индекс", 70.91, 82.81, "INDEX", 70.91, 85.99, 18.79, Align::Centre},
        {91.02, 82.02, 21.17, "Код региона*", 92.08, 82.81, "REGION", 92.08, 85.99, 18.79, Align::Centre},
        {112.18, 82.02, 77.79, "Район", 113.24, 82.81, "RAYON", 113.24, 85.99, 75.14, Align::Left},
        {13.49, 91.28, 87.05, "Город", 16.40, 91.81, "GOROD", 16.40, 94.99, 68.00, Align::Left},
        {100.54, 91.28, 89.43, "Населенный пункт", 101.60, 91.81, "PUNKT", 101.60, 94.99, 86.78, Align::Left},
        {13.49, 100.54, 118.80, "Улица", 16.40, 101.34, "STREET", 16.40, 104.51, 99.75, Align::Left},
        {132.29, 100.54, 19.05, "Дом", 133.35, 101.34, "DOM", 133.35, 104.51, 16.93, Align::Centre},
        {151.34, 100.54, 19.05, "Корпус", 152.40, 101.34, "KORPUS", 152.40, 104.51, 16.93, Align::Centre},
        {170.39, 100.54, 19.58, "Квартира", 171.45, 101.34, "KVART", 171.45, 104.51, 16.93, Align::Centre},
    };
    for (const Cell &c : address) {
        f.box(c.bx, c.by, c.bw, h);
        f.cap(c.caption, c.cx, c.cy, 7);
        f.field(c.field, c.fx, c.fy, c.fw, c.a);
    }

    f.cap("2.8. Статус", 12.70, 110.86, 8);
    f.cap("(1 - резидент, 2 - нерезидент)", 12.70, 114.56, 7);
    f.box(48.68, 109.80, 7.94, h);
    f.field("STATUS", 50.01, 112.18, 5.03, Align::Centre);
    f.box(56.62, 109.80, 37.57, h);
    f.cap("2.9. Место работы", 57.68, 110.86, 8);
    f.cap("(1 - основное, 2 - неосновное)", 57.68, 114.56, 7);
    f.box(94.19, 109.80, 7.94, h);
    f.field("MESTO", 95.51, 112.18, 5.03, Align::Centre);
    f.box(102.13, 109.80, 87.84, h);
    f.cap("2.10. Налогооблагаемый период (поставить любой знак в клетке нужного месяца)", 103.19, 110.33, 6);
    for (int i = 1; i <= 12; ++i) {
        const double x = i <= 10 ? 104.51 + 6.88 * (i - 1) : (i == 11 ? 173.83 : 181.24);
        const double w = i <= 9 ? 5.56 : (i <= 11 ? 6.09 : 6.61);
        f.slot("LabelP" + std::to_string(i), x, 113.77, w, Align::Centre, 5.03).frame = true;
    }
}

void block3(FormBuilder &f)
{
    struct Half { double kd, sd, ks, ss, ssw, ssSlot; double kdCap, sdCap, ksCap, ksCapW, ssCap; int firstSuffix; };
    static constexpr Half halves[] = {
        {22.23, 38.10, 59.27, 75.14, 29.63, 76.20, 23.28, 39.95, 60.59, 13.49, 75.94, 1},
        {106.36, 122.24, 143.40, 159.28, 30.69, 160.87, 107.69, 124.62, 144.73, 13.23, 160.60, 6},
    };
    for (const Half &hf : halves) {
        const double xs[] = {hf.kd, hf.sd, hf.ks, hf.ss};
        const double ws[] = {15.88, 21.17, 15.88, hf.ssw};
        for (int c = 0; c < 4; ++c)
            f.box(xs[c], 119.06, ws[c], 9.53, false);
        f.cap("Код дохода*", hf.kdCap, 120.39, 7);
        f.cap("Сумма дохода", hf.sdCap, 120.39, 7);
        f.cap("Код скидки (расхода)*", hf.ksCap, 120.39, 7, hf.ksCapW, 6.61);
        f.cap("Сумма скидки (расхода)", hf.ssCap, 120.39, 7);
        for (int k = 0; k < 4; ++k) {
            const double top = 128.59 + 5.82 * k;
            for (int c = 0; c < 4; ++c)
                f.box(xs[c], top, ws[c], 5.82);
            const std::string s = std::to_string(hf.firstSuffix + k);
            f.slot("LabelKD" + s, hf.kd + 1.59, top + 0.53, 12.17, Align::Centre, 4.50);
            f.slot("LabelSD" + s, hf.sd + 1.59, top + 0.53, 17.46, Align::Right, 4.50);
            f.slot("LabelKS" + s, hf.ks + 1.59, top + 0.53, 12.17, Align::Centre, 4.50);
            f.slot("LabelSS" + s, hf.ssSlot, top + 0.53, 26.99, Align::Right, 4.50);
        }
    }
}

void block4(FormBuilder &f)
{
    static const char *const months[] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
                                         "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    static constexpr double nameDx[] = {1.05, 1.32, 1.06, 1.32, 1.59, 1.85};
    for (int m = 0; m < 12; ++m) {
        const int row = m / 6, j = m % 6;
        const double top = row == 0 ? 151.87 : 161.13;
        const double x = 22.23 + 27.78 * j;
        f.box(x, top, j == 5 ? 28.84 : 27.78, 9.26);
        const double nx = x + nameDx[j];
        f.cap(months[m], nx, top + (row == 0 ? 0.79 : 0.27), 8, 16.67);
        f.slot("LabelM" + std::to_string(m + 1), nx, top + (row == 0 ? 3.97 : 3.44), 24.87, Align::Right);
    }
}

void block5(FormBuilder &f)
{
    static constexpr double codeCap[] = {17.46, 61.38, 105.30, 150.28};
    static constexpr double sumCap[] = {37.31, 82.29, 126.21, 170.66};
    static constexpr double sumDx[] = {1.85, 1.85, 1.58, 2.64};
    for (int p = 0; p < 4; ++p) {
        const double x0 = 11.64 + 44.45 * p;
        const double ax = x0 + 15.88, aw = p == 3 ? 29.10 : 28.05;
        f.box(x0, 170.39, 15.88, 9.53);
        f.box(ax, 170.39, aw, 9.53);
        f.cap("Код*", codeCap[p], 171.71, 7, 5.29, 0, Align::Centre);
        f.cap("Сумма", sumCap[p], 171.71, 7, 8.20, 0, Align::Centre);
        for (int r = 0; r < 2; ++r) {
            const double top = r == 0 ? 179.92 : 185.74;
            f.box(x0, top, 15.88, 5.82);
            f.box(ax, top, aw, 5.82);
            const std::string s = std::to_string(2 + 3 * p + r);
            f.slot("LabelKod" + s, x0 + 1.59, top + 0.53, 12.17, Align::Centre);
            f.slot("LabelSum" + s, ax + sumDx[p], top + 0.53, 24.34, Align::Right);
        }
    }
    f.box(11.64, 191.56, 178.33, 13.23);
    f.cap("Наименование и адрес объекта, по которому произведен вычет по новому строительству или "
          "приобретению жилья", 13.76, 192.09, 8);
    f.field("NAIM", 13.76, 195.53, 174.10, Align::Left, 8.47);
    f.b.hrule(13.76, 199.77, 188.12 - 13.76, 1, true);
}

void block6(FormBuilder &f)
{
    f.box(11.64, 204.79, 60.85, 8.20);
    f.box(71.97, 204.79, 59.27, 8.20);
    f.boldCap("Сумма дохода", 73.03, 205.32, 8, 56.89, 0, Align::Centre);
    f.cap("общая", 73.03, 208.76, 7, 27.25, 0, Align::Centre);
    f.cap("облагаемая", 102.66, 208.76, 7, 27.25, 0, Align::Centre);
    f.box(130.70, 204.79, 59.27, 8.20);
    f.boldCap("Сумма налога", 131.76, 205.32, 8, 56.89, 0, Align::Centre);
    f.cap("исчисленная", 131.76, 208.76, 7, 27.25, 0, Align::Centre);
    f.cap("удержанная", 161.40, 208.76, 7, 27.25, 0, Align::Centre);

    static constexpr double columns[] = {74.08, 103.72, 132.82, 162.45};
    struct Row { double y; const char *caption; double cy, cw, ch; const char *prefix; double slotY; };
    static constexpr Row rows[] = {
        {212.99, "6.1. Совокупный годовой доход", 215.37, 0, 0, "LabelS", 215.37},
        {222.25, "6.2. Коэффициенты и надбавки", 224.63, 0, 0, "LabelK", 224.63},
        {231.51, "6.3. Материальная выгода по вкладам в банках и страховым выплатам", 232.30, 56.62, 7.41,
         "LabelM", 233.89},
    };
    static const char *const amounts[] = {"Obch", "Obl", "Isch", "Ud"};
    for (const Row &r : rows) {
        f.box(11.64, r.y, 178.33, 9.26);
        f.cap(r.caption, 13.23, r.cy, 8, r.cw, r.ch);
        for (int c = 0; c < 4; ++c)
            f.slot(std::string(r.prefix) + amounts[c], columns[c], r.slotY, 25.66, Align::Right);
    }
    f.box(11.64, 240.77, 60.85, 9.26);
    f.cap("6.4. Сумма налога, переданная на взыскание в налоговый орган", 13.23, 241.30, 8, 56.62, 7.67);
    f.box(71.97, 240.77, 30.16, 9.26);
    f.slot("LabelSN", 74.35, 242.89, 25.66, Align::Right);
    f.box(101.60, 240.77, 58.74, 9.26);
    f.cap("6.5. Сумма возврата налога по перерасчету с доходов отчетного года", 103.19, 241.56, 8, 55.56, 7.94);
    f.box(159.81, 240.77, 30.16, 9.26);
    f.slot("LabelSV", 162.45, 243.15, 25.66, Align::Right);
    for (double x : {71.97, 102.13, 130.70, 160.34})
        f.b.vrule(x, 212.99, 240.51 - 212.99, kPen);
}

void signature(FormBuilder &f)
{
    f.box(0, 249.77, 57.41, 22.23);
    f.cap("Главный бухгалтер (подпись)", 1.59, 251.09, 8);
    f.cap("(не выходить за границы поля)", 1.59, 254.79, 7);
    f.boldCap("М.П.", 5.29, 261.67, 10, 35.19, 0, Align::Centre);
    f.cap("(ставить точно в круг)", 5.29, 265.38, 7, 35.19, 0, Align::Centre);
    f.box(57.41, 249.77, 73.03, 9.26);
    f.cap("Ф.И.О.", 59.00, 250.03, 8);
    f.slot("LabelAcc", 59.00, 253.74, 69.06, Align::Left);
    f.box(130.44, 249.77, 20.90, 9.26);
    f.cap("Дата составления", 131.76, 250.56, 8, 18.52, 7.14);
    f.box(151.34, 249.77, 10.05, 9.26);
    f.cap("число", 152.40, 250.56, 7);
    f.slot("LabelDSD", 152.14, 253.74, 8.20, Align::Centre);
    f.box(161.40, 249.77, 11.64, 9.26);
    f.cap("месяц", 162.45, 250.56, 7);
    f.slot("LabelDSM", 162.72, 253.74, 8.47, Align::Centre);
    f.box(173.04, 249.77, 16.93, 9.26);
    f.cap("год", 174.10, 250.56, 7);
    f.slot("LabelDSY", 174.36, 253.74, 13.49, Align::Centre);
    ReportElement &notes = f.boldCap("Примечания.", 59.27, 261.67, 7, 0, 0, Align::Left);
    notes.font.italic = true;
    f.cap("Реквизиты, отмеченные знаком <*>, выбираются из соответствующих справочников.", 77.79, 261.94, 6);
    f.cap("Справка о доходах заполняется машинописным текстом. Исправления не допускаются.", 77.79, 265.11, 6);
}

} // namespace

void buildCertificateForm(ReportBand &band)
{
    FormBuilder f(band);
    heading(f);
    leftColumn(f);
    blocks1and2(f);
    block3(f);
    block4(f);
    block5(f);
    block6(f);
    signature(f);
}

} // namespace dv
