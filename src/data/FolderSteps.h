// The steps that carry out a folder transaction's record: taking appends back, finishing marks of
// deletion and packs, swapping staged tables in or back. Each can be run again from the start when
// a run of it is cut short. Internal to the table engine's library.
#pragma once

#include "data/FolderIntent.h"

#include <string>

namespace dv::foldersteps {

using Intent = FolderTransaction::Intent;

/// A step that cannot be done: the text says which file and why.
struct StepFailed
{
    std::string text;
};
/// A table another program holds.
struct StepBusy
{
    std::string path;
};

void takeBackAppends(const std::string &folder, const Intent &intent);
void finishMarks(const std::string &folder, const Intent &intent);
void finishPacks(const std::string &folder, const Intent &intent);
/// Forward: every table of the stage into its place, the old one aside first; then the settings.
void swapForward(const std::string &folder, const Intent &intent);
/// Back: every table set aside returns, every one brought in where none was goes; the settings
/// get their previous bytes.
void swapBack(const std::string &folder, const Intent &intent);
/// Removes the staging folder the record names.
void removeStage(const std::string &folder, const Intent &intent);
/// Staging folders of restores that ended before their swap was recorded.
void removeStaleStages(const std::string &folder);

} // namespace dv::foldersteps
