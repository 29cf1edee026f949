// Linked into every test program that loads OpenGL: keeps the driver mapped from start to exit,
// as in the game, which loads it once. Tests make and destroy many devices, and each time the
// last one goes SDL unloads the driver; what Mesa allocated then has no module left to name, so
// LeakSanitizer would report it and no suppression could match it. Kept mapped, Mesa's own
// memory stays reachable from its globals and a leak report names the library it came from.
#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "d3d11/Direct3D11.h"

namespace {

std::set<std::string> LoadedObjects()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

class GLDriverKept : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::set<std::string> before = LoadedObjects();
        ID3D11Device* device = nullptr;
        if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device,
                nullptr, nullptr)))
            return;   // the tests themselves report a missing display
        // Whatever making a device loaded (SDL's video and GL libraries, the driver) stays.
        for (const std::string& name : LoadedObjects())
            if (!before.count(name))
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        device->Release();
    }
};

const ::testing::Environment* const g_glDriverKept = ::testing::AddGlobalTestEnvironment(new GLDriverKept);

}  // namespace
