#pragma once
// Windows only: an open handle (file or folder), closed with its owner. The
// value is kept as an integer, -1 (INVALID_HANDLE_VALUE) for none, so that the
// shared header needs no <windows.h>: Get() >= 0 tells a valid one, as for a
// file descriptor.
#include <cstdint>
#include <utility>

namespace spacelens::platform {

// Closes a handle the system gave (CloseHandle).
void CloseSystemHandle(intptr_t handle);

class Descriptor {
public:
    explicit Descriptor(intptr_t handle = -1) : Value(handle == 0 ? -1 : handle) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : Value(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~Descriptor() { Reset(-1); }

    intptr_t Get() const { return Value; }
    // The handle as the system calls take it (a HANDLE).
    void* Native() const { return reinterpret_cast<void*>(Value); }
    // Hands the handle to the caller, who closes it.
    intptr_t Release() { return std::exchange(Value, -1); }
    // Closes the one held, if any, and holds handle instead.
    void Reset(intptr_t handle)
    {
        if (Value >= 0)
            CloseSystemHandle(Value);
        Value = handle == 0 ? -1 : handle;
    }

private:
    intptr_t Value;
};

} // namespace spacelens::platform
