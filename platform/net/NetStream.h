#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/net/RoomWire.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// One network view's periodic stream: the ordered values its observed components write on the owner's copy and read
// on every remote copy, at the serialisation rate.
//
// Design: every value travels with a one-byte type, and a read of the wrong type fails without taking the value, so
// a reader whose state is behind the writer's (a replica that does not know of the trailer yet) cannot take a
// trailer rotation for a velocity. Optional groups go behind a presence mask that the writer sets from its own
// state; the reader reads every group the mask names and drops what it has no place for yet. Rotations travel in
// six bytes and velocities as half floats to keep a vehicle's stream small at 60 a second.
class NetStream
{
public:
    // A stream to write.
    NetStream() = default;
    // A received stream to read.
    NetStream(const std::uint8_t* data, std::size_t size);

    bool isWriting() const { return writing_; }
    bool isReading() const { return !writing_; }

    void sendNext(const Vector3& v);
    void sendNext(const Quaternion& q);
    void sendNext(float v);
    void sendNext(int v);
    void sendNext(bool v);
    // A vector at half precision (velocities).
    void sendCompact(const Vector3& v);
    // Which optional groups follow: up to eight.
    void sendMask(std::uint32_t mask);

    // Whether a value is left to read.
    bool pending() const;
    // The type of the next value; none at the end or after a malformed value.
    std::optional<wire::ValueType> nextType() const;
    // Each takes the next value when it has the asked type (a vector may come in either precision); otherwise none,
    // and the value stays.
    std::optional<Vector3> readVector3();
    std::optional<Quaternion> readQuaternion();
    std::optional<float> readFloat();
    std::optional<int> readInt();
    std::optional<bool> readBool();
    std::optional<std::uint32_t> readMask();
    // Drops the next value whatever its type; false at the end.
    bool skip();

    const std::vector<std::uint8_t>& bytes() const { return out_.bytes(); }

private:
    bool writing_ = true;
    wire::Writer out_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

} // namespace engine
