/*
 * Provides a test fixture that owns a runtime and a headless runner, with helpers that place
 * objects and advance time in whole steps. What box() and sphere() return has a collider but no
 * rigid body, so it stays fixed until body() is called on it.
 */
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>

// A fresh runtime per test whose frames are exactly one 0.02 s physics step each.
class PhysicsScene : public ::testing::Test
{
protected:
    static constexpr float Step = 0.02f;

    engine::Runtime runtime;
    engine::HeadlessRunner runner{Step};

    void steps(int count) { runner.runFrames(count); }

    // The position is the centre and the size the full edge lengths: a height of 1 at y = 2 spans
    // 1.5 to 2.5.
    engine::GameObject* box(const std::string& name, const engine::Vector3& position, const engine::Vector3& size,
                            int layer = 0)
    {
        engine::GameObject* object = engine::GameObject::create(name);
        object->transform()->setPosition(position);
        object->setLayer(layer);
        object->addComponent<engine::BoxCollider>()->setSize(size);
        return object;
    }

    engine::GameObject* sphere(const std::string& name, const engine::Vector3& position, float radius, int layer = 0)
    {
        engine::GameObject* object = engine::GameObject::create(name);
        object->transform()->setPosition(position);
        object->setLayer(layer);
        object->addComponent<engine::SphereCollider>()->setRadius(radius);
        return object;
    }

    // Gravity acts on the new body unless the caller turns it off through the returned pointer.
    engine::RigidBody* body(engine::GameObject* object, float mass = 1.0f)
    {
        auto* rb = object->addComponent<engine::RigidBody>();
        rb->setMass(mass);
        return rb;
    }

    // A wide fixed floor whose top is at y = 0.
    engine::GameObject* floor() { return box("Floor", {0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f}); }
};
