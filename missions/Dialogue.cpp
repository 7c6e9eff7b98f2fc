/*
 * Plays spoken lines one after another. A DialogueManager is the zone: it keeps the list, the
 * current index and the skip delay, and a contact or the action key opens it. DialogueUI is the
 * window: it types the line it is given and, once the line stands complete, asks the zone for the
 * next one, which the zone may refuse. Three things tie them together: the zone's dialogueTrigger,
 * the window's currentDialogueManager and the global GameConstant::isDialogeOn, without which the
 * window requests no advances.
 */
#include "missions/Dialogue.h"

#include "core/GameConstant.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace engine;

ENGINE_CALLABLE(DialogueTrigger, "EnableOrDisableMethod", &DialogueTrigger::EnableOrDisableMethod);
ENGINE_CALLABLE(DialogueManager, "StartDialogue", &DialogueManager::StartDialogue);
ENGINE_CALLABLE(DialogueManager, "StopDialogue", &DialogueManager::StopDialogue);
ENGINE_CALLABLE(DialogueUI, "ClearText", &DialogueUI::ClearText);
ENGINE_CALLABLE(DialogueUI, "ShowInteractionUI", &DialogueUI::ShowInteractionUI);

namespace {

// Static, because callers keep a reference to it after the function has returned.
const DialogueCharacter& blankSpeaker()
{
    static const DialogueCharacter blank;
    return blank;
}

// The object's own trigger decides first: if it is there but disabled, the result is null and the
// root is not tried.
DialogueTrigger* triggerOf(GameObject& object)
{
    // The vehicle's colliders sit below its root, where the trigger is.
    if (auto* trigger = object.getComponent<DialogueTrigger>())
        return trigger->enabled() ? trigger : nullptr;
    Transform* root = object.transform()->root();
    auto* trigger = root->gameObject()->getComponent<DialogueTrigger>();
    return trigger && trigger->enabled() ? trigger : nullptr;
}

// Whole characters of UTF-8 text, so that typing never shows half a letter.
std::vector<std::string> lettersOf(const std::string& text)
{
    std::vector<std::string> letters;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0x61 ('a') is 1, and 0xC3 shifted right by 5 is 6, so a
        // letter such as 'é' is 2. A stray continuation byte counts as 1, which keeps the loop
        // moving through malformed text.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end of the text is taken as far as it goes.
        length = std::min(length, text.size() - i);
        letters.push_back(text.substr(i, length));
        i += length;
    }
    return letters;
}

} // namespace

void DialogueTrigger::EnableOrDisableMethod()
{
    // Despite the name this only disables; triggerOf then answers null for the object, and nothing
    // here enables it again.
    setEnabled(false);
}

// --- the zone -------------------------------------------------------------------------------------------------------

void DialogueManager::StartDialogue()
{
    if (DialogueTrigger* trigger = dialogueTrigger.get())
        trigger->startDialogueEvent.invoke();
    currentSentence = 0;
    // A zone without lines has nothing to show: it ends at once rather than reading past its list.
    if (sentences.empty()) {
        StopDialogue();
        return;
    }
    ShowCurrentSentence();
    PlaySound(sentences.front().sentenceSound);
    coolDownTimer = sentences.front().skipDelayTime;
}

bool DialogueManager::NextSentence(bool& lastSentence)
{
    // The return value equals lastSentence, so false covers both a refusal and a normal step to
    // the next line.
    lastSentence = false;
    if (coolDownTimer > 0.0f)
        return false;
    ++currentSentence;
    if (DialogueTrigger* trigger = dialogueTrigger.get())
        trigger->nextSentenceDialogueEvent.invoke();
    nextSentenceDialogueEvent.invoke();
    // With two lines, the first accepted call moves the index from 0 to 1 and shows the second;
    // the next one moves it to 2, the size of the list, and stops. The next-sentence events are
    // raised on that closing step too.
    if (currentSentence >= static_cast<int>(sentences.size())) {
        StopDialogue();
        lastSentence = true;
        return true;
    }
    const NPC_Centence& line = sentences[static_cast<size_t>(currentSentence)];
    PlaySound(line.sentenceSound);
    ShowCurrentSentence();
    coolDownTimer = line.skipDelayTime;
    return false;
}

