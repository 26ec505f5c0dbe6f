// Certificates with faults scattered over every kind of field and line, drawn from a seeded
// generator, for comparing the check of a whole folder with the check of one certificate.
// Needs CheckFixture.h (tests/check) for its reference books and valid certificate.
#pragma once

#include "CheckFixture.h"

#include <random>
#include <string>
#include <vector>

namespace dv::test {

/// Adds count marked certificates to fx, most with one or more faults (some pass), each with
/// 0 to 4 income and 0 to 3 deduction lines. The same seed gives the same folder.
inline void addFaultyCertificates(CheckFixture &fx, int count, unsigned seed = 15)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](const std::vector<std::string> &values) {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    };
    auto chance = [&rng](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    // One fault each; a certificate gets a few of them at random.
    const std::vector<Fields> faults = {
        {{"NSPRAV", "0"}}, {{"LNAME", ""}}, {{"FNAME", ""}}, {{"INN", "027400000001"}, {"GNI", ""}},
        {{"DOCUM", ""}}, {{"DOCUM", "99"}}, {{"SERIA", ""}}, {{"DR", ""}}, {{"REGION", "99"}},
        {{"RAYON", "ЛЕНИНСКИЙ Р-НН"}}, {{"GOROD", "МОСКВА Г"}}, {{"GOROD", "УФА ГОР"}},
        {{"PUNKT", "ИВАНОВКА ДЕР"}}, {{"STREET", "ЛЕСНАЯ"}}, {{"KORPUS", "2"}, {"DOM", ""}},
        {{"DOM", ""}}, {{"STATUS", ""}}, {{"MESTO", ""}}, {{"COUNTRY", "643"}, {"DOCUM", ""}},
        {{"P4", "0"}, {"SD4", "10"}}, {{"SD7", "0.01"}}, {{"SOBL", "100"}, {"SISCH", ""}},
        {{"KOBL", "5"}}, {{"MOBL", "7"}, {"MISCH", "1"}}, {{"DS", ""}}, {{"SOBCH", "1"}},
    };
    for (int n = 0; n < count; ++n) {
        Fields f = CheckFixture::validCertificate();
        f["NSPRAV"] = std::to_string(n + 1);
        f["LNAME"] = pick({"ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ"});
        if (chance(10))
            for (int i = 1; i <= 12; ++i)
                f["P" + std::to_string(i)] = "0";
        const int faultCount = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int k = 0; k < faultCount; ++k)
            for (const auto &[name, value] : faults[std::uniform_int_distribution<size_t>(0, faults.size() - 1)(rng)])
                f[name] = value;
        // Lines: their amounts are also put into the months and the total, mostly in balance.
        // Amounts are kept in kopecks and written without the locale ("250.50").
        struct Amount { std::string text; long long kopecks; };
        auto amount = [&rng](const std::vector<Amount> &values) {
            return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
        };
        auto text = [](long long kopecks) {
            const char *sign = kopecks < 0 ? "-" : "";
            const long long a = kopecks < 0 ? -kopecks : kopecks;
            const std::string cents = std::to_string(a % 100);
            return sign + std::to_string(a / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
        };
        struct Line { std::string kd, sd, ks, ss; };
        std::vector<Line> incomes(std::uniform_int_distribution<size_t>(0, 4)(rng));
        long long income = 0, net = 0;
        for (Line &l : incomes) {
            l.kd = pick({"1010", "2000", "1010", "9999", ""});
            const Amount sd = amount({{"100", 10000}, {"250.5", 25050}, {"", 0}, {"0", 0}, {"1000", 100000}});
            l.ks = pick({"", "", "01", "77"});
            const Amount ss = amount({{"", 0}, {"", 0}, {"50", 5000}, {"2000", 200000}});
            l.sd = sd.text;
            l.ss = ss.text;
            income += sd.kopecks;
            net += sd.kopecks - ss.kopecks;
        }
        if (!chance(15)) {
            f["SD1"] = text(net);
            f["SOBCH"] = text(income);
        }
        const long long id = fx.addCertificate(f);
        for (const Line &l : incomes)
            fx.addIncome(id, l.kd, l.sd, l.ks, l.ss);
        const size_t deductions = std::uniform_int_distribution<size_t>(0, 3)(rng);
        for (size_t k = 0; k < deductions; ++k)
            fx.addDeduction(id, pick({"01", "02", "55", ""}), pick({"400", "", "0", "600"}));
    }
}

} // namespace dv::test
