/*
 * Keeps a room's chat panel and its player list running. Typed text goes from the screen keyboard,
 * polled in onUpdate, through SendChatMessage to the vehicle's net view; received lines come in
 * through ReceiveChatMessage, which drops muted senders, builds the shown line and hands it to
 * append, where the text is rebuilt and the scroll area sized. Player rows are rebuilt from the
 * client's list whenever someone enters, leaves or a tab is chosen, while mutes live in the box
 * and so outlast the rows. The scroll view reports drags and taps, and onUpdate turns the
 * resulting flags into movement.
 */
#include "multiplayer/ChatBox.h"

#include "core/Utility1.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
#include <cmath>

using namespace engine;

ENGINE_CALLABLE(ChatBox, "ToggleChat", &ChatBox::ToggleChat);
ENGINE_CALLABLE(ChatBox, "ChangeTab", &ChatBox::ChangeTab);
ENGINE_CALLABLE(ChatBox, "TouchUp", &ChatBox::TouchUp);
ENGINE_CALLABLE(ChatBox, "DragBegan", &ChatBox::DragBegan);
ENGINE_CALLABLE(ChatBox, "DragEnded", &ChatBox::DragEnded);
ENGINE_CALLABLE(ChatBox, "OpenKeyboard", &ChatBox::OpenKeyboard);
ENGINE_CALLABLE(PlayerTab, "MutePlayer", &PlayerTab::MutePlayer);
ENGINE_CALLABLE(PlayerTab, "UnMutePlayer", &PlayerTab::UnMutePlayer);

