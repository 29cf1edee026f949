// The managers' lists of owned objects: each object is updated once, in order; one that is done
// after its update is deleted at once, and the rest keep their order.
#pragma once

#include <cstddef>
#include <vector>

template <typename T, typename IsDone>
void UpdateAndRemove(std::vector<T*>& objects, IsDone isDone)
{
    size_t kept = 0;
    for (T* object : objects) {
        object->Update();
        if (isDone(*object)) {
            delete object;
        } else {
            objects[kept++] = object;
        }
    }
    objects.resize(kept);
}
