/*
 * Turns room messages into bytes and back: Writer appends to a growing buffer, and Reader walks a
 * received one. Nothing in the bytes names a field, so reads must follow the order of the writes;
 * only a Value carries a tag for its type. Multi-byte numbers go low byte first, built with shifts
 * so the host's byte order doesn't matter. A read that fails clears the reader's ok_ flag, and
 * later reads then give zero or empty, so a caller may read several fields and check once. The
 * quaternion and half-float helpers at the end trade precision for size.
 */
#include "platform/net/RoomWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::wire {

// Writes seven bits per byte, lowest first, with the top bit set on every byte but the last. 300
// becomes 0xAC 0x02, and zero still takes one byte.
void Writer::varint(std::uint64_t v)
{
    while (v >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(v));
}

void Writer::f32(float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::u16(std::uint16_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The length prefix counts bytes, not characters, and no terminator is written.
void Writer::str(std::string_view s)
{
    varint(s.size());
    raw(s.data(), s.size());
}

void Writer::raw(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void Writer::vec3(const Vector3& v)
{
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void Writer::quat(const Quaternion& q)
{
    f32(q.x);
    f32(q.y);
    f32(q.z);
    f32(q.w);
}

void Writer::value(const Value& v)
{
    if (const bool* b = std::get_if<bool>(&v)) {
        u8(static_cast<std::uint8_t>(ValueType::Bool));
        u8(*b ? 1 : 0);
    } else if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) {
        u8(static_cast<std::uint8_t>(ValueType::Int));
        svarint(*i);
    } else if (const float* f = std::get_if<float>(&v)) {
        u8(static_cast<std::uint8_t>(ValueType::Float));
        f32(*f);
    } else if (const std::string* s = std::get_if<std::string>(&v)) {
        u8(static_cast<std::uint8_t>(ValueType::String));
        str(*s);
    } else {
        // Vector3 is the one alternative left here. A new type in Value needs its own branch
        // above, or std::get throws.
        u8(static_cast<std::uint8_t>(ValueType::Vector3));
        vec3(std::get<Vector3>(v));
    }
}

void Writer::props(const Props& p)
{
    varint(p.size());
    for (const auto& [key, v] : p) {
        str(key);
        value(v);
    }
}

// Every bounds check ends up here. Comparing against the bytes left, rather than adding n to pos_,
// keeps a huge n from overflowing the sum.
bool Reader::need(std::size_t n)
{
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t Reader::u8()
{
    return need(1) ? data_[pos_++] : 0;
}

std::uint64_t Reader::varint()
{
    std::uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63. If the tenth still has its top bit set, the loop
    // runs out and the read fails.
    for (int shift = 0; shift < 64; shift += 7) {
        if (!need(1))
            return 0;
        const std::uint8_t b = data_[pos_++];
        v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
    ok_ = false;
    return 0;
}

std::int64_t Reader::svarint()
{
    const std::uint64_t z = varint();
    // Undoes zigzag coding, where the low bit holds the sign: 4 gives 2, and 3 gives 1 ^ all ones,
    // which is -2.
    return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
}

float Reader::f32()
{
    if (!need(4))
        return 0.0f;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(data_[pos_++]) << (8 * i);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::uint16_t Reader::u16()
{
    if (!need(2))
        return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::string Reader::str(std::size_t maxLength)
{
    const std::uint64_t n = varint();
    // The limit is tested before the cast, so a 64-bit length can't be cut down to a small size_t
    // and pass.
    if (n > maxLength || !need(static_cast<std::size_t>(n))) {
        ok_ = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return s;
}

Vector3 Reader::vec3()
{
    const float x = f32();
    const float y = f32();
    const float z = f32();
    return {x, y, z};
}

Quaternion Reader::quat()
{
    const float x = f32();
    const float y = f32();
    const float z = f32();
    const float w = f32();
    return {x, y, z, w};
}

// Only an unknown tag returns none. A payload cut short still returns a zero or empty value with
// ok_ cleared, which is why props() tests ok_ again after its loop.
std::optional<Value> Reader::value()
{
    switch (static_cast<ValueType>(u8())) {
    case ValueType::Bool:
        return Value(u8() != 0);
    case ValueType::Int:
        return Value(svarint());
    case ValueType::Float:
        return Value(f32());
    case ValueType::String:
        return Value(str());
    case ValueType::Vector3:
        return Value(vec3());
    default:
        ok_ = false;
        return std::nullopt;
    }
}

std::optional<Props> Reader::props()
{
    Props p;
    const std::size_t n = count();
    for (std::size_t i = 0; i < n && ok_; ++i) {
        std::string key = str(256);
        std::optional<Value> v = value();
        if (!v)
            return std::nullopt;
        // A repeated key keeps its last value.
        p[std::move(key)] = std::move(*v);
    }
    if (!ok_)
        return std::nullopt;
    return p;
}

std::size_t Reader::count()
{
    const std::uint64_t n = varint();
    // Each counted item takes at least one byte, so a count above the bytes left can't be honest.
    // Refusing it bounds the caller's loop.
    if (n > remaining()) {
        ok_ = false;
        return 0;
    }
    return static_cast<std::size_t>(n);
}

void Reader::skip(std::size_t n)
{
    if (need(n))
        pos_ += n;
}

namespace {

// 1/√2, the most that any component of a unit quaternion other than the largest can reach.
constexpr float quatRange = 0.70710678f;
constexpr int quatBits = 15;
constexpr float quatSteps = static_cast<float>((1 << quatBits) - 1);

} // namespace

// Sends the index of the largest component in 2 bits and the other three in 15 bits each: 47 bits
// in 6 bytes.
void packQuaternion(Writer& out, const Quaternion& q)
{
    float c[4] = {q.x, q.y, q.z, q.w};
    const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    // The negated test also catches NaN. Such input, like a zero or infinite length, is sent as
    // the identity rotation.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = 1.0f;
    } else {
        for (float& v : c)
            v /= length;
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest]))
            largest = i;
    // q and -q are the same rotation, so flipping signs to make the largest component positive
    // lets the reader take the positive root.
    const float sign = c[largest] < 0.0f ? -1.0f : 1.0f;
    std::uint64_t bits = static_cast<std::uint64_t>(largest);
    int shift = 2;
    for (int i = 0; i < 4; ++i) {
        if (i == largest)
            continue;
        const float v = std::clamp(c[i] * sign, -quatRange, quatRange);
        // Maps the range onto 0 to 32767. Zero lands on 16383.5 and rounds to 16384, so it comes
        // back as about 0.00002 rather than exactly zero.
        const auto n = static_cast<std::uint64_t>(std::lround((v + quatRange) / (2.0f * quatRange) * quatSteps));
        bits |= n << shift;
        shift += quatBits;
    }
    for (int i = 0; i < 6; ++i)
        out.u8(static_cast<std::uint8_t>(bits >> (8 * i)));
}

Quaternion unpackQuaternion(Reader& in)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<std::uint64_t>(in.u8()) << (8 * i);
    const int largest = static_cast<int>(bits & 3);
    float c[4] = {};
    float sum = 0.0f;
    int shift = 2;
    for (int i = 0; i < 4; ++i) {
        if (i == largest)
            continue;
        const auto n = static_cast<float>((bits >> shift) & ((1u << quatBits) - 1));
        c[i] = n / quatSteps * 2.0f * quatRange - quatRange;
        sum += c[i] * c[i];
        shift += quatBits;
    }
    // Rebuilds the dropped component from the unit length. The max keeps a sum slightly above 1
    // from giving the root of a negative number.
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    return {c[0], c[1], c[2], c[3]};
}

std::uint16_t toHalf(float v)
{
    std::uint32_t f = 0;
    std::memcpy(&f, &v, sizeof f);
    const std::uint32_t sign = (f >> 16) & 0x8000;
    // Infinity and NaN become the largest finite half, 65504, with their sign kept.
    if (!std::isfinite(v))
        return static_cast<std::uint16_t>(sign | 0x7bff);
    // Moves the exponent from bias 127 to bias 15: 1.0 goes from 127 to 15 and packs as 0x3c00.
    const int exponent = static_cast<int>((f >> 23) & 0xff) - 127 + 15;
    std::uint32_t mantissa = f & 0x7fffff;
    // Magnitudes below 2^-14 become signed zero; no subnormal halves are written.
    if (exponent <= 0)
        return static_cast<std::uint16_t>(sign);
    if (exponent >= 31)
        return static_cast<std::uint16_t>(sign | 0x7bff);
    // Round to nearest.
    mantissa += 0x1000;
    // Rounding carried out of the mantissa, so the exponent goes up by one: 1.9999 becomes 2.0, or
    // 0x4000. At the top of the range the result stays at 65504.
    if (mantissa & 0x800000) {
        mantissa = 0;
        if (exponent + 1 >= 31)
            return static_cast<std::uint16_t>(sign | 0x7bff);
        return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(exponent + 1) << 10);
    }
    return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(exponent) << 10 | mantissa >> 13);
}

float fromHalf(std::uint16_t h)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1f;
    const std::uint32_t mantissa = h & 0x3ff;
    std::uint32_t f = sign;
    // Exponent zero reads as signed zero whatever the mantissa, matching toHalf.
    if (exponent != 0)
        f |= (exponent - 15 + 127) << 23 | mantissa << 13;
    float v = 0.0f;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

} // namespace engine::wire
