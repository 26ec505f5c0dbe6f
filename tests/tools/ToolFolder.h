// A data folder made by "dorvesta-tool init --demo" with a settings file of its own that lets
// the check pass and the submission file be written, and the bytes of its nine tables.
#pragma once

#include "data/IniFile.h"
#include "data/Schema.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dv::test {

class ToolFolder
{
public:
    explicit ToolFolder(int certificates = 30)
    {
        writeBytes(ini, "[Settings]\r\nINN=1234567890\r\nKod=123456789\r\nGNI=1234\r\nCompany=OOO\r\n"
                        "FIO=IVANOV\r\nYear=2024\r\nNFileA=1\r\nNFile=1\r\n[System]\r\nCheck=0\r\n");
        const ToolRun r = runTool({"init", dir, "--demo", std::to_string(certificates), "--ini", ini});
        if (r.code != 0)
            ADD_FAILURE() << "init: " << r.err;
    }

    /// The bytes of every table, by file name.
    std::map<std::string, std::string> tables() const
    {
        std::map<std::string, std::string> bytes;
        for (const TableSchema *s : allSchemas())
            bytes[s->fileName] = readBytes(dir + "/" + s->fileName);
        return bytes;
    }

    TempDir root;
    const std::string dir = root.file("data");
    const std::string ini = root.file("Dorvesta.ini");
};

} // namespace dv::test
