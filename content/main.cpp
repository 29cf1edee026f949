// qm_content <outdir>: writes every model, texture, sound and the font the game loads into
// <outdir> (the build's Data/ folder), the same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ContentCommon.h"

namespace content {

// Runs the generator steps in a fixed order on one output folder and stops at the first that
// fails. The exit code is 0 when all steps succeed, 1 when the folder or a step fails and 2 for a
// wrong argument count. MakeDirs and WriteFile report trouble by returning false, and a folder
// that already exists counts as success.
bool MakeDirs(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return !ec;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p(path);
    // A bare file name has no parent folder, so nothing is created for it.
    if (p.has_parent_path() && !MakeDirs(p.parent_path().string())) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

}  // namespace content

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_content <outdir>\n");
        return 2;
    }
    std::string root = argv[1];
    if (!content::MakeDirs(root)) {
        std::fprintf(stderr, "qm_content: cannot create %s\n", root.c_str());
        return 1;
    }
    // Each row pairs a step with the word its failure message uses.
    struct Step {
        const char* what;
        bool (*run)(const std::string&);
    } steps[] = {{"stage", content::WriteStage},       {"models", content::WriteModels},
                 {"textures", content::WriteTextures}, {"sounds", content::WriteSounds},
                 {"font", content::WriteFont}};
    for (const Step& s : steps) {
        if (!s.run(root)) {
            std::fprintf(stderr, "qm_content: writing the %s failed\n", s.what);
            return 1;
        }
    }
    return 0;
}
