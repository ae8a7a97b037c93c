// The build's helper that works out the implementation digest once: it writes the source file that defines
// `implementation_digest()` with the digest of the embedded files as a constant.
//
//     varkle_implementation_digest OUTPUT_FILE

#include <fstream>
#include <iostream>

#include "report/implementation_digest.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: varkle_implementation_digest OUTPUT_FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Generated at build time by varkle_implementation_digest.\n"
           "#include \"report/implementation_digest.hpp\"\n"
           "namespace varkle::report {\n"
           "const std::string& implementation_digest() {\n"
           "    static const std::string digest = \""
        << varkle::report::computed_implementation_digest()
        << "\";\n"
           "    return digest;\n"
           "}\n"
           "}  // namespace varkle::report\n";
    out.close();
    if (!out) {
        std::cerr << "varkle_implementation_digest: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
