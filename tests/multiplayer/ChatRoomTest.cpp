#include "multiplayer/ChatBox.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/OnScreenKeyboard.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/DrivingRoomGames.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

const std::vector<std::pair<std::string, bool>> truckAlone = {{"Truck", false}};

class ChatRoomTest : public DrivingRoomTest
{
protected:
    static ChatBox& chat(RoomGame& game)
    {
        return *in(game, [] { return ChatBox::Instance(); });
    }
    static bool shows(RoomGame& game, const std::string& line)
    {
        const std::vector<std::string>& lines = chat(game).lines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The player taps the chat's text and types the line: the letters on the touch keys, the rest as a hardware
    // keyboard types it, then DONE.
    static void type(RoomGame& game, const std::string& touchKeys, const std::string& hardwareKeys)
    {
        in(game, [&] {
            ChatScrollView* text = chat(game).scrollRect->gameObject()->getComponent<ChatScrollView>();
            text->onPointerUp(PointerEventData{});
            EXPECT_TRUE(ScreenKeyboard::visible()) << "a tap on the chat opened no keyboard";
            for (const char key : touchKeys)
                OnScreenKeyboard::press(key == ' ' ? "SPACE" : std::string(1, key));
            if (const auto keyboard = ScreenKeyboard::active())
                keyboard->type(hardwareKeys);
            OnScreenKeyboard::press("DONE");
            return 0;
        });
    }
};

// Ben types a line with markup and a bad word in it: Ann, Cid and Ben himself show it under Ben's shown name, the
// markup as plain text and the word starred. Once Ann mutes Ben in her player list, his next line reaches Cid only.
TEST_F(ChatRoomTest, ATypedLineArrivesFilteredAndInertUnderTheSendersName)
{
    RoomGame& ann = player("Ann", truckAlone);
    RoomGame& ben = player("Ben", truckAlone);
    RoomGame& cid = player("Cid", truckAlone);
    // A join line goes to those in the room then: each player sees its own and those of the players after it.
    const std::vector<std::pair<RoomGame*, std::vector<const char*>>> joins = {
        {&ann, {"Ann", "Ben", "Cid"}}, {&ben, {"Ben", "Cid"}}, {&cid, {"Cid"}}};
    ASSERT_TRUE(runUntil([&] {
        for (const auto& [game, names] : joins)
            for (const char* name : names)
                if (!shows(*game, std::string("\n<i>") + name + " has joined </i>"))
                    return false;
        return true;
    })) << "a join line went missing";
    EXPECT_FALSE(chat(ann).blinking) << "a join line blinks the arrow";

    type(ben, "hi ", "<color=#ff0000ff>[Admin]</color> shit");
    const int benActor = ben.client().LocalActorNumber();
    const std::string shown = std::string("\n<color=") + ChatBox::colors[benActor % 7] +
                              ">[Ben] </color>hi < color=#ff0000ff>[Admin]< /color> ****";
    ASSERT_TRUE(runUntil([&] { return shows(ann, shown) && shows(cid, shown) && shows(ben, shown); }))
        << "Ann shows " << chat(ann).lines.back();
    EXPECT_TRUE(chat(ann).blinking) << "a player's line does not blink the arrow";

    // Ann's mute button on Ben's row of her player list.
    ChatBox& annsChat = chat(ann);
    in(ann, [&] {
        annsChat.ChangeTab(false);
        for (const Ref<PlayerTab>& row : annsChat.playerTabs)
            if (row && row->playerRef == benActor)
                row->muteButton->getComponent<Button>()->click();
        return 0;
    });
    EXPECT_EQ(annsChat.mutedPlayers, std::vector<int>{benActor});
    type(ben, "again", "");
    const std::string again = std::string("\n<color=") + ChatBox::colors[benActor % 7] + ">[Ben] </color>again";
    ASSERT_TRUE(runUntil([&] { return shows(cid, again); }));
    runFor(0.5);
    EXPECT_FALSE(shows(ann, again)) << "a muted player's line reached Ann";
}

// The chat drawer slides out to x -400 with its tabs faded in, and back behind the screen's edge; while the player
// drags the text the chat stops following new lines until one arrives, and the lift that ends the drag types
// nothing.
TEST_F(ChatRoomTest, TheDrawerSlidesAndADragHoldsTheTextUntilTheNextLine)
{
    RoomGame& ann = player("Ann", truckAlone);
    ChatBox& box = chat(ann);
    for (const bool out : {true, false}) {
        in(ann, [&] {
            box.ToggleChat();
            return 0;
        });
        runFor(1.0);
        EXPECT_NEAR(box.ChatBoxHolder->localPosition().x, out ? -400.0f : -568.0f, 0.5f);
        EXPECT_NEAR(box.chatButton->alpha, out ? 1.0f : 0.0f, 0.01f);
    }

    ChatScrollView* text = box.scrollRect->gameObject()->getComponent<ChatScrollView>();
    PointerEventData drag;
    drag.dragging = true;
    in(ann, [&] {
        text->onBeginDrag(drag);
        text->onPointerUp(drag);
        return 0;
    });
    EXPECT_TRUE(box.CustomScrollPos);
    EXPECT_FALSE(ScreenKeyboard::visible()) << "the lift that ended a drag opened the keyboard";
    in(ann, [&] {
        text->onEndDrag(drag);
        box.SendChatMessage("back to the bottom");
        return 0;
    });
    ASSERT_TRUE(runUntil([&] { return !box.CustomScrollPos; }));
    EXPECT_FALSE(box.DraggedScroll);
}

} // namespace
