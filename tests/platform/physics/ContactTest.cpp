/*
 * Runs small scenes through the physics world and checks which contact and trigger callbacks
 * arrive, at which object and in what order. A journal component turns each callback into a text
 * line and appends it to one list held by the fixture, so lines from several listeners mix in call
 * order. Tests attach listeners before stepping, advance the world, then read the list back by
 * listener label. The later tests look mostly at positions, velocities and materials instead, for
 * filtering, parenting, bouncing and free fall.
 */
#include "PhysicsScene.h"

#include "platform/physics/Collision.h"

using namespace engine;

namespace {

// Writes down every contact and trigger callback its object gets, one letter line per step.
class ContactJournal : public Component
{
public:
    // Not owned. It has to be set before the first callback, as note() uses it unchecked; listen()
    // sets it right after adding the component.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Copies of the collisions, since a journal line keeps only the other object's name; tests
    // read impulse and contacts from here after the step.
    std::vector<Collision> enters;
    // Set to destroy an object (or this one) in the first enter callback.
    GameObject* destroyOnEnter = nullptr;
    // Only the collision callback looks at this; the trigger callback destroys at once whatever it
    // says.
    bool destroyNow = false;

    void onCollisionEnter(const Collision& c) override
    {
        enters.push_back(c);
        note("collision enter", c.gameObject.get());
        if (destroyOnEnter) {
            // The pointer is copied and the field cleared first: the victim may be this
            // component's own object, so no member may be touched after the destroy call, and a
            // later enter must not destroy a second time.
            GameObject* victim = destroyOnEnter;
            destroyOnEnter = nullptr;
            destroyNow ? GameObject::destroyImmediate(victim) : GameObject::destroy(victim);
        }
    }
    void onCollisionStay(const Collision& c) override { note("collision stay", c.gameObject.get()); }
    void onCollisionExit(const Collision& c) override { note("collision exit", c.gameObject.get()); }
    void onTriggerEnter(Collider& other) override
    {
        note("trigger enter", other.gameObject());
        if (destroyOnEnter) {
            GameObject* victim = destroyOnEnter;
            destroyOnEnter = nullptr;
            GameObject::destroyImmediate(victim);
        }
    }
    void onTriggerStay(Collider& other) override { note("trigger stay", other.gameObject()); }
    void onTriggerExit(Collider& other) override { note("trigger exit", other.gameObject()); }

private:
    void note(const std::string& what, GameObject* other)
    {
        // Gives lines such as "ball collision enter Floor"; a null other side is written as "?".
        journal->push_back(label + " " + what + " " + (other ? other->name() : "?"));
    }
};

class ContactTest : public PhysicsScene
{
protected:
    std::vector<std::string> journal;

    // The object owns the returned component, so the pointer is only good while that object lives.
    ContactJournal* listen(GameObject* object, const std::string& label)
    {
        auto* j = object->addComponent<ContactJournal>();
        j->journal = &journal;
        j->label = label;
        return j;
    }

    // What one receiver heard about one kind of event, in order, with repeats of the same line folded.
    std::vector<std::string> heard(const std::string& label, const std::string& kind = "") const
    {
        std::vector<std::string> result;
        // The label must open the line and be followed by a space, while the kind may stand
        // anywhere in it, and an empty kind matches every line. Repeats are compared with the last
        // line kept, not the last line in the journal, so stays from successive steps fold into
        // one even with another listener's lines between them.
        for (const std::string& line : journal)
            if (line.rfind(label + " ", 0) == 0 && line.find(kind) != std::string::npos &&
                (result.empty() || result.back() != line))
                result.push_back(line);
        return result;
    }
};

} // namespace