namespace {

// This travels as an ordinary chat line and is recognised by comparing the whole raw line, so
// sender and receiver must hold the same bytes. The hex escape ends before the j, which is no hex
// digit: the string is byte 1 followed by the letters join.
constexpr const char* joinMark = "\x01join";

// This game's ChatBox.
RuntimeRef<ChatBox> instance;

std::string shownName(int actor)
{
    const RealtimeClient* client = RealtimeClient::existing();
    const RealtimePlayer* player = client ? client->Player(actor) : nullptr;
    if (!player)
        return "-------";
    auto it = player->customProperties.find("DisplayName");
    // A property of another type counts as missing here, so the nickname is used instead.
    const std::string* name = it == player->customProperties.end() ? nullptr : std::get_if<std::string>(&it->second);
    return name && !name->empty() ? *name : player->nickName;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // For two spaces, "hi" and a newline, first is 2 and the last kept index is 3, so two
    // characters are copied. The early return above keeps npos out of this sum.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

ChatBox* ChatBox::Instance()
{
    return instance.get();
}

std::string ChatBox::Inert(const std::string& text)
{
    std::string out;
    // The limit is measured on the output, so control bytes that are dropped do not use it up.
    for (std::size_t i = 0; i < text.size() && out.size() < MaxLineLength; ++i) {
        const char c = text[i];
        // This test must come before the next one, which drops the remaining bytes below 0x20. The
        // unsigned cast there keeps the bytes of accented or non-Latin letters, which are negative
        // where char is signed.
        if (c == '\n' || c == '\r' || c == '\t')
            out.push_back(' ');
        else if (static_cast<unsigned char>(c) < 0x20)
            continue;
        else if (c == '<') {
            // A tag is read only when '<' is followed at once by its name: a space after it keeps the text as typed.
            out += "< ";
        } else
            out.push_back(c);
    }
    return out;
}

void ChatBox::onCreate()
{
    instance = this;
    const RealtimeClient* client = RealtimeClient::existing();
    myName = client ? client->NickName() : std::string();
    if (GameObject* row = playerTabTemplate.get())
        row->setActive(false);
    // Outside a room the panel switches itself off and returns before registering, so listening_
    // stays false and onDestroy has no listener to remove.
    if (!client || !client->InRoom()) {
        gameObject()->setActive(false);
        return;
    }
    RealtimeClient::current().addListener(this);
    listening_ = true;
    ChangeTab(true);
}

void ChatBox::onDestroy()
{
    if (listening_)
        if (RealtimeClient* client = RealtimeClient::existing())
            client->removeListener(this);
    // A box created later may already have taken the slot, and it must not be cleared by the older
    // one's end.
    if (instance.get() == this)
        instance = nullptr;
}

Ref<VehicleNetView> ChatBox::vehicleNetView() const
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerTView : Ref<VehicleNetView>();
}

void ChatBox::onUpdate()
{
    // The keyboard is polled each update. The text is copied out before the keyboard is let go,
    // and letting it go is what stops the same line from being sent again on the next update.
    if (keyboard && keyboard->done()) {
        const std::string typed = keyboard->text();
        keyboard = nullptr;
        SendChatMessage(typed);
    } else if (keyboard && keyboard->canceled()) {
        keyboard = nullptr;
    }
    // The join notice waits for the player's net view, because without one there is nothing to
    // send it through.
    if (!joiningMessageSent && vehicleNetView())
        SendJoiningMessage();
    if (ScrollView* scroll = scrollRect.get(); scroll && !CustomScrollPos)
        scroll->setVerticalNormalizedPosition(0.0f);
    // Each update covers a share of the remaining way, ten times the frame time. At 0.02 s that is
    // a fifth, so opening from 0 gives 0.2, then 0.36. The clamp makes a frame of 0.1 s or longer
    // land on the target instead of passing it.
    expandRatio += ((ChatExpanded ? 1.0f : 0.0f) - expandRatio) * math::clamp(Time::frameTime() * 10.0f, 0.0f, 1.0f);
    if (RectTransform* holder = ChatBoxHolder.get())
        holder->setLocalPosition({math::clamp01(expandRatio) * SlideLength + TuckedX, 0.0f, 0.0f});
    // The drawer stays on while it slides in and goes off at a ratio of 0.01, since the easing
    // only creeps towards zero. SetActive is called just when the state has to change.
    if (GameObject* drawer = drawerContent.get();
        drawer && drawer->activeSelf() != (ChatExpanded || expandRatio > 0.01f))
        drawer->setActive(!drawer->activeSelf());
    for (const Ref<CanvasGroup>& tab : {chatButton, playerListButton})
        if (CanvasGroup* group = tab.get())
            group->alpha = expandRatio;
    // The handle's arrow points the way the drawer will go.
    if (Image* arrow = ChatTabArrow.get())
        arrow->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, ChatExpanded ? 90.0f : -90.0f));
    // The blink is counted in updates, 0.1 for each, and ends at 4, after about forty. Alpha
    // starts near 1, falls to 0 at 1, is back to 1 at 2, and repeats; the last step sets it to 1
    // so the arrow is left fully visible.
    if (blinking) {
        blinkTime += 0.1f;
        if (Image* arrow = ChatTabArrow.get())
            arrow->color.a = blinkTime < 4.0f ? std::fabs(std::min(std::fmod(blinkTime, 2.0f), 2.0f) - 1.0f) : 1.0f;
        blinking = blinkTime < 4.0f;
    }
}

// Nothing is added to the chat here; shown lines come from ReceiveChatMessage. Blank text is
// ignored, and a line typed while there is no net view is dropped.
void ChatBox::SendChatMessage(const std::string& msg)
{
    const std::string text = trimmed(msg);
    if (text.empty())
        return;
    if (VehicleNetView* view = vehicleNetView().get())
        view->SendChatMessage(text.substr(0, MaxLineLength));
}

void ChatBox::SendJoiningMessage()
{
    if (VehicleNetView* view = vehicleNetView().get())
        view->SendChatMessage(joinMark);
    joiningMessageSent = true;
}

