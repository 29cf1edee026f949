// The sprite batch: per-device resources shared through a locked pool, one context reference.
#include "toolkit/SpriteKit.h"

#include "toolkit/SpriteFontKit.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace DirectX {

// The quad index buffer every batch on one device shares.
struct SpriteBatch::DeviceResources {
    ID3D11Buffer* m_pIndexBuffer = nullptr;

    explicit DeviceResources(ID3D11Device* device)
    {
        // Indices fit in 16 bits because 2048 quads of four vertices end at index 8191. The list
        // holds 12288 entries, 24576 bytes.
        std::vector<uint16_t> indices;
        indices.reserve(MaxBatchSize * 6);
        for (uint32_t i = 0; i < MaxBatchSize * 4; i += 4) {
            const uint16_t b = static_cast<uint16_t>(i);
            // Each quad is two triangles sharing the edge between its second and third vertices:
            // quad 0 gives 0,1,2 and 1,3,2, quad 1 gives 4,5,6 and 5,7,6.
            indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)});
        }
        D3D11_BUFFER_DESC desc = {};
        desc.ByteWidth = static_cast<UINT>(indices.size() * sizeof(uint16_t));
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_INDEX_BUFFER;
        D3D11_SUBRESOURCE_DATA data = {};
        data.pSysMem = indices.data();
        ThrowIfFailed(device->CreateBuffer(&desc, &data, &m_pIndexBuffer));
    }
    ~DeviceResources()
    {
        if (m_pIndexBuffer)
            m_pIndexBuffer->Release();
    }
};

namespace {

// One lookup-or-create per new batch, under the pool's lock.
std::shared_ptr<SpriteBatch::DeviceResources> AcquireDeviceResources(ID3D11Device* device)
{
    static std::mutex s_mutex;
    // Weak pointers keep the pool from owning anything: the last batch on a device frees the
    // buffer, and the next batch finds an expired slot and refills it.
    static std::map<ID3D11Device*, std::weak_ptr<SpriteBatch::DeviceResources>> s_pool;
    std::lock_guard<std::mutex> lock(s_mutex);
    auto& slot = s_pool[device];
    if (auto existing = slot.lock())
        return existing;
    auto created = std::make_shared<SpriteBatch::DeviceResources>(device);
    slot = created;
    return created;
}

}  // namespace

SpriteBatch::SpriteBatch(ID3D11DeviceContext* deviceContext)
{
    if (!deviceContext)
        throw std::invalid_argument("SpriteBatch: DeviceContext cannot be null");
    ID3D11Device* device = nullptr;
    deviceContext->GetDevice(&device);
    if (!device)
        throw std::invalid_argument("SpriteBatch: the context has no device");
    try {
        m_deviceResources = AcquireDeviceResources(device);
    } catch (...) {
        // GetDevice added a reference, and a throwing constructor never reaches the destructor, so
        // the reference is given back here.
        device->Release();
        throw;
    }
    device->Release();
    // The context reference is taken only after everything that can throw, so a failed
    // construction leaves none behind.
    deviceContext->AddRef();
    m_pContext = deviceContext;
}

SpriteBatch::~SpriteBatch()
{
    // Members would otherwise be destroyed after this body, so the reset lets go of the shared
    // buffer while the context is still held.
    m_deviceResources.reset();
    if (m_pContext)
        m_pContext->Release();
}

}  // namespace DirectX