TEST_F(ContactTest, ABallThatLandsAndIsLiftedAwayEntersStaysAndExits)
{
    GameObject* ground = floor();
    GameObject* ball = sphere("Ball", {0.0f, 1.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(ball, 2.0f);
    listen(ball, "ball");
    listen(ground, "floor");
    // The ball's underside starts 0.5 m up and lands after about 0.32 s, so most of these 1.2 s
    // are spent in contact and give the stay lines.
    steps(60);
    rb->setPosition({0.0f, 5.0f, 0.0f});
    // Without this the ball would keep whatever velocity it had; two steps of gravity from rest
    // cannot bring it back to the floor, so exit stays the last event.
    rb->setVelocity(Vector3::zero());
    steps(2);
    const std::vector<std::string> ballHeard = {"ball collision enter Floor", "ball collision stay Floor",
                                                "ball collision exit Floor"};
    const std::vector<std::string> floorHeard = {"floor collision enter Ball", "floor collision stay Ball",
                                                 "floor collision exit Ball"};
    EXPECT_EQ(heard("ball"), ballHeard);
    EXPECT_EQ(heard("floor"), floorHeard);
}

TEST_F(ContactTest, ACollisionCarriesTheImpulseVelocityAndPointsOfItsSide)
{
    floor();
    GameObject* ball = sphere("Ball", {0.0f, 3.0f, 0.0f}, 0.5f);
    body(ball, 2.0f);
    ContactJournal* j = listen(ball, "ball");
    steps(60);
    // Stops the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(j->enters.empty());
    const Collision& hit = j->enters.front();
    EXPECT_EQ(hit.gameObject->name(), "Floor");
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    // Falling 2.5 m gives about 7 m/s: the ground comes up at the ball, and pushes it up.
    EXPECT_NEAR(hit.relativeVelocity.y, 7.0f, 0.3f);
    // Stopping 2 kg at about 7 m/s takes about 14 N s; the bound of 2 * 6 = 12 leaves some slack.
    EXPECT_GT(hit.impulse.y, 2.0f * 6.0f);
    ASSERT_GE(hit.contactCount(), 1);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.contacts[0].thisCollider.get(), ball->getComponent<SphereCollider>());
    EXPECT_EQ(hit.contacts[0].otherCollider->gameObject()->name(), "Floor");
}

TEST_F(ContactTest, TheBodysObjectHearsOfItsChildCollidersContacts)
{
    floor();
    GameObject* car = GameObject::create("Car");
    car->transform()->setPosition({0.0f, 2.0f, 0.0f});
    body(car, 100.0f);
    // The car has a body but no collider, and the bumper a collider but no body. Once parented,
    // one contact has to be reported to both objects.
    GameObject* bumper = box("Bumper", {0.0f, 2.0f, 0.0f}, {2.0f, 0.5f, 1.0f});
    bumper->transform()->setParent(car->transform());
    listen(car, "car");
    listen(bumper, "bumper");
    steps(60);
    EXPECT_EQ(heard("car", "enter"), std::vector<std::string>{"car collision enter Floor"});
    EXPECT_EQ(heard("bumper", "enter"), std::vector<std::string>{"bumper collision enter Floor"});
}

TEST_F(ContactTest, ATriggerReportsEnterStayAndExitToBothSides)
{
    GameObject* gate = box("Gate", {0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 1.0f});
    gate->getComponent<BoxCollider>()->setTrigger(true);
    GameObject* car = sphere("Car", {0.0f, 0.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(car);
    rb->setUseGravity(false);
    rb->setVelocity({0.0f, 0.0f, 10.0f});
    listen(gate, "gate");
    listen(car, "car");
    // At 10 m/s the sphere moves 0.2 m a step. It touches the gate's near face, z = 4.5, when its
    // centre is at 4, about step 20, and is clear past 6, about step 30. Unhindered it ends near z
    // = 20.
    steps(100);
    EXPECT_EQ(heard("gate"),
              (std::vector<std::string>{"gate trigger enter Car", "gate trigger stay Car", "gate trigger exit Car"}));
    EXPECT_EQ(heard("car"),
              (std::vector<std::string>{"car trigger enter Gate", "car trigger stay Gate", "car trigger exit Gate"}));
    EXPECT_TRUE(heard("car", "collision").empty()) << "a trigger pushes nothing";
    EXPECT_GT(car->transform()->position().z, 10.0f);
}

TEST_F(ContactTest, FixedCollidersNeverEnterATrigger)
{
    GameObject* zone = box("Zone", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    zone->getComponent<BoxCollider>()->setTrigger(true);
    // The rock lies wholly inside the zone, but neither has a rigid body, so the overlap must stay
    // silent.
    box("Rock", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    listen(zone, "zone");
    steps(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ContactTest, DestroyingInsideACallbackIsSafe)
{
    struct Case
    {
        const char* name;
        bool destroyNow;
        bool destroySelf;
    };
    const Case cases[] = {{"other at once", true, false},
                          {"self at once", true, true},
                          {"other at frame end", false, false},
                          {"self at frame end", false, true}};
    for (const Case& c : cases) {
        // All cases share one runtime and one journal, so each must start with an empty list and,
        // at the end of the loop body, remove whatever it left standing.
        journal.clear();
        GameObject* ground = box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
        // The underside is 0.1 m above the ground, so the ball lands after about seven of the ten
        // steps.
        GameObject* ball = sphere("Ball", {0.0f, 0.6f, 0.0f}, 0.5f);
        body(ball);
        // A Ref tests false once its object is gone, which is how the clean-up knows which side
        // survived.
        const Ref<GameObject> refs[] = {ground, ball};
        ContactJournal* j = listen(ball, "ball");
        listen(ground, "floor");
        j->destroyOnEnter = c.destroySelf ? ball : ground;
        j->destroyNow = c.destroyNow;
        steps(10);
        // The ball does the destroying, so its enter line is required in every case. The floor may
        // have heard its own enter or nothing, so the loop below also accepts an empty list.
        EXPECT_EQ(heard("ball"), std::vector<std::string>{"ball collision enter Ground"}) << c.name;
        // Once one side is gone nothing more is said about the pair: no stay, no exit.
        for (const std::string& line : heard("floor"))
            EXPECT_EQ(line, "floor collision enter Ball") << c.name;
        // Taken before the steps: a raw pointer to an object destroyed at the frame end points at freed memory.
        for (const Ref<GameObject>& survivor : refs)
            if (survivor)
                GameObject::destroyImmediate(survivor.get());
    }
}

TEST_F(ContactTest, DestroyingTheOtherSideInATriggerCallbackIsSafe)
{
    GameObject* gate = box("Gate", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    gate->getComponent<BoxCollider>()->setTrigger(true);
    GameObject* car = sphere("Car", {0.0f, 0.0f, 0.0f}, 0.5f);
    // The car starts inside the gate and does not fall, so left alone the pair would go on to
    // stay; enter alone shows that destroying the car ended it.
    body(car)->setUseGravity(false);
    ContactJournal* j = listen(gate, "gate");
    listen(car, "car");
    j->destroyOnEnter = car;
    steps(3);
    EXPECT_EQ(heard("gate"), std::vector<std::string>{"gate trigger enter Car"});
    for (const std::string& line : heard("car"))
        EXPECT_EQ(line, "car trigger enter Gate");
}

TEST_F(ContactTest, TheCollisionMatrixAndIgnoredPairsLetBodiesPass)
{
    // Only the ghost (8) and the ground (9) are parted by this rule; the other two spheres are on
    // layer 0.
    Physics::ignoreLayerCollision(8, 9);
    GameObject* ground = box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, 9);
    GameObject* ghost = sphere("Ghost", {0.0f, 1.0f, 0.0f}, 0.5f, 8);
    body(ghost);
    GameObject* ball = sphere("Ball", {3.0f, 1.0f, 0.0f}, 0.5f, 0);
    body(ball);
    GameObject* other = sphere("Other", {-3.0f, 1.0f, 0.0f}, 0.5f, 0);
    body(other);
    // This parts just these two colliders. The check below passes them the other way round,
    // because the order must not matter.
    Physics::ignoreCollision(*other->getComponent<SphereCollider>(), *ground->getComponent<BoxCollider>());
    EXPECT_TRUE(
        Physics::getIgnoreCollision(*ground->getComponent<BoxCollider>(), *other->getComponent<SphereCollider>()));
    steps(60);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    // Free fall for 1.2 s covers about 7 m, so a sphere that passes through ends near y = -6,
    // while one that rests has its centre a radius above the ground, at 0.5.
    EXPECT_LT(ghost->transform()->position().y, -2.0f);
    EXPECT_LT(other->transform()->position().y, -2.0f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    Physics::ignoreLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 9));
}

TEST_F(ContactTest, AColliderParentedUnderABodyAfterAStepJoinsIt)
{
    floor();
    GameObject* car = box("Car", {0.0f, 3.0f, 0.0f}, {2.0f, 0.5f, 4.0f});
    RigidBody* rb = body(car, 100.0f);
    rb->setUseGravity(false);
    GameObject* roofBox = box("RoofBox", {0.0f, 3.5f, 0.0f}, {1.0f, 0.5f, 1.0f});
    steps(1);
    // Both objects have already been through a step as separate things, so the next step has to
    // notice the new parent.
    roofBox->transform()->setParent(car->transform());
    steps(1);
    EXPECT_EQ(roofBox->getComponent<BoxCollider>()->attachedRigidbody(), rb);
    // If mass is shared by volume, the car has 4 and the box 0.5, so the centre rises by 0.5 * 0.5
    // / 4.5 = 0.056, just over the bound.
    EXPECT_GT(rb->centerOfMass().y, 0.05f) << "the roof box's share of the mass sits above the car's centre";
    rb->setVelocity({0.0f, 0.0f, 5.0f});
    steps(10);
    RaycastHit hit;
    // After 0.2 s at 5 m/s the box is near z = 1. Its top is at 3.5 + 0.25 = 3.75; a collider left
    // behind would end at z = 0.5, and the ray would hit the car's top at 3.25 instead.
    ASSERT_TRUE(Physics::raycast({0.0f, 10.0f, roofBox->transform()->position().z}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), roofBox) << "the roof box moved with the car";
    EXPECT_NEAR(hit.point.y, 3.75f, 1e-3f);
}

TEST_F(ContactTest, BouncinessAndTheMaterialCopyOfACollider)
{
    auto rubber = std::make_shared<PhysicsMaterial>("Rubber");
    rubber->bounciness = 1.0f;
    // Maximum keeps the floor's own bounciness from lowering the result.
    rubber->bounceCombine = PhysicsMaterialCombine::Maximum;
    floor();
    GameObject* ball = sphere("Ball", {0.0f, 3.0f, 0.0f}, 0.5f);
    body(ball);
    auto* collider = ball->getComponent<SphereCollider>();
    collider->setSharedMaterial(rubber);
    float highest = 0.0f;
    // The first landing comes after about 0.71 s, or step 36. Recording starts after it, since the
    // starting height of 3 would otherwise pass the check by itself.
    steps(40);
    for (int i = 0; i < 60; ++i) {
        steps(1);
        highest = std::max(highest, ball->transform()->position().y);
    }
    EXPECT_GT(highest, 2.0f) << "it bounces back up most of the way";

    // Asking for material() gives the collider a copy of its own, which it uses from then on in
    // place of the shared one.
    PhysicsMaterial& own = collider->material();
    EXPECT_EQ(own.name, "Rubber (Instance)");
    own.bounciness = 0.0f;
    EXPECT_EQ(rubber->bounciness, 1.0f) << "the shared material is untouched";
    EXPECT_EQ(&collider->effectiveMaterial(), &own);

    struct Case
    {
        PhysicsMaterialCombine a;
        PhysicsMaterialCombine b;
        float expected;
    };
    // When the sides ask for different modes, one wins: Minimum over Average gives 0.2, Multiply
    // over Minimum gives 0.2 * 0.8 = 0.16, and Maximum over Multiply gives 0.8.
    for (const Case& c : {Case{PhysicsMaterialCombine::Average, PhysicsMaterialCombine::Average, 0.5f},
                          Case{PhysicsMaterialCombine::Average, PhysicsMaterialCombine::Minimum, 0.2f},
                          Case{PhysicsMaterialCombine::Multiply, PhysicsMaterialCombine::Minimum, 0.16f},
                          Case{PhysicsMaterialCombine::Multiply, PhysicsMaterialCombine::Maximum, 0.8f}})
        EXPECT_FLOAT_EQ(PhysicsMaterial::combine(0.2f, c.a, 0.8f, c.b), c.expected);
}

TEST_F(ContactTest, ABodysOwnCollidersAreNotInsideItsTriggers)
{
    GameObject* car = box("Car", {0.0f, 5.0f, 0.0f}, {2.0f, 1.0f, 4.0f});
    body(car)->setUseGravity(false);
    // The sensor encloses the car's own collider from the start, so a missing same-body rule would
    // show up in the first three steps.
    GameObject* sensor = box("Sensor", {0.0f, 5.0f, 0.0f}, {3.0f, 2.0f, 5.0f});
    sensor->getComponent<BoxCollider>()->setTrigger(true);
    sensor->transform()->setParent(car->transform());
    box("Post", {0.0f, 5.0f, 10.0f}, {0.5f, 3.0f, 0.5f});
    listen(car, "car");
    listen(sensor, "sensor");
    steps(3);
    EXPECT_TRUE(journal.empty());
    car->getComponent<RigidBody>()->setVelocity({0.0f, 0.0f, 10.0f});
    steps(40);
    EXPECT_EQ(heard("sensor", "enter"), std::vector<std::string>{"sensor trigger enter Post"});
    // Filtered by "trigger enter" because the car's nose, at 2 + 8 = 10 after 40 steps, can also
    // reach the post's face at 9.75 and add a collision line.
    EXPECT_EQ(heard("car", "trigger enter"), std::vector<std::string>{"car trigger enter Post"});
}

TEST_F(ContactTest, ABodyWithoutCollidersStillFalls)
{
    GameObject* empty = GameObject::create("Empty");
    empty->transform()->setPosition({0.0f, 10.0f, 0.0f});
    RigidBody* rb = body(empty);
    steps(10);
    // Ten steps of 0.02 s give 9.81 * 0.2 = 1.962 m/s downward.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 10.0f * Step, 1e-3f);
    EXPECT_LT(empty->transform()->position().y, 10.0f);
}
