#include "missions/Dialogue.h"

#include "core/GameConstant.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Where the scene's event lists lead: each call is noted by name.
class Listener : public Component
{
public:
    static inline std::vector<std::string>* heard = nullptr;
    void note(const std::string& what) { heard->push_back(what); }
};
ENGINE_CALLABLE(Listener, "note", &Listener::note);

class DialogueTest : public ::testing::Test
{
protected:
    DialogueTest()
    {
        GameConstant::isDialogeOn = false;
        Listener::heard = &heard;
        listener = GameObject::create("Listener")->addComponent<Listener>();
        GameObject* windowObject = GameObject::create("DialogueUI");
        window = windowObject->addComponent<DialogueUI>();
        window->dialogueWindow = GameObject::create("Window");
        window->interactionUI = GameObject::create("Hint");
        window->nameText = GameObject::create("Name")->addComponent<Text>();
        window->messageText = GameObject::create("Message")->addComponent<Text>();

        GameObject* zoneObject = GameObject::create("Zone");
        box = zoneObject->addComponent<BoxCollider>();
        box->setTrigger(true);
        zone = zoneObject->addComponent<DialogueManager>();
        wire(zone->startDialogueEvent, "zone start");
        wire(zone->nextSentenceDialogueEvent, "zone next");
        wire(zone->endDialogueEvent, "zone end");
        speaker->characterName = "Anna";

        GameObject* vehicle = GameObject::create("Truck");
        trigger = vehicle->addComponent<DialogueTrigger>();
        wire(trigger->startDialogueEvent, "trigger start");
        wire(trigger->nextSentenceDialogueEvent, "trigger next");
        wire(trigger->endDialogueEvent, "trigger end");
        vehicleCollider = GameObject::create("Body", vehicle->transform())->addComponent<BoxCollider>();
        runner.runFrames(1);
    }
    void wire(SceneEvent& event, const std::string& what) { event.bind(*listener, "note", {what}); }
    void line(const std::string& text, float skip = 0.5f)
    {
        NPC_Centence sentence;
        sentence.dialogueCharacter = speaker;
        sentence.sentence = text;
        sentence.skipDelayTime = skip;
        wire(sentence.sentenceEvent, "line " + text);
        zone->sentences.push_back(std::move(sentence));
    }
    // Frames until the window shows the text in full (or gives up).
    int framesUntilShown(const std::string& text)
    {
        int frames = 0;
        while (window->messageText->text != text && frames < 2000) {
            runner.runFrames(1);
            ++frames;
        }
        return frames;
    }

    Runtime runtime;
    HeadlessRunner runner;
    std::vector<std::string> heard;
    Listener* listener = nullptr;
    DialogueUI* window = nullptr;
    DialogueManager* zone = nullptr;
    BoxCollider* box = nullptr;
    DialogueTrigger* trigger = nullptr;
    BoxCollider* vehicleCollider = nullptr;
    std::shared_ptr<DialogueCharacter> speaker = std::make_shared<DialogueCharacter>();
};

// Entering the zone opens the dialogue once; the lines type out, advance a second after they are shown, and after
// the last the next-line events, then the end events run, the window closes and the shared flag clears.
TEST_F(DialogueTest, EnteringTheZoneRunsTheLinesWithTheirEventsInOrder)
{
    line("Hi.");
    line("Our jeep is stuck.");
    zone->onTriggerEnter(*vehicleCollider);
    EXPECT_TRUE(GameConstant::isDialogeOn);
    EXPECT_TRUE(window->dialogueWindow->activeSelf());
    EXPECT_EQ(window->nameText->text, "Anna");
    EXPECT_FALSE(box->enabled()) << "a zone opens its dialogue once per scene load";
    EXPECT_EQ(heard, (std::vector<std::string>{"trigger start", "zone start", "trigger start", "line Hi."}));
    EXPECT_EQ(window->messageText->text, "H") << "the first letter at once, the rest typed";

    heard.clear();
    framesUntilShown("Hi.");
    // 1 s after it is shown in full the next line comes.
    runner.runFrames(59);
    EXPECT_TRUE(heard.empty());
    runner.runFrames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"trigger next", "zone next", "line Our jeep is stuck."}));
    heard.clear();
    framesUntilShown("Our jeep is stuck.");
    runner.runFrames(61);
    EXPECT_EQ(heard, (std::vector<std::string>{"trigger next", "zone next", "trigger end", "zone end"}));
    EXPECT_FALSE(window->dialogueWindow->activeSelf());
    EXPECT_FALSE(GameConstant::isDialogeOn);
    EXPECT_FALSE(window->IsProcessingDialogue());
    EXPECT_FALSE(zone->dialogueIsOn);
}

