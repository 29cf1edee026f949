// Small glTF documents built in tests: JSON through nlohmann-json with the buffer either as a
// base64 data uri (.gltf) or as the BIN chunk of a binary container (.glb). Nothing is
// validated here, so tests can write broken files on purpose.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace gltftest {

// Each group of three bytes becomes a 24-bit number that is cut into four 6-bit table indices, so
// the bytes 1, 2, 3 give 0, 16, 8, 3 and the text "AQID". Empty input gives an empty string.
inline std::string Base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // The bound is written as an addition because in.size() - 2 would wrap around to a huge
    // unsigned number for inputs of zero or one byte.
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        out += t[v >> 18]; out += t[(v >> 12) & 63]; out += t[(v >> 6) & 63]; out += t[v & 63];
    }
    // One leftover byte fills two characters and needs two padding signs ("AQ==" for the byte 1);
    // two leftover bytes fill three characters and need one.
    if (i + 1 == in.size()) {
        const uint32_t v = in[i] << 16;
        out += t[v >> 18]; out += t[(v >> 12) & 63]; out += "==";
    } else if (i + 2 == in.size()) {
        const uint32_t v = in[i] << 16 | in[i + 1] << 8;
        out += t[v >> 18]; out += t[(v >> 12) & 63]; out += t[(v >> 6) & 63]; out += '=';
    }
    return out;
}

// A folder under the system temp folder, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp writes the generated name over the six X characters, so it needs a writable
        // string of our own rather than a literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qm_gltf_XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() { std::error_code ec; std::filesystem::remove_all(path, ec); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void WriteFile(const std::string& path, const void* data, size_t size) {
    // Parent folders are made first, so a test can write to a nested path such as
    // "models.old/robot" in a fresh TempDir.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void WriteFile(const std::string& path, const std::string& text) { WriteFile(path, text.data(), text.size()); }

class GltfDoc {
public:
    // Public so that tests can damage the document after building it. The "buffers" entry is not
    // kept here: Json() and Glb() add it from bin to their copies, replacing one set by hand
    // whenever bin is not empty.
    nlohmann::json j;
    std::vector<uint8_t> bin;

    GltfDoc() {
        j["asset"] = {{"version", "2.0"}};
        j["scenes"] = nlohmann::json::array({{{"nodes", nlohmann::json::array()}}});
        j["nodes"] = nlohmann::json::array();
        j["meshes"] = nlohmann::json::array();
        j["accessors"] = nlohmann::json::array();
        j["bufferViews"] = nlohmann::json::array();
    }

    // Appends raw bytes (4-aligned) as a new buffer view of buffer 0.
    int AddView(const void* data, size_t bytes) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (bytes) std::memcpy(bin.data() + offset, data, bytes);
        // An empty view is declared one byte long although nothing was appended, so the next view
        // can start at the same offset.
        j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes ? bytes : 1}});
        return static_cast<int>(j["bufferViews"].size()) - 1;
    }
    // The count is written as given and not compared with the number of bytes, which lets a test
    // declare more elements than the data holds.
    int AddAccessor(const void* data, size_t bytes, int componentType, const char* type, size_t count) {
        const int view = AddView(data, bytes);
        j["accessors"].push_back({{"bufferView", view}, {"componentType", componentType}, {"type", type}, {"count", count}});
        return static_cast<int>(j["accessors"].size()) - 1;
    }
    int AddFloats(const std::vector<float>& v, const char* type, size_t components) {
        return AddAccessor(v.data(), v.size() * 4, 5126, type, v.size() / components);
    }
    int AddIndices(const std::vector<uint32_t>& v) { return AddAccessor(v.data(), v.size() * 4, 5125, "SCALAR", v.size()); }

    // A triangle primitive from positions (xyz triples) and indices; material < 0 leaves it out.
    nlohmann::json Triangles(const std::vector<float>& positions, const std::vector<uint32_t>& indices, int material = -1) {
        // Braced lists are evaluated left to right, so the positions get their accessor before the
        // indices. In a new document the first primitive therefore has positions in accessor 0 and
        // indices in accessor 1, and tests that patch accessors by number depend on it.
        nlohmann::json p = {{"attributes", {{"POSITION", AddFloats(positions, "VEC3", 3)}}},
                            {"indices", AddIndices(indices)}};
        if (material >= 0) p["material"] = material;
        return p;
    }
    int AddMesh(const std::vector<nlohmann::json>& primitives) {
        j["meshes"].push_back({{"primitives", primitives}});
        return static_cast<int>(j["meshes"].size()) - 1;
    }
    // Pass root = false for a node that is to be reached only through another node's "children"
    // list, or not at all.
    int AddNode(nlohmann::json node, bool root = true) {
        j["nodes"].push_back(std::move(node));
        const int n = static_cast<int>(j["nodes"].size()) - 1;
        if (root) j["scenes"][0]["nodes"].push_back(n);
        return n;
    }
    void AddMaterials(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name.insert(0, 1, 'm');
            // The constructor makes no "materials" array; push_back turns the missing entry into
            // one, so a document that never asks for materials has no such key.
            j["materials"].push_back({{"name", name}});
        }
    }

    std::string Json() const {
        nlohmann::json d = j;
        if (!bin.empty())
            d["buffers"] = nlohmann::json::array(
                {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}});
        return d.dump();
    }
    std::vector<uint8_t> Glb() const {
        nlohmann::json d = j;
        std::vector<uint8_t> body = bin;
        while (body.size() % 4) body.push_back(0);
        // The declared length is that of bin before padding, while the chunk below carries the
        // padded body.
        if (!bin.empty()) d["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
        std::string text = d.dump();
        while (text.size() % 4) text += ' ';
        std::vector<uint8_t> out;
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
        // 12 bytes of file header plus 8 for each chunk header. With 72 bytes of padded JSON and 8
        // of padded data the total is 12 + 8 + 72 + 8 + 8 = 108. Without data the BIN chunk and
        // its header are left out here and below alike.
        const uint32_t total = 12 + 8 + uint32_t(text.size()) + (body.empty() ? 0 : 8 + uint32_t(body.size()));
        u32(0x46546C67); u32(2); u32(total);
        u32(uint32_t(text.size())); u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (!body.empty()) {
            u32(uint32_t(body.size())); u32(0x004E4942);
            out.insert(out.end(), body.begin(), body.end());
        }
        return out;
    }
    std::string WriteGltf(const std::string& path) const { WriteFile(path, Json()); return path; }
    std::string WriteGlb(const std::string& path) const {
        const std::vector<uint8_t> g = Glb();
        WriteFile(path, g.data(), g.size());
        return path;
    }
};

}  // namespace gltftest
