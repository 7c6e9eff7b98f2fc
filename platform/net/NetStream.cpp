/*
 * Encodes one view's values as a type byte followed by a fixed-size payload, and decodes them
 * again. Writing appends to out_; reading walks a borrowed buffer with pos_. The typed reads first
 * ask nextType(), which also checks that the whole payload is there, then decode it and let skip()
 * move on. A refused read leaves pos_ alone, so the caller can try another type.
 */
#include "platform/net/NetStream.h"

#include <cmath>

namespace engine {

using wire::ValueType;

namespace {

// Bytes after the type byte, by type; 0 for an unknown type.
std::size_t payloadSize(ValueType type)
{
    // These sizes must match what the send methods write: nextType() checks bounds with them and
    // skip() finds the next type byte. A type without a size here ends the stream for its reader.
    switch (type) {
    case ValueType::Bool:
        return 1;
    case ValueType::Mask:
        return 1;
    case ValueType::Int:
    case ValueType::Float:
        return 4;
    case ValueType::Vector3:
        return 12;
    case ValueType::Quaternion:
        return 6;
    case ValueType::HalfVector3:
        return 6;
    default:
        return 0;
    }
}

// Turns a received NaN or infinity into zero, so it cannot spread into positions and velocities.
float finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

// The bytes are not copied, so they must outlive the stream.
NetStream::NetStream(const std::uint8_t* data, std::size_t size) : writing_(false), data_(data), size_(size) {}

void NetStream::sendNext(const Vector3& v)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::Vector3));
    out_.vec3(v);
}

void NetStream::sendNext(const Quaternion& q)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::Quaternion));
    wire::packQuaternion(out_, q);
}

void NetStream::sendNext(float v)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::Float));
    out_.f32(v);
}

void NetStream::sendNext(int v)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::Int));
    // Unsigned, so that shifting a negative number is well defined. The low byte goes first: 258
    // travels as 02 01 00 00.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out_.u8(static_cast<std::uint8_t>(u >> (8 * i)));
}

void NetStream::sendNext(bool v)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::Bool));
    out_.u8(v ? 1 : 0);
}

void NetStream::sendCompact(const Vector3& v)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::HalfVector3));
    out_.u16(wire::toHalf(v.x));
    out_.u16(wire::toHalf(v.y));
    out_.u16(wire::toHalf(v.z));
}

void NetStream::sendMask(std::uint32_t mask)
{
    out_.u8(static_cast<std::uint8_t>(ValueType::Mask));
    // Only the low eight bits travel: 0x105 arrives as 0x05.
    out_.u8(static_cast<std::uint8_t>(mask));
}

std::optional<ValueType> NetStream::nextType() const
{
    if (writing_ || pos_ >= size_)
        return std::nullopt;
    const auto type = static_cast<ValueType>(data_[pos_]);
    const std::size_t n = payloadSize(type);
    // The subtraction cannot wrap, since pos_ is below size_ here. A float at position 0 needs a
    // size of at least 5.
    if (n == 0 || size_ - pos_ - 1 < n)
        return std::nullopt;
    return type;
}

bool NetStream::pending() const
{
    return nextType().has_value();
}

bool NetStream::skip()
{
    const std::optional<ValueType> type = nextType();
    if (!type)
        return false;
    pos_ += 1 + payloadSize(*type);
    return true;
}

std::optional<Vector3> NetStream::readVector3()
{
    const std::optional<ValueType> type = nextType();
    // An empty optional differs from both types, so the end of the stream is refused here too.
    if (type != ValueType::Vector3 && type != ValueType::HalfVector3)
        return std::nullopt;
    wire::Reader in(data_ + pos_ + 1, payloadSize(*type));
    Vector3 v;
    if (type == ValueType::Vector3) {
        v = in.vec3();
    } else {
        v.x = wire::fromHalf(in.u16());
        v.y = wire::fromHalf(in.u16());
        v.z = wire::fromHalf(in.u16());
    }
    // Only after decoding, because the payload is located from the old pos_.
    skip();
    return Vector3(finite(v.x), finite(v.y), finite(v.z));
}

std::optional<Quaternion> NetStream::readQuaternion()
{
    if (nextType() != ValueType::Quaternion)
        return std::nullopt;
    wire::Reader in(data_ + pos_ + 1, 6);
    const Quaternion q = wire::unpackQuaternion(in);
    skip();
    return q;
}

std::optional<float> NetStream::readFloat()
{
    if (nextType() != ValueType::Float)
        return std::nullopt;
    wire::Reader in(data_ + pos_ + 1, 4);
    const float v = in.f32();
    skip();
    return finite(v);
}

std::optional<int> NetStream::readInt()
{
    if (nextType() != ValueType::Int)
        return std::nullopt;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(data_[pos_ + 1 + i]) << (8 * i);
    skip();
    return static_cast<int>(u);
}

std::optional<bool> NetStream::readBool()
{
    if (nextType() != ValueType::Bool)
        return std::nullopt;
    const bool v = data_[pos_ + 1] != 0;
    skip();
    return v;
}

std::optional<std::uint32_t> NetStream::readMask()
{
    if (nextType() != ValueType::Mask)
        return std::nullopt;
    const std::uint32_t u = data_[pos_ + 1];
    skip();
    return u;
}

} // namespace engine
