#pragma once
// Linux only: an open file descriptor, closed with its owner.
#include <utility>

#include <unistd.h>

namespace spacelens::platform {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : Value(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : Value(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~Descriptor() { Reset(-1); }

    int Get() const { return Value; }
    // Hands the descriptor to the caller, who closes it.
    int Release() { return std::exchange(Value, -1); }
    // Closes the one held, if any, and holds fd instead.
    void Reset(int fd)
    {
        if (Value >= 0)
            ::close(Value);
        Value = fd;
    }

private:
    int Value;
};

} // namespace spacelens::platform
