// Helpers for the engine's tests: a table of one schema created in a temporary folder (TempDir.h,
// with the whole-file reads and writes), and running /usr/bin/python3 for the interoperability
// tests.
#pragma once

#include "TempDir.h"

#include "data/DbfFile.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <memory>
#include <string>
#include <vector>

namespace dv::test {

/// UTF-8 (the test sources) to code page 1251; throws when 1251 cannot hold a character.
std::string ru(const std::string &utf8);
/// Code page 1251 to UTF-8, for readable comparisons.
std::string u8(const std::string &cp1251);

/// Creates the schema's file in dir and returns a table over it (not opened).
std::unique_ptr<Table> makeTable(const TempDir &dir, const TableSchema &schema);

/// A small schema with one field of each kind and two tags, for cursor and value tests.
const TableSchema &sampleSchema();

/// Runs /usr/bin/python3 with the script; returns its exit code, stdout into out.
int runPython(const std::string &script, std::string &out);
/// True when /usr/bin/python3 can import the module.
bool pythonHas(const std::string &module);

/// The trimmed LNAME (or other field) of every row of a walk first..eof, in UTF-8.
std::vector<std::string> walk(Table &t, const std::string &field);

} // namespace dv::test