// A line may not be left before its skip delay, even when it was shown long before.
TEST_F(DialogueTest, ALineWaitsForItsSkipDelay)
{
    line("Wait.", 3.0f);
    line("Now.");
    zone->onTriggerEnter(*vehicleCollider);
    const int typed = framesUntilShown("Wait.");
    EXPECT_LT(typed, 30);
    int frames = typed;
    while (window->messageText->text.rfind("N", 0) != 0 && frames < 600) {
        runner.runFrames(1);
        ++frames;
    }
    // Started at frame 0; the delay runs out at 3 s (180 frames), not at 1.5 s.
    EXPECT_GE(frames, 179);
    EXPECT_LE(frames, 183);
}

TEST_F(DialogueTest, WithoutTypingALineIsShownAtOnceAndLeftASecondLater)
{
    window->animateText = false;
    line("All at once.");
    line("Second.");
    zone->onTriggerEnter(*vehicleCollider);
    EXPECT_EQ(window->messageText->text, "All at once.");
    runner.runFrames(58);
    EXPECT_EQ(window->messageText->text, "All at once.");
    runner.runFrames(3);
    EXPECT_EQ(window->messageText->text, "Second.");
}

// Day 3 opens a dialogue from code: it shows its first line but, with no zone current in the window and the shared
// flag off, never advances by itself.
TEST_F(DialogueTest, ADialogueStartedFromCodeDoesNotAdvanceByItself)
{
    window->animateText = false;
    line("First.");
    line("Second.");
    zone->StartDialogue();
    runner.runFrames(300);
    EXPECT_EQ(window->messageText->text, "First.");
    bool last = false;
    EXPECT_FALSE(zone->NextSentence(last));
    EXPECT_EQ(window->messageText->text, "Second.");
}

// A zone with no lines ends at once instead of reading past its list.
TEST_F(DialogueTest, AZoneWithoutLinesEndsAtOnce)
{
    zone->onTriggerEnter(*vehicleCollider);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"trigger start", "zone start", "trigger start", "trigger end", "zone end"}));
    EXPECT_FALSE(GameConstant::isDialogeOn);
    EXPECT_FALSE(zone->dialogueIsOn);
}

// In a 2D scene the zone answers flat contacts: entering opens the dialogue without the shared flag and leaving
// stops it.
TEST_F(DialogueTest, FlatAreasOpenAndStopTheDialogue)
{
    window->animateText = false;
    line("Flat.");
    auto* area = zone->gameObject()->addComponent<Collider2D>();
    area->isTrigger = true;
    area->size = {4, 4};
    GameObject* walker = GameObject::create("Walker");
    walker->addComponent<DialogueTrigger>();
    walker->transform()->setPosition({10, 0, 0});
    walker->addComponent<Collider2D>();
    runner.runFrames(2);
    EXPECT_FALSE(zone->dialogueIsOn);
    walker->transform()->setPosition({1, 1, 5});
    runner.runFrames(2);
    EXPECT_TRUE(zone->dialogueIsOn);
    EXPECT_FALSE(GameConstant::isDialogeOn);
    EXPECT_EQ(window->messageText->text, "Flat.");
    walker->transform()->setPosition({10, 0, 0});
    runner.runFrames(2);
    EXPECT_FALSE(zone->dialogueIsOn);
    EXPECT_FALSE(window->dialogueWindow->activeSelf());
}

} // namespace
