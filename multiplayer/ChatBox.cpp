#include "multiplayer/ChatBox.h"

#include "core/Utility1.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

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
    const std::string* name = it == player->customProperties.end() ? nullptr : std::get_if<std::string>(&it->second);
    return name && !name->empty() ? *name : player->nickName;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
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
    for (std::size_t i = 0; i < text.size() && out.size() < MaxLineLength; ++i) {
        const char c = text[i];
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
    if (!client || !client->InRoom()) {
        gameObject()->setActive(false);
        return;
    }
    if (GameObject* row = playerTabTemplate.get())
        row->setActive(false);
    RealtimeClient::current().addListener(this);
    listening_ = true;
}

void ChatBox::onDestroy()
{
    if (listening_)
        if (RealtimeClient* client = RealtimeClient::existing())
            client->removeListener(this);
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
    if (!joiningMessageSent && vehicleNetView())
        SendJoiningMessage();
    if (blinking) {
        blinkTime += 0.1f;
        if (Image* arrow = ChatTabArrow.get())
            arrow->color.a = blinkTime < 4.0f ? std::fabs(std::min(std::fmod(blinkTime, 2.0f), 2.0f) - 1.0f) : 1.0f;
        blinking = blinkTime < 4.0f;
    }
}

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
    if (std::find(mutedPlayers.begin(), mutedPlayers.end(), fromPlayer) != mutedPlayers.end())
        return;
    const std::string name = Inert(shownName(fromPlayer));
    if (raw == joinMark) {
        append("\n<i>" + name + " has joined </i>");
        return;
    }
    const std::string text = trimmed(raw);
    if (text.empty())
        return;
    const char* color = colors[static_cast<std::size_t>(std::max(fromPlayer, 0)) % 7];
    append("\n<color=" + std::string(color) + ">[" + name + "] </color>" + Inert(Utility1::CleanBadWords(text)));
    StartBlinking();
}

void ChatBox::append(const std::string& line)
{
    lines.push_back(line);
    if (lines.size() > MaxLines)
        lines.erase(lines.begin());
    CustomScrollPos = false;
    if (Text* t = ChatText.get()) {
        t->richText = true;
        t->text.clear();
        for (const std::string& l : lines)
            t->text += l;
    }
}

void ChatBox::StartBlinking()
{
    if (blinking)
        return;
    blinking = true;
    blinkTime = 0.0f;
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
    playerTabs.clear();
    GameObject* row = playerTabTemplate.get();
    const RealtimeClient* client = RealtimeClient::existing();
    if (!row || !client)
        return;
    for (const RealtimePlayer* player : client->PlayerList()) {
        GameObject* made = GameObject::instantiate(*row, row->transform()->parent());
        PlayerTab* tab = made->getComponent<PlayerTab>();
        if (!tab)
            tab = made->addComponent<PlayerTab>();
        tab->cBox = this;
        tab->Fill(*player,
                  std::find(mutedPlayers.begin(), mutedPlayers.end(), player->actorNumber) != mutedPlayers.end());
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
        t->richText = false;
        t->text = player.nickName;
    }
    if (GameObject* b = muteButton.get())
        b->setActive(!muted && !player.isLocal);
    if (GameObject* b = unMuteButton.get())
        b->setActive(muted && !player.isLocal);
    playerRef = player.actorNumber;
    filled = true;
}

void PlayerTab::MutePlayer()
{
    if (ChatBox* box = cBox.get())
        box->MutePlayer(playerRef);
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
