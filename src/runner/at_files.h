// The "@" rule: a file of the working folder whose name holds "@" is moved to
// the path its name spells when every "@" is read as a folder separator
// ("levels@world1@map.txt" becomes levels/world1/map.txt). Runs once per process.
#pragma once

#include <string>
#include <vector>

// Applies the rule in `folder`; returns the new relative paths of the files
// moved. Names that would leave the folder ("..", empty parts), files that are
// not plain writable files, and paths through links are left alone.
std::vector<std::string> unpack_at_named_files(const std::string& folder = ".");
