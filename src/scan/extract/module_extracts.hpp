#pragma once
// Module key -> what was taken from the module's items while its file's tree was held (scan/extract/file_facts.hpp).

#include <map>
#include <string>

namespace varkle::scan {

struct ModuleExtract;
using ModuleExtracts = std::map<std::string, ModuleExtract*>;

}  // namespace varkle::scan
