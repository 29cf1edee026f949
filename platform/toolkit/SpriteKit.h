// The tool kit's sprite batch and rectangle, over the Direct3D stand-in. The batch is made on a
// context and keeps the per-device resources it would draw with; the program never draws with it.
#pragma once

#include <cstdint>
#include <memory>

#include "d3d11/Direct3D11.h"

namespace DirectX {

namespace SimpleMath {

// The kit's integer rectangle: x, y, width, height.
struct Rectangle {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    constexpr Rectangle() = default;
    constexpr Rectangle(int32_t ix, int32_t iy, int32_t iw, int32_t ih) : x(ix), y(iy), width(iw), height(ih) {}
    bool operator==(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectangle& r) const { return !(*this == r); }
};

}  // namespace SimpleMath

class SpriteBatch {
public:
    // Throws std::invalid_argument for a null context and com_exception when the device
    // refuses the batch's resources, as the kit does.
    explicit SpriteBatch(ID3D11DeviceContext* deviceContext);
    ~SpriteBatch();

    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    ID3D11DeviceContext* GetDeviceContext() const { return m_pContext; }

    // Sprites one batch can hold before it flushes.
    static constexpr uint32_t MaxBatchSize = 2048;

    struct DeviceResources;

private:
    ID3D11DeviceContext* m_pContext = nullptr;
    std::shared_ptr<DeviceResources> m_deviceResources;
};

}  // namespace DirectX