void ChatBox::ReceiveChatMessage(const std::string& raw, int fromPlayer)
{
    // Muting comes first, so it hides a player's join notice as well as the chat lines.
    if (std::find(mutedPlayers.begin(), mutedPlayers.end(), fromPlayer) != mutedPlayers.end())
        return;
    // The name is chosen by the other player, so it needs the same treatment as the text before it
    // goes between this method's own tags.
    const std::string name = Inert(shownName(fromPlayer));
    if (raw == joinMark) {
        append("\n<i>" + name + " has joined </i>");
        return;
    }
    const std::string text = trimmed(raw);
    if (text.empty())
        return;
    // The actor number picks the colour, so a player keeps it for every line: actor 9 gets index
    // 2. Negative numbers are raised to 0 before the unsigned cast.
    const char* color = colors[static_cast<std::size_t>(std::max(fromPlayer, 0)) % 7];
    // The word filter runs on the text as sent, before Inert puts spaces into it.
    append("\n<color=" + std::string(color) + ">[" + name + "] </color>" + Inert(Utility1::CleanBadWords(text)));
    StartBlinking();
}

void ChatBox::append(const std::string& line)
{
    lines.push_back(line);
    // Lines are added one at a time, so removing one is enough to hold the limit.
    if (lines.size() > MaxLines)
        lines.erase(lines.begin());
    // A new line ends the reader's own scroll position, and the next update returns to following
    // the chat.
    CustomScrollPos = false;
    if (Text* t = ChatText.get()) {
        t->richText = true;
        t->text.clear();
        for (const std::string& l : lines)
            t->text += l;
    }
    fitText();
}

// The scroll range follows the text as it wraps: its height is reckoned from the glyphs' mean width (about 0.6 of
// the font's size), which overshoots rather than cuts lines off (the text sits at the bottom of its room).
void ChatBox::fitText()
{
    const Text* t = ChatText.get();
    const ScrollView* scroll = scrollRect.get();
    RectTransform* content = scroll ? scroll->content.get() : nullptr;
    const RectTransform* shown = t ? t->gameObject()->getComponent<RectTransform>() : nullptr;
    const RectTransform* view = scroll ? scroll->gameObject()->getComponent<RectTransform>() : nullptr;
    if (!content || !shown || !view)
        return;
    const float size = static_cast<float>(t->fontSize);
    // With a width of 500 and a font size of 20, a glyph counts as 12 wide and a row holds 41. The
    // minimum of 1 keeps a very narrow text from causing a division by zero below.
    const float perRow = std::max(1.0f, std::floor(shown->rect().width / (size * 0.6f)));
    // Counting starts at one because each line begins with a line break, which leaves an empty row
    // at the top.
    float rows = 1.0f;
    for (const std::string& line : lines)
        rows += std::max(1.0f, std::ceil(static_cast<float>(RichText::strip(line).size()) / perRow));
    const float height = rows * size * t->lineSpacing * 1.2f;
    // The content is at least as tall as the view, even with few lines.
    content->setSizeDelta({content->sizeDelta().x, std::max(height, view->rect().height)});
}

void ChatBox::StartBlinking()
{
    // Lines arriving during a blink let it run on rather than restarting it.
    if (blinking)
        return;
    blinking = true;
    blinkTime = 0.0f;
}

void ChatBox::ToggleChat()
{
    ChatExpanded = !ChatExpanded;
}

void ChatBox::ChangeTab(bool chat)
{
    const auto paint = [](const Ref<CanvasGroup>& button, const Color& color) {
        if (CanvasGroup* group = button.get())
            if (Image* image = group->gameObject()->getComponent<Image>())
                image->color = color;
    };
    paint(chatButton, chat ? selectedButtonColor : deselectedButtonColor);
    paint(playerListButton, chat ? deselectedButtonColor : selectedButtonColor);
    if (GameObject* page = chatTab.get())
        page->setActive(chat);
    if (GameObject* page = playerListTab.get())
        page->setActive(!chat);
    // The rows are rebuilt for either tab, which is also how onCreate gets its first list.
    UpdatePlayersList();
}

void ChatBox::TouchUp()
{
    if (!DraggedScroll)
        OpenKeyboard();
}

void ChatBox::DragBegan()
{
    DraggedScroll = true;
    // This flag outlasts the drag: DragEnded leaves it set, so the text stays where the reader put
    // it until append clears it.
    CustomScrollPos = true;
}

