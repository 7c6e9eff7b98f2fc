#pragma once

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace engine {

// A 1280 x 720 screen with a pixel canvas named "Canvas", the input and UI systems and a driver.
class UiFixture : public ::testing::Test
{
protected:
    UiFixture()
    {
        Device::setScreenSize(1280, 720);
        input.attach();
        ui.attach();
        canvasObject = GameObject::create("Canvas");
        canvasObject->addComponent<RectTransform>();
        canvas = canvasObject->addComponent<Canvas>();
    }

    // A node at the anchored position with the size, anchored at its parent's centre.
    static RectTransform* node(const std::string& name, GameObject* parent, Vector2 position, Vector2 size)
    {
        auto* r = GameObject::create(name, parent->transform())->addComponent<RectTransform>();
        r->setSizeDelta(size);
        r->setAnchoredPosition(position);
        return r;
    }
    // A node with an image that touches hit.
    static RectTransform* panel(const std::string& name, GameObject* parent, Vector2 position, Vector2 size)
    {
        RectTransform* r = node(name, parent, position, size);
        r->gameObject()->addComponent<Image>();
        return r;
    }
    // Screen point of a position relative to the screen centre.
    static Vector2 at(float x, float y) { return {640.0f + x, 360.0f + y}; }

    Runtime runtime;
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
    UiDriver driver{input, runner};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace engine
