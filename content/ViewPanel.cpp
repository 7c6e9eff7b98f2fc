/*
 * Builds a bordered panel with a heading and a button as nested rectangles when the component is
 * created. The border is placed from ViewScene::panel and the rest is inset from its parent, so
 * moving or resizing the layout carries the contents along. Both strings are read once during
 * creation, so they have to be set before it.
 */
#include "content/ViewPanel.h"

#include "content/ViewScene.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

constexpr Color panelColor(24.0f / 255.0f, 28.0f / 255.0f, 34.0f / 255.0f, 235.0f / 255.0f);
constexpr Color accent(250.0f / 255.0f, 190.0f / 255.0f, 40.0f / 255.0f);

// A child stretched over its parent, inset by the margins (left, top, right, bottom).
RectTransform* inset(const std::string& name, Transform* parent, float left, float top, float right, float bottom)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    r->setPivot({0, 0});
    // The anchors span the whole parent, so this size is a difference from the parent's: a margin
    // of 2 all round turns the 324 by 154 border into a 320 by 150 body.
    r->setSizeDelta({-left - right, -top - bottom});
    r->setAnchoredPosition({left, bottom});
    return r;
}

// The text's rectangle fills its parent, so the alignment alone decides where the words sit.
Text* label(const std::string& name, Transform* parent, const std::string& text, int size, bool bold,
            const Color& color, TextAnchor alignment)
{
    auto* t = inset(name, parent, 0, 0, 0, 0)->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->color = color;
    t->alignment = alignment;
    return t;
}

} // namespace

void ViewPanel::onCreate()
{
    gameObject()->addComponent<RectTransform>();
    gameObject()->addComponent<Canvas>();
    const auto& p = ViewScene::panel;

    // The border is the accent colour behind the panel, 2 pixels larger all round.
    auto* border = GameObject::create("Border", transform())->addComponent<RectTransform>();
    border->setAnchors({0, 1}, {0, 1});
    border->setPivot({0, 1});
    border->setSizeDelta({p.width + 4.0f, p.height + 4.0f});
    // Anchor and pivot are both the top left corner and y grows upwards, hence the negated top: a
    // panel at 24, 24 puts its border at 22, -22.
    border->setAnchoredPosition({p.left - 2.0f, -p.top + 2.0f});
    border->gameObject()->addComponent<Image>()->color = accent;

    RectTransform* body = inset("Body", border->transform(), 2, 2, 2, 2);
    body->gameObject()->addComponent<Image>()->color = panelColor;
    Text* heading =
        label("Title", body->transform(), title, 30, true, Color(0.96f, 0.96f, 0.96f), TextAnchor::UpperLeft);
    // Replaces the full stretch that label() set with margins of 20 at the sides and 16 above and
    // below.
    heading->rectTransform()->setSizeDelta({-40, -32});
    heading->rectTransform()->setAnchoredPosition({20, 16});

    // The top margin of 76 keeps the button below the heading; in a body 150 high it leaves the
    // button 54.
    RectTransform* button = inset("Button", body->transform(), 20, 76, 20, 20);
    button->gameObject()->addComponent<Image>()->color = accent;
    button->gameObject()->addComponent<Button>();
    label("Label", button->transform(), buttonText, 26, false, Color(0.08f, 0.08f, 0.08f), TextAnchor::MiddleCenter);
}
