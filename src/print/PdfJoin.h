// One PDF file made of the pages of several PDF files that the system's PDF writer made.
#pragma once

#include <string>
#include <vector>

namespace dv {

/// The next `count` pages of one of the parts.
struct PartPages
{
    int part = 0;
    int count = 0;
};

/// Writes the file at path with the pages of the parts in the given order (every page of every
/// part exactly once). The first part gives the file its catalogue and document information
/// (title, creator, dates); the pages keep their contents, fonts and resources as they are, no
/// stream decoded or compressed again. The parts are copied object by object: what the join
/// holds in memory is one object at a time and a few bytes per object and page. Throws
/// std::runtime_error when a part cannot be read or the file cannot be written.
void joinPdfParts(const std::vector<std::string> &parts, const std::vector<PartPages> &order,
                  const std::string &path);

} // namespace dv
