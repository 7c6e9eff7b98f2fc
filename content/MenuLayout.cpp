/*
 * Creates the building blocks of the menu: anchored rectangles, painted panels, texts, buttons,
 * windows and the solid boxes of the garage room. The larger helpers are made from the smaller
 * ones: a button is a painted rectangle with a label, a window is a painted fill with a painted
 * box inside. Screens and windows are returned hidden, and the menu shows them later.
 */
#include "content/MenuLayout.h"

#include "garage/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace menulayout {

RectTransform* box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    // With both anchors at one point the size is taken as it stands. Offsets count right and up,
    // so {-40, 316} from the bottom right corner moves 40 left and 316 up.
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setSizeDelta(size);
    r->setAnchoredPosition(offset);
    return r;
}

RectTransform* fill(const std::string& name, Transform* parent)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    // The anchors already span the parent, so a zero size difference means exactly its size.
    r->setSizeDelta({0, 0});
    return r;
}

Image* paint(RectTransform* r, const Color& color)
{
    auto* image = r->gameObject()->addComponent<Image>();
    image->color = color;
    return image;
}

Text* label(Transform* parent, const std::string& text, int size, const Color& color, TextAnchor alignment, bool bold)
{
    auto* t = fill("Label", parent)->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

Button* button(RectTransform* r, const std::string& text, const Color& color, int size, std::function<void()> click)
{
    paint(r, color);
    auto* b = r->gameObject()->addComponent<Button>();
    b->onClick.addListener(std::move(click));
    // Red plus green decides the text colour: mud gives 1.38 and gets ink, slateLight gives 0.36
    // and gets white.
    label(r->transform(), text, size, color.r + color.g > 1.2f ? ink : white);
    return b;
}

RectTransform* window(const std::string& name, Transform* parent, Vector2 size)
{
    RectTransform* dim = fill(name, parent);
    paint(dim, Color(0, 0, 0, 0.55f));
    RectTransform* body = box("Body", dim->transform(), {0.5f, 0.5f}, {0, 0}, size);
    paint(body, slate);
    // The dimmed parent is what gets hidden, so callers must switch body->parentRect(), not the
    // body.
    dim->gameObject()->setActive(false);
    return body;
}

RectTransform* screen(MenuManager& menu, MenuState state, const std::string& name, Transform* ui)
{
    RectTransform* r = fill(name, ui);
    menu.panels[state] = r->gameObject();
    r->gameObject()->setActive(false);
    return r;
}

Text* heading(Transform* parent, const std::string& text, Vector2 at, Vector2 size, int fontSize)
{
    RectTransform* r = box("Heading", parent, {0.5f, 1}, at, size);
    paint(r, slate);
    return label(r->transform(), text, fontSize, white);
}

GameObject* block(const std::string& name, const Vector3& size, const Vector3& at, const Color& color)
{
    GameObject* o = GameObject::create(name);
    // The position is the box's centre: a floor 1 thick needs y = -0.5 for its top to lie at 0.
    o->transform()->setPosition(at);
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    auto paint = std::make_shared<Material>(name);
    paint->setColor(color);
    paint->setFloat(MaterialProperty::Glossiness, 0.2f);
    o->addComponent<MeshRenderer>(paint);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
}

} // namespace menulayout