void ChatBox::DragEnded()
{
    DraggedScroll = false;
}

void ChatBox::OpenKeyboard()
{
    // The result is not awaited here; onUpdate picks it up. Opening again replaces the keyboard
    // held before.
    keyboard = ScreenKeyboard::open("");
}

void ChatBox::MutePlayer(int actorNumber)
{
    if (std::find(mutedPlayers.begin(), mutedPlayers.end(), actorNumber) == mutedPlayers.end())
        mutedPlayers.push_back(actorNumber);
}

void ChatBox::UnMutePlayer(int actorNumber)
{
    std::erase(mutedPlayers, actorNumber);
}

void ChatBox::UpdatePlayersList()
{
    for (const Ref<PlayerTab>& tab : playerTabs)
        if (tab)
            GameObject::destroy(tab->gameObject());
    // The old rows go before the checks below, so a lost client leaves an empty list and not stale
    // names.
    playerTabs.clear();
    GameObject* row = playerTabTemplate.get();
    const RealtimeClient* client = RealtimeClient::existing();
    if (!row || !client)
        return;
    for (const RealtimePlayer* player : client->PlayerList()) {
        GameObject* made = GameObject::instantiate(*row, row->transform()->parent());
        PlayerTab* tab = made->getComponent<PlayerTab>();
        // The template may lack the component, in which case the copy gets its own.
        if (!tab)
            tab = made->addComponent<PlayerTab>();
        tab->cBox = this;
        tab->Fill(*player,
                  std::find(mutedPlayers.begin(), mutedPlayers.end(), player->actorNumber) != mutedPlayers.end());
        // The row is shown after Fill, once its name and buttons are right.
        made->setActive(true);
        playerTabs.push_back(tab);
    }
}

void ChatBox::OnPlayerEnteredRoom(const RealtimePlayer&)
{
    UpdatePlayersList();
}

void ChatBox::OnPlayerLeftRoom(const RealtimePlayer& player)
{
    // A player who comes back is a new player, and not muted.
    UnMutePlayer(player.actorNumber);
    UpdatePlayersList();
}

void PlayerTab::Fill(const RealtimePlayer& player, bool muted)
{
    if (Text* t = playerNameText.get()) {
        // Markup in a nickname is shown as plain characters.
        t->richText = false;
        t->text = player.nickName;
    }
    // The local player's row gets neither button; other rows show exactly one of the two.
    if (GameObject* b = muteButton.get())
        b->setActive(!muted && !player.isLocal);
    if (GameObject* b = unMuteButton.get())
        b->setActive(muted && !player.isLocal);
    if (Image* row = background.get())
        row->color = player.isLocal ? localPlayerColor : otherPlayerColor;
    playerRef = player.actorNumber;
    filled = true;
}

void PlayerTab::MutePlayer()
{
    if (ChatBox* box = cBox.get())
        box->MutePlayer(playerRef);
    // The buttons are swapped directly, as muting does not rebuild the list.
    if (GameObject* b = muteButton.get())
        b->setActive(false);
    if (GameObject* b = unMuteButton.get())
        b->setActive(true);
}

void PlayerTab::UnMutePlayer()
{
    if (ChatBox* box = cBox.get())
        box->UnMutePlayer(playerRef);
    if (GameObject* b = muteButton.get())
        b->setActive(true);
    if (GameObject* b = unMuteButton.get())
        b->setActive(false);
}

void ChatScrollView::onBeginDrag(const PointerEventData& e)
{
    ScrollView::onBeginDrag(e);
    if (ChatBox* box = chat.get())
        box->DragBegan();
}

void ChatScrollView::onEndDrag(const PointerEventData& e)
{
    ScrollView::onEndDrag(e);
    if (ChatBox* box = chat.get())
        box->DragEnded();
}

void ChatScrollView::onPointerUp(const PointerEventData& e)
{
    // The lift that ends a drag opens nothing.
    if (ChatBox* box = chat.get(); box && !e.dragging)
        box->TouchUp();
}
