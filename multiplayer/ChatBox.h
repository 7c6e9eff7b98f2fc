#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/RealtimeClient.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

class VehicleNetView;
namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScreenKeyboard;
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
    // The row's background: the local player's row stands out.
    engine::Ref<engine::Image> background;
    engine::Color otherPlayerColor{0.14f, 0.16f, 0.21f, 0.9f};
    engine::Color localPlayerColor{0.36f, 0.26f, 0.08f, 0.9f};

    void Fill(const engine::RealtimePlayer& player, bool muted);
    void MutePlayer();
    void UnMutePlayer();
};

// The chat's text under a finger: a drag scrolls it (and stops the chat following new lines until one arrives), a tap
// opens the keyboard to type a line.
class ChatScrollView : public engine::ScrollView
{
public:
    engine::Ref<ChatBox> chat;

    unsigned pointerEvents() const override
    {
        return ScrollView::pointerEvents() | engine::PointerDownKind | engine::PointerUpKind;
    }
    void onBeginDrag(const engine::PointerEventData& e) override;
    void onEndDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;
};

// The room's chat on the HUD, with the player list beside it: a panel that slides in from the left screen edge with
// its two tabs, the chat's scrolling text and the rows of the room's players with their mute buttons, and the handle
// that slides it, whose arrow blinks when a player's line arrives. A tap on the text opens the keyboard (the touch
// one, or the hardware keys type into it); what is typed goes out when it is done.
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

    // The panel's slide: its x runs from TuckedX (in, behind the screen's left edge) to TuckedX + SlideLength (out).
    static constexpr float TuckedX = -568.0f;
    static constexpr float SlideLength = 168.0f;

    engine::Ref<engine::Text> ChatText;
    engine::Ref<engine::ScrollView> scrollRect;
    engine::Ref<engine::RectTransform> ChatBoxHolder;
    // The drawer's tabs and pages: off while it is tucked in behind the screen's edge, where nothing can be touched.
    engine::Ref<engine::GameObject> drawerContent;
    engine::Ref<engine::Image> ChatTabArrow;
    engine::Ref<engine::GameObject> playerTabTemplate;
    engine::Ref<engine::GameObject> chatTab;
    engine::Ref<engine::GameObject> playerListTab;
    engine::Ref<engine::CanvasGroup> chatButton;
    engine::Ref<engine::CanvasGroup> playerListButton;
    engine::Color selectedButtonColor{1.0f, 0.62f, 0.1f, 1.0f};
    engine::Color deselectedButtonColor{0.14f, 0.16f, 0.21f, 0.9f};
    std::string myName;
    bool DraggedScroll = false;
    bool CustomScrollPos = false;
    bool ChatExpanded = false;
    float expandRatio = 0.0f;
    std::shared_ptr<engine::ScreenKeyboard> keyboard;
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

    // Bound to the panel's controls.
    void ToggleChat();
    void ChangeTab(bool chat);
    void TouchUp();
    void DragBegan();
    void DragEnded();
    void OpenKeyboard();

    // What a peer wrote, safe to show: no markup, no line breaks, at most MaxLineLength bytes.
    static std::string Inert(const std::string& text);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    void OnPlayerEnteredRoom(const engine::RealtimePlayer& player) override;
    void OnPlayerLeftRoom(const engine::RealtimePlayer& player) override;

private:
    void append(const std::string& line);
    void fitText();
    bool listening_ = false;
};
