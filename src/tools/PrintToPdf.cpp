// dorvesta-tool print, done in the tool's helper (ToolHelper.cpp): what "Печать справок" or
// "Печать реестра" would print, as one PDF file (the copies one after another): the commands
// of the program (commands/PrintCertificates.h, PrintRegister.h) with a PDF file for a printer.
#include "tools/ToolCommands.h"

#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "platform/GuiSystem.h"
#include "print/FontStandIns.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace dv::tool {

namespace {

/// A whole number of copies from 1 to 999, or 0 when the text is not one.
int parseCopies(const std::string &text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(text);
}

/// The warning text on one terminal line.
std::string oneLine(const std::string &cp1251)
{
    std::string s = cp::utf8From1251(cp1251);
    for (auto pos = s.find("\n\r"); pos != std::string::npos; pos = s.find("\n\r"))
        s.replace(pos, 2, " ");
    return s;
}

/// Printing needs fonts, so a GUI application object: on a platform that shows no window
/// unless the caller chose another, with the program's font stand-ins.
std::unique_ptr<QGuiApplication> makeApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", platform::windowlessGuiPlatform());
    static int argc = 1;
    static char name[] = "dorvesta-tool";
    static char *argv[] = {name, nullptr};
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    useFontStandIns();
    return app;
}

} // namespace

int runPrint(const Args &args)
{
    bool ok = !args.empty() && onlyOptions(args, {"--pdf", "--copies", "--dir", "--ini"}, {}, 1);
    const std::string kind = args.empty() ? std::string() : args[0];
    const std::string pdf = optionValue(args, "--pdf", "", ok);
    const std::string copiesText = optionValue(args, "--copies", "1", ok);
    const std::string dir = optionValue(args, "--dir", "", ok);
    const std::string ini = optionValue(args, "--ini", "", ok);
    const int copies = parseCopies(copiesText);
    if (args.empty())
        usageFault("не указано, что печатать: certificates или register");
    if (kind.rfind("--", 0) == 0 && kind != "--pdf" && kind != "--copies" && kind != "--dir" && kind != "--ini")
        badArgument(args, 0);
    if (ok && kind != "certificates" && kind != "register")
        usageFault(kind.empty() || kind.rfind("--", 0) == 0 ? "не указано, что печатать: certificates или register"
                                                             : "неизвестно, что печатать: " + kind);
    else if (ok && pdf.empty())
        usageFault("не указан параметр --pdf ФАЙЛ");
    if (!ok || (kind != "certificates" && kind != "register") || pdf.empty()) {
        printUsage(printCommand);
        return 2;
    }
    if (copies < 1) {
        std::fprintf(stderr, "dorvesta-tool print: число копий \"%s\" должно быть от 1 до 999\n",
                     copiesText.c_str());
        return 2;
    }
    if (!settingsFileFound("print", ini))
        return 2;
    if (!folderRecovered("print", dir))
        return 2;
    try {
        const auto app = makeApplication();
        Database db;
        db.setDirectory(dir);
        db.openAllForReading();
        tellOpenNotices("print", db.all());
        db.filterLines();
        const std::string settings = settingsPath(ini, dir);
        NullHost host;
        const ChoosePrint toPdf = [&](int) {
            PrintChoice choice;
            choice.sink = std::make_unique<PdfFileSink>(QString::fromStdString(pdf));
            choice.copies = copies;
            return choice;
        };
        // Forms that leave filled lines out are said on stderr; the file is printed as the
        // program would print it.
        const AskOverfull warn = [](const std::string &warning) {
            std::string text = cp::utf8From1251(warning);
            for (auto pos = text.find("\n\r"); pos != std::string::npos; pos = text.find("\n\r", pos))
                text.replace(pos, 2, "\n");
            std::fprintf(stderr, "dorvesta-tool print: %s\n", text.c_str());
            return true;
        };
        const bool certificates = kind == "certificates";
        const PrintOutcome outcome = certificates ? printCertificates(db, settings, host, toPdf, warn)
                                                  : printRegister(db, settings, host, toPdf);
        db.closeAll();
        if (outcome == PrintOutcome::NothingMarked) {
            const std::string text = certificates ? noMarkedCertificatesText() : noMarkedRegisterText();
            std::fprintf(stderr, "%s\n", oneLine(text).c_str());
            return 1;
        }
        std::printf("%s\n", pdf.c_str());
        if (!outputFlushed("print"))
            return 2;
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool print: %s\n", e.what());
        return 2;
    }
}

} // namespace dv::tool
