// Shared helpers of the content generator: small vector maths, a seeded random source and
// file writing. Everything here is deterministic so that Data/ comes out byte-identical.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(Vec3 a) {
    float l = Length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{};
}

// A small fixed-seed generator (PCG32): the same numbers on every run and every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t Next() {
        uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    // Uniform in [0, 1).
    float Uniform() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }

private:
    uint64_t m_state;
};

// Writes bytes to path, creating the parent folders; false on failure.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool MakeDirs(const std::string& dir);

// The generators, one per kind of content. Each writes below root ("<out>/Data").
bool WriteStage(const std::string& root);
bool WriteModels(const std::string& root);
bool WriteTextures(const std::string& root);
bool WriteSounds(const std::string& root);
bool WriteFont(const std::string& root);

}  // namespace content
