// A file of the source tree as text (documents and pages the tests hold to the code).
#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace tf::test {

inline std::string SourceText(const std::string& relative) {
    std::ifstream in(std::string(TILEFALL_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tf::test