void DialogueManager::StopDialogue()
{
    // The trigger is told before its reference is cleared below. Clearing it also frees the zone
    // for a new offer, since offerByKey refuses while a trigger is held. The index is left where
    // it stood; StartDialogue resets it.
    if (DialogueTrigger* trigger = dialogueTrigger.get())
        trigger->endDialogueEvent.invoke();
    endDialogueEvent.invoke();
    if (DialogueUI* window = DialogueUI::instance.get())
        window->ClearText();
    if (AudioSource* source = audioSource.get())
        source->stop();
    dialogueIsOn = false;
    dialogueTrigger = nullptr;
    GameConstant::isDialogeOn = false;
}

void DialogueManager::ShowCurrentSentence()
{
    // An index outside the list shows nothing and raises no event. With a valid one the line's
    // event is raised even if there is no window.
    if (currentSentence < 0 || currentSentence >= static_cast<int>(sentences.size()))
        return;
    const NPC_Centence& line = sentences[static_cast<size_t>(currentSentence)];
    const DialogueCharacter& speaker = line.dialogueCharacter ? *line.dialogueCharacter : blankSpeaker();
    if (DialogueUI* window = DialogueUI::instance.get())
        window->ShowSentence(speaker, line.sentence);
    line.sentenceEvent.invoke();
}

void DialogueManager::PlaySound(const std::shared_ptr<AudioClip>& clip)
{
    // A line without a sound returns before the stop, so the previous line's clip plays on.
    // Otherwise the old clip is stopped first and two lines never speak over each other.
    AudioSource* source = audioSource.get();
    if (!clip || !source)
        return;
    source->stop();
    source->playOneShot(clip);
}

void DialogueManager::onUpdate()
{
    // Counted down ahead of the early returns, because zones opened by contact need the delay as
    // well.
    if (coolDownTimer > 0.0f)
        coolDownTimer -= Time::frameTime();
    if (triggerState != TriggerState::Input || !dialogueTrigger || dialogueIsOn)
        return;
    DialogueUI* window = DialogueUI::instance.get();
    if (!window || !Input::getKeyDown(window->actionInput))
        return;
    DialogueTrigger& trigger = *dialogueTrigger;
    trigger.startDialogueEvent.invoke();
    startDialogueEvent.invoke();
    window->currentDialogueManager = this;
    StartDialogue();
    window->ShowInteractionUI(false);
    dialogueIsOn = true;
}

void DialogueManager::open(DialogueTrigger& trigger, bool setsSharedFlag)
{
    dialogueTrigger = &trigger;
    trigger.startDialogueEvent.invoke();
    startDialogueEvent.invoke();
    if (DialogueUI* window = DialogueUI::instance.get())
        window->currentDialogueManager = this;
    // The flags are set before StartDialogue: a zone without lines stops inside that call, and its
    // reset must be the last word.
    dialogueIsOn = true;
    if (setsSharedFlag)
        GameConstant::isDialogeOn = true;
    StartDialogue();
}

void DialogueManager::offerByKey(DialogueTrigger* trigger)
{
    // Contact is reported again and again while the object stays inside; the held trigger makes
    // the offer happen once.
    if (!trigger || dialogueTrigger)
        return;
    if (DialogueUI* window = DialogueUI::instance.get())
        window->ShowInteractionUI(true);
    dialogueTrigger = trigger;
}

void DialogueManager::onTriggerEnter(Collider& other)
{
    if (triggerState != TriggerState::Collision || dialogueIsOn)
        return;
    DialogueTrigger* trigger = triggerOf(*other.gameObject());
    if (!trigger)
        return;
    // Only the 3D contact passes true and so sets the shared flag.
    open(*trigger, true);
    // Once per scene load: the zone's box no longer fires.
    if (auto* box = gameObject()->getComponent<BoxCollider>())
        box->setEnabled(false);
}

void DialogueManager::onTriggerStay(Collider& other)
{
    if (triggerState == TriggerState::Input)
        offerByKey(triggerOf(*other.gameObject()));
}

void DialogueManager::onTriggerEnter2D(Collider2D& other)
{
    if (triggerState != TriggerState::Collision || dialogueIsOn)
        return;
    if (DialogueTrigger* trigger = triggerOf(*other.gameObject()))
        open(*trigger, false);
}

