#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/SceneEvent.h"
#include "platform/input/KeyCode.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class BoxCollider;
class Collider;
class Collider2D;
class GameObject;
class Image;
class Text;
struct Sprite;
} // namespace engine

// Who speaks a line: a picture beside the text and a name. Authored once and shared by the lines.
struct DialogueCharacter
{
    std::shared_ptr<engine::Sprite> characterPhoto;
    std::string characterName;
};

// One line of a dialogue zone.
struct NPC_Centence
{
    // None: a blank speaker (no picture, no name).
    std::shared_ptr<const DialogueCharacter> dialogueCharacter;
    std::string sentence;
    // The earliest time after the line starts at which it may be left.
    float skipDelayTime = 0.5f;
    std::shared_ptr<engine::AudioClip> sentenceSound;
    // Raised when the line is shown.
    engine::SceneEvent sentenceEvent;
};

// On an object that may open dialogues (the player's vehicle, the walking character): its own three events.
class DialogueTrigger : public engine::Component
{
public:
    engine::SceneEvent startDialogueEvent;
    engine::SceneEvent nextSentenceDialogueEvent;
    engine::SceneEvent endDialogueEvent;

    // Stops this object from opening further dialogues. For scene bindings.
    void EnableOrDisableMethod();
};

// A dialogue zone: a box trigger holding an ordered list of lines. Entered by an object with a DialogueTrigger it
// shows the lines one by one in the dialogue window (Collision: at once, and once per scene load; Input: with the
// action key while inside). The window advances a line 1 s after it is fully shown, but never before the line's
// skip delay has run out. The zone also answers the flat (2D) contacts of a 2D scene.
class DialogueManager : public engine::Component
{
public:
    enum class TriggerState
    {
        Collision = 0,
        Input = 1
    };

    int currentSentence = 0;
    float coolDownTimer = 0.0f;
    bool dialogueIsOn = false;
    engine::Ref<DialogueTrigger> dialogueTrigger;
    engine::Ref<engine::AudioSource> audioSource;
    engine::SceneEvent startDialogueEvent;
    engine::SceneEvent nextSentenceDialogueEvent;
    engine::SceneEvent endDialogueEvent;
    TriggerState triggerState = TriggerState::Collision;
    std::vector<NPC_Centence> sentences;

    void StartDialogue();
    // Refused (false, nothing changes) while the line's skip delay runs; else the next line, or true once the
    // last line has passed and the dialogue has stopped.
    bool NextSentence(bool& lastSentence);
    void StopDialogue();
    void ShowCurrentSentence();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerEnter2D(engine::Collider2D& other) override;
    void onTriggerStay2D(engine::Collider2D& other) override;
    void onTriggerExit2D(engine::Collider2D& other) override;

private:
    void open(DialogueTrigger& trigger, bool setsSharedFlag);
    void offerByKey(DialogueTrigger* trigger);
};

// The dialogue window, one per scene (instance; a later copy removes itself): the speaker's picture and name and
// the line typed out letter by letter, with the hint that invites the player to talk.
class DialogueUI : public engine::Component
{
public:
    static inline engine::RuntimeRef<DialogueUI> instance;

    engine::Ref<DialogueManager> currentDialogueManager;
    std::string currentMessage;
    engine::Ref<engine::Image> portrait;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::GameObject> dialogueWindow;
    engine::Ref<engine::GameObject> interactionUI;
    bool animateText = true;
    float textAnimationSpeed = 0.5f;
    engine::KeyCode actionInput = engine::KeyCode::Space;

    // Cancels the typing and every pending advance, shows the window with the speaker and types the line.
    void ShowSentence(const DialogueCharacter& speaker, const std::string& message);
    void ClearText();
    void StartDialogue(DialogueManager* zone);
    void ShowInteractionUI(bool show);
    bool IsProcessingDialogue() const { return currentDialogueManager.get() != nullptr; }
    // Seconds between two letters.
    float letterInterval() const { return (1.0f - textAnimationSpeed) * 0.1f; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void typeNextLetter();
    void advance();

    // The line being typed, in whole characters, and the next one to add.
    std::vector<std::string> letters_;
    size_t typed_ = 0;
    float nextLetterAt_ = 0.0f;
    // Due times of the advance requests, in game seconds.
    std::vector<float> advances_;
};
