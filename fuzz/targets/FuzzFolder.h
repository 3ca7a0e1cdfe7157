#pragma once
// A scratch folder of the fuzzing process, for targets that write real files: made
// once under $TMPDIR (or /tmp) and removed with everything in it when the process
// ends.

#include <string>
#include <vector>

// The folder's path, without a trailing '/'. Throws CFuzzCheckFailure when it cannot
// be made.
const std::string& FuzzFolder();

// The names of the entries of a folder ("." and ".." left out), sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
