#pragma once

#include <cstdint>

#include "engine/Object.h"

// A weak reference to a scene object (or to the component T on it) that may
// be destroyed and rebuilt while it is held: it keeps the object's id and
// looks it up on every use, so an object that is gone, or being destroyed at
// the end of this frame, reads as none instead of a dangling pointer.
template <typename T = Object>
class ObjectHandle {
public:
    ObjectHandle() = default;
    explicit ObjectHandle(const Object* pObject) : id(pObject ? pObject->Id() : 0) {}
    template <typename C = T>
    explicit ObjectHandle(const C* pComponent) requires(!std::is_same_v<C, Object>)
        : id(pComponent ? pComponent->GetObject().Id() : 0) {}

    T* Get() const {
        Object* object = id ? Object::FindById(id) : nullptr;
        if (!object || object->IsDestroyed()) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return object;
        } else {
            return object->GetComponent<T>();
        }
    }
    void Reset() { id = 0; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::uint64_t id = 0;
};
