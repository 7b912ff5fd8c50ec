// The resource compiler's driver: the shared command line and the C++
// resource table. The resources themselves come from each compiler's options.
#include "rescomp/ResourceCompiler.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace jex::rc {

namespace {

void WriteCpp(const std::string& file, const std::string& ns, const std::string& table, const std::string& reg,
              const std::vector<Resource>& res)
{
    std::ostringstream o;
    o << "// Generated at build time by our resource compiler; do not edit.\n#include <cstdint>\n";
    if (!table.empty())
        o << "#include \"ide/PackageAbi.h\"\n";
    if (!reg.empty())
        o << "#include \"rtl/Resources.h\"\n#include <string_view>\n";
    o << "\nnamespace " << ns << " {\n\nnamespace {\n";
    for (size_t i = 0; i < res.size(); ++i) {
        o << "const uint8_t kData" << i << "[" << res[i].Data.size() << "] = {";
        for (size_t k = 0; k < res[i].Data.size(); ++k)
            o << (k % 20 ? "" : "\n    ") << unsigned(res[i].Data[k]) << ",";
        o << "\n};\n";
    }
    o << "} // namespace\n\n";
    if (!table.empty()) {
        o << "extern const ide::TPackageResource " << table << "[] = {\n";
        for (size_t i = 0; i < res.size(); ++i)
            o << "    {\"" << res[i].Name << "\", " << res[i].Type << ", kData" << i << ", " << res[i].Data.size()
              << "},\n";
        o << "};\nextern const uint32_t " << table << "Count = " << res.size() << ";\n\n";
    }
    if (!reg.empty()) {
        o << "void " << reg << "()\n{\n";
        for (size_t i = 0; i < res.size(); ++i)
            o << "    rtl::Resources::Register(\"" << res[i].Name << "\", " << res[i].Type
              << ", std::string_view(reinterpret_cast<const char*>(kData" << i << "), sizeof kData" << i << "));\n";
        o << "}\n\n";
    }
    o << "} // namespace " << ns << "\n";
    // Written only when changed, so that a rebuild does not recompile it.
    std::ifstream old(file, std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == o.str())
        return;
    std::ofstream f(file, std::ios::binary);
    f << o.str();
    if (!f)
        throw std::runtime_error("cannot write " + file);
}

} // namespace

std::string ReadTextFile(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + File);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Replace(std::string Text, const std::string& From, const std::string& To)
{
    for (size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
        Text.replace(at, From.size(), To);
    return Text;
}

int Main(const char* Program, int argc, char** argv, const std::vector<Option>& Options)
{
    try {
        std::string out, ns = "jex::resources", table, reg, dump;
        std::vector<Resource> res;
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            auto next = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::runtime_error(a + " needs a value");
                return argv[++i];
            };
            if (a == "--out") {
                out = next();
            } else if (a == "--namespace") {
                ns = next();
            } else if (a == "--table") {
                table = next();
            } else if (a == "--register") {
                reg = next();
            } else if (a == "--dump") {
                dump = next();
            } else {
                const Option* o = nullptr;
                for (const auto& candidate : Options)
                    if (candidate.Name == a)
                        o = &candidate;
                if (!o)
                    throw std::runtime_error("unknown argument " + a);
                o->Add(o->TakesValue ? next() : std::string(), res);
            }
        }
        if (out.empty())
            throw std::runtime_error("--out is required");
        WriteCpp(out, ns, table, reg, res);
        if (!dump.empty())
            for (const auto& r : res) {
                const std::string file = dump + "/" + r.Name + "." + std::to_string(r.Type) + ".res";
                std::ofstream f(file, std::ios::binary);
                f.write(reinterpret_cast<const char*>(r.Data.data()), std::streamsize(r.Data.size()));
                if (!f)
                    throw std::runtime_error("cannot write " + file);
            }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << Program << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace jex::rc
