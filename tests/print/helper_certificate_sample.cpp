#include "CertificateSample.h"

namespace dv::test {

long long addSampleIndividual(Fixture &fx)
{
    Fields f = {
        {"MARK", "Ц"}, {"NSPRAV", "12"}, {"DS", "20010115"}, {"INN", "694344572818"}, {"GNI", "6906"},
        {"LNAME", "ЩЕРБАКОВА"}, {"FNAME", "ЕВГЕНИЯ"}, {"SNAME", "КОНСТАНТИНОВНА"}, {"DOCUM", "21"},
        {"SERIA", "81 00 645926"}, {"DR", "19680527"}, {"COUNTRY", "643"}, {"INDEX", "170100"},
        {"REGION", "69"}, {"RAYON", "БЕЖЕЦКИЙ Р-Н"}, {"GOROD", "ТВЕРЬ Г"}, {"PUNKT", "ИВАНОВКА Д"},
        {"STREET", "НАБЕРЕЖНАЯ УЛ"}, {"DOM", "27"}, {"KORPUS", "2"}, {"KVART", "185"}, {"STATUS", "1"},
        {"MESTO", "2"}, {"NAIM", "КВАРТИРА В ТВЕРИ"},
        {"SOBCH", "50770.64"}, {"SOBL", "49261.06"}, {"SISCH", "5911.4"}, {"SUD", "5910.5"},
        {"KOBCH", "120.5"}, {"KOBL", "110"}, {"KISCH", "14"}, {"KUD", "13"},
        {"MOBCH", "300.25"}, {"MOBL", "200.75"}, {"MISCH", "26"}, {"MUD", "25"},
        {"SN", "7"}, {"SV", "8"},
    };
    for (int m = 1; m <= 12; ++m) {
        f["P" + std::to_string(m)] = m <= 6 ? "1" : "0";
        f["SD" + std::to_string(m)] = std::to_string(4000 + m) + ".5";
    }
    const long long id = fx.addCertificate(f);
    for (int i = 1; i <= 8; ++i) {
        fx.addIncome(id, std::to_string(2000 + i), std::to_string(100 * i) + ".25", "0" + std::to_string(i),
                     std::to_string(10 * i) + ".5");
        fx.addDeduction(id, std::to_string(10 + i), std::to_string(300 + i) + ".75");
    }
    return id;
}

std::string writeSampleSettings(Fixture &fx, bool company, const std::string &font)
{
    Fields s = {{"INN", "6901234567"}, {"Kod", "690101001"}, {"Phone", "55-12-34"},
                {"UL", company ? "1" : "0"}, {"Company", "ООО ДОРВЕСТА"}, {"LName", "СИДОРОВ"},
                {"FName", "ПЁТР"}, {"SName", "ИЛЬИЧ"}, {"GNI", "6950"}, {"Year", "2000"},
                {"Acc", "ПЕТРОВА А.А."}};
    if (!font.empty())
        s["Font"] = font;
    return fx.writeSettings({{"Settings", s}});
}

} // namespace dv::test
