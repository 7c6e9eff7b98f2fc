#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The realtime service's wire format, shared by the room server and the client: little-endian numbers, unsigned
// varints for counts and ids, strings as a length and bytes. Every read is bounds-checked; a reader that ran past
// its end stays failed and gives zeros, so a short or hostile message is recognised after the fact by ok().
namespace engine::wire {

constexpr std::uint8_t protocolVersion = 2;

// ENet channels: calls and room traffic are reliable and ordered; streams are unreliable and sequenced, so a late
// pose never overtakes a newer one.
constexpr std::uint8_t reliableChannel = 0;
constexpr std::uint8_t streamChannel = 1;
constexpr std::uint8_t channelCount = 2;

// Client to server.
enum class Up : std::uint8_t
{
    Hello = 1,
    JoinLobby,
    CreateRoom,
    JoinRoom,
    JoinOrCreate,
    LeaveRoom,
    SetRoomProps,
    SetRoomFlags,
    SetPlayerProps,
    SetNickname,
    Instantiate,
    Destroy,
    Rpc,
    Stream,
    // A private room's code: the server answers with the room it opens, if any.
    FindRoom,
};

// Server to client.
enum class Down : std::uint8_t
{
    Welcome = 101,
    Refused,
    RoomList,
    Joined,
    JoinFailed,
    PlayerJoined,
    PlayerLeft,
    MasterChanged,
    RoomProps,
    PlayerProps,
    Instantiate,
    Destroy,
    Rpc,
    Streams,
    Kicked,
    Nickname,
    RoomFlags,
    Left,
    // The rooms that changed since the last room list or changes: each listed afresh, or gone from the list.
    LobbyChanges,
    RoomFound,
};

// A room list comes in pages: the first starts the list afresh, the last completes it.
constexpr std::uint8_t firstPage = 1;
constexpr std::uint8_t lastPage = 2;

// Who a remote call goes to.
enum class RpcTarget : std::uint8_t
{
    All = 0,
    Others,
    AllBuffered,
    OthersBuffered,
    // The one player named by the call's actor number (the owner of a view, for the game).
    Player,
};

enum class JoinError : std::uint8_t
{
    NoSuchRoom = 1,
    RoomFull,
    RoomClosed,
    RoomExists,
    WrongPassword,
    NotInLobby,
    BadName,
    TooManyAttempts,
};

// A typed value of a remote call or a property.
using Value = std::variant<bool, std::int64_t, float, std::string, Vector3>;
using Props = std::map<std::string, Value>;

enum class ValueType : std::uint8_t
{
    Bool = 1,
    Int,
    Float,
    String,
    Vector3,
    // Stream-only forms.
    Quaternion,
    HalfVector3,
    Mask,
};

class Writer
{
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void varint(std::uint64_t v);
    void svarint(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void f32(float v);
    void u16(std::uint16_t v);
    void str(std::string_view s);
    void raw(const void* data, std::size_t size);
    void vec3(const Vector3& v);
    void quat(const Quaternion& q);
    void value(const Value& v);
    void props(const Props& p);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit Reader(const std::vector<std::uint8_t>& bytes) : Reader(bytes.data(), bytes.size()) {}

    std::uint8_t u8();
    std::uint64_t varint();
    std::int64_t svarint();
    float f32();
    std::uint16_t u16();
    std::string str(std::size_t maxLength = 1u << 20);
    Vector3 vec3();
    Quaternion quat();
    std::optional<Value> value();
    std::optional<Props> props();
    // A count of items that each take at least one byte: more than the bytes left fails the reader.
    std::size_t count();

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == size_; }
    std::size_t remaining() const { return size_ - pos_; }
    const std::uint8_t* cursor() const { return data_ + pos_; }
    void skip(std::size_t n);
    void fail() { ok_ = false; }

private:
    bool need(std::size_t n);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A unit quaternion in six bytes: the index of its largest component and the other three at 15 bits each, the
// largest made positive (q and -q are the same turn).
void packQuaternion(Writer& out, const Quaternion& q);
Quaternion unpackQuaternion(Reader& in);
// IEEE half floats for velocities: 11 bits of precision, plenty for a replica's motion blur.
std::uint16_t toHalf(float v);
float fromHalf(std::uint16_t h);

} // namespace engine::wire
