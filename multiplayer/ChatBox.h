#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/RealtimeClient.h"

#include <string>
#include <vector>

class VehicleNetView;
namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

class ChatBox;

// One row of the player list: the player's name and a mute or unmute button.
class PlayerTab : public engine::Component
{
public:
    engine::Ref<engine::Text> playerNameText;
    engine::Ref<engine::GameObject> muteButton;
    engine::Ref<engine::GameObject> unMuteButton;
    int playerRef = 0;
    bool filled = false;
    engine::Ref<ChatBox> cBox;

    void Fill(const engine::RealtimePlayer& player, bool muted);
    void MutePlayer();
    void UnMutePlayer();
};

// The room's chat on the HUD, with the player list beside it.
//
// Design: a line travels as the player typed it, and every receiver builds the shown line itself: the sender's
// shown name (its "DisplayName", else its nickname) from the server-stamped sender, the typed text through the word
// filter, and both with their markup made inert, so nobody can colour, fake another player's name or skip the
// filter. Lines are capped in length, and the chat keeps its last MaxLines.
class ChatBox : public engine::Component, public engine::RealtimeListener
{
public:
    static constexpr std::size_t MaxLineLength = 200;
    static constexpr std::size_t MaxLines = 100;
    static constexpr const char* colors[7] = {"#00ffffff", "#ff00ffff", "#a52a2aff", "#00ff00ff",
                                              "#add8e6ff", "#ffa500ff", "#ffff00ff"};

    engine::Ref<engine::Text> ChatText;
    engine::Ref<engine::Image> ChatTabArrow;
    engine::Ref<engine::GameObject> playerTabTemplate;
    std::string myName;
    bool CustomScrollPos = false;
    bool joiningMessageSent = false;
    std::vector<int> mutedPlayers;
    std::vector<engine::Ref<PlayerTab>> playerTabs;
    // The shown lines, oldest first.
    std::vector<std::string> lines;
    bool blinking = false;
    float blinkTime = 0.0f;

    static ChatBox* Instance();

    engine::Ref<VehicleNetView> vehicleNetView() const;
    void SendChatMessage(const std::string& msg);
    void SendJoiningMessage();
    // A raw line from another client (or this one), as the server stamped its sender.
    void ReceiveChatMessage(const std::string& raw, int fromPlayer);
    void MutePlayer(int actorNumber);
    void UnMutePlayer(int actorNumber);
    void UpdatePlayersList();
    void StartBlinking();

    // What a peer wrote, safe to show: no markup, no line breaks, at most MaxLineLength bytes.
    static std::string Inert(const std::string& text);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    void OnPlayerEnteredRoom(const engine::RealtimePlayer& player) override;
    void OnPlayerLeftRoom(const engine::RealtimePlayer& player) override;

private:
    void append(const std::string& line);
    bool listening_ = false;
};
