// Releasing a COM object held in a member, once: the pointer is cleared with it.
#pragma once

template <class T>
void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}
