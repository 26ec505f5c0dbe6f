#include "export/SubmissionName.h"

#include "platform/PathText.h"

#include "data/Codepage.h"
#include "export/ExportError.h"
#include "export/ExportSettings.h"

#include <algorithm>

namespace dv {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string senderId(const ExportSettings &s)
{
    return s.ul ? s.inn + "**" + s.kod : s.inn + "*********";
}

std::string submissionFileName(const ExportSettings &s)
{
    if (!std::all_of(s.inn.begin(), s.inn.end(), isDigit))
        throw ExportError("Файл не сформирован: ИНН в основных настройках («" + cp::utf8From1251(s.inn) +
                          "») должен состоять только из цифр, из них строится имя файла.");
    const size_t from = s.ul ? 4 : 5;
    const std::string innPart = s.inn.size() > from ? s.inn.substr(from, 5) : std::string();
    std::string number = std::to_string(s.nfile);
    if (number.size() == 1)
        number.insert(0, 1, '0');
    return "S" + innPart + number + ".txt";
}

std::string pathInFolder(const std::string &folder, const std::string &name)
{
    if (folder.empty() || platform::isSeparator(folder.back()))
        return folder + name;
    return folder + "/" + name;
}

} // namespace dv
