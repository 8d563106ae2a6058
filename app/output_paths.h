#pragma once
// What a run may write to: never the save it plays on, its log, lock or copies, nor the
// shipped data; and how each output says that a write to it failed.

#include <filesystem>
#include <string>

#include "app/command_line.h"

namespace Socketfall {

/// Throws UsageError (exit 2) when an output option (--events-log, --record-input,
/// --layout-log, --audio-out, --screenshot) names the save file `save` (empty for a run
/// without one), a file the save is made of or kept in, or a file of the data folder
/// `dataDir`, by any route (a link, a relative path), or another output's file; and when the run asks for an
/// edit that cannot happen (--set-save with --memory-store).
void CheckOutputPaths(const CommandLine& cl, const std::filesystem::path& save, const std::string& dataDir);

/// Says once on standard error that writing `what` ("the input recording") to `path` failed,
/// with the system's reason, and marks the run as failed (see AnyOutputFailed).
void ReportOutputFailure(const std::string& what, const std::string& path);

/// True once any output has failed to write; the run then exits 1 at the end.
bool AnyOutputFailed();

}  // namespace Socketfall