void DialogueManager::onTriggerStay2D(Collider2D& other)
{
    offerByKey(triggerOf(*other.gameObject()));
}

void DialogueManager::onTriggerExit2D(Collider2D&)
{
    // Leaving cuts a running dialogue short, with the same end events as a normal finish.
    if (DialogueUI* window = DialogueUI::instance.get())
        window->ShowInteractionUI(false);
    if (dialogueIsOn)
        StopDialogue();
}

// --- the window -----------------------------------------------------------------------------------------------------

void DialogueUI::onCreate()
{
    // The first window keeps the slot. A copy destroys itself, and its onDestroy leaves instance
    // alone because it compares first.
    if (instance && instance.get() != this) {
        GameObject::destroy(gameObject());
        return;
    }
    instance = this;
}

void DialogueUI::onDestroy()
{
    if (instance.get() == this)
        instance = nullptr;
}

void DialogueUI::onStart()
{
    if (GameObject* window = dialogueWindow.get())
        window->setActive(false);
    if (GameObject* hint = interactionUI.get())
        hint->setActive(false);
}

void DialogueUI::ShowSentence(const DialogueCharacter& speaker, const std::string& message)
{
    letters_.clear();
    typed_ = 0;
    advances_.clear();
    if (GameObject* window = dialogueWindow.get())
        window->setActive(true);
    if (Image* picture = portrait.get()) {
        picture->sprite = speaker.characterPhoto;
        picture->gameObject()->setActive(speaker.characterPhoto != nullptr);
    }
    if (Text* name = nameText.get())
        name->text = speaker.characterName;
    // Kept even without a text field. onUpdate compares it with the text on screen to tell when
    // the line is complete, which without animation is at once.
    currentMessage = message;
    Text* text = messageText.get();
    if (!text)
        return;
    if (!animateText) {
        text->text = message;
        return;
    }
    text->text.clear();
    letters_ = lettersOf(message);
    typeNextLetter();
}

void DialogueUI::typeNextLetter()
{
    Text* text = messageText.get();
    if (!text || typed_ >= letters_.size())
        return;
    // The next letter is timed from now, not from when this one was due, so slow frames stretch
    // the typing. At the default speed of 0.5 the interval is 0.05 s: 20 letters need at least 19
    // × 0.05 = 0.95 s.
    text->text += letters_[typed_++];
    nextLetterAt_ = Time::gameTime() + letterInterval();
}

void DialogueUI::ClearText()
{
    // Only hides the window; the text stays in place until the next ShowSentence.
    if (GameObject* window = dialogueWindow.get())
        window->setActive(false);
}

void DialogueUI::StartDialogue(DialogueManager* zone)
{
    currentDialogueManager = zone;
    if (zone)
        zone->StartDialogue();
}

void DialogueUI::ShowInteractionUI(bool show)
{
    if (GameObject* hint = interactionUI.get())
        hint->setActive(show);
}

void DialogueUI::advance()
{
    DialogueManager* zone = currentDialogueManager.get();
    if (!zone)
        return;
    bool last = false;
    zone->NextSentence(last);
    // The events raised by the last step may have handed the window to another zone, whose claim
    // must stay.
    if (last && currentDialogueManager.get() == zone)
        currentDialogueManager = nullptr;
}

void DialogueUI::onUpdate()
{
    const float now = Time::gameTime();
    if (typed_ < letters_.size() && now >= nextLetterAt_)
        typeNextLetter();
    // Every frame the line stands fully shown asks for an advance a second later; showing a line drops them all.
    const Text* text = messageText.get();
    // The repeated requests act as retries. If a line is complete at 1 s but has a skip delay of 3
    // s, the request due at 2 s is refused, and so are the following ones until the delay has run
    // out.
    if (GameConstant::isDialogeOn && text && text->text == currentMessage)
        advances_.push_back(now + 1.0f);
    // Requests are added in rising time order, so the front one is always the next due.
    while (!advances_.empty() && advances_.front() <= now + 1e-4f) {
        advances_.erase(advances_.begin());
        // The advance may show the next line, which clears the list.
        advance();
    }
}
