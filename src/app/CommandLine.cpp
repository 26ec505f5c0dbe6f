#include "app/CommandLine.h"

#include <cstring>

#ifndef DORVESTA_VERSION
#define DORVESTA_VERSION "2.0"
#endif

namespace dv {

namespace {

const char kUsage[] = "Использование: dorvesta [/P] [/R] [FOLDER]\n";

const char kHelp[] = "Дорвеста 2.0: справки о доходах физических лиц за год — реестр, проверка,\n"
                     "файл сведений для инспекции, печать справок и реестра.\n"
                     "Папка данных: FOLDER, иначе текущая папка, если в ней есть таблицы, иначе папка\n"
                     "прошлого запуска, иначе выбранная в окне «Папка данных».\n"
                     "\n"
                     "Параметры:\n"
                     "  FOLDER     папка данных с девятью таблицами\n"
                     "  /P         упаковать таблицы после открытия\n"
                     "  /R         перестроить индексы перед открытием таблиц\n"
                     "  --help     показать эту справку и выйти\n"
                     "  --version  показать версию и выйти\n"
                     "\n"
                     "Командная строка для тех же таблиц: dorvesta-tool --help.\n";

} // namespace

CommandLineAnswer commandLineAnswer(int argc, const char *const *argv)
{
    for (int i = 0; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--version") == 0)
            return {"dorvesta " DORVESTA_VERSION "\n", {}, 0};
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
            return {std::string(kUsage) + kHelp, {}, 0};
        if (a[0] == '-')
            return {{}, std::string("dorvesta: неизвестный параметр ") + a + "\n" + kUsage +
                            "Подробнее: dorvesta --help.\n",
                    2};
    }
    return {};
}

} // namespace dv
