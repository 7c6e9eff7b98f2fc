/*
 * Exercises the widgets on the fixture's canvas: groups, toggles, dropdowns, text input,
 * scrolling, layout, rich text and drawing. Most tests build a small tree, act on it through the
 * driver, the input system or a setter, and then read the widget's state and its recorded events.
 * Where a widget catches up once a frame, the test steps the driver before it reads. The
 * RichTextTest cases need no canvas and call the parser directly.
 */
#include "UiFixture.h"

#include "platform/input/ScreenKeyboard.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine {
namespace {

using WidgetTest = UiFixture;

TEST_F(WidgetTest, CanvasGroupsMultiplyAlphaDownTheTree)
{
    RectTransform* hud = node("Hud", canvasObject, {}, {400, 400});
    hud->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* note = panel("Note", hud->gameObject(), {}, {100, 100});
    note->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
    auto* image = note->gameObject()->getComponent<Image>();
    image->color = Color(1, 0, 0, 0.8f);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->drawnColor().a, 0.2f);
    hud->gameObject()->getComponent<CanvasGroup>()->setEnabled(false);
    // A disabled group drops out of the product: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(image->drawnColor().a, 0.4f);
    image->setFillAmount(1.5f);
    // A fill amount beyond 1 is clamped to 1.
    EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn)
{
    auto* group = canvasObject->addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Option" + std::to_string(i);
        auto* t =
            panel(name, canvasObject, {-200.0f + 200.0f * i, 0}, {100, 100})->gameObject()->addComponent<Toggle>();
        // The starting state is set before the toggle joins the group and gets its listener, so
        // events holds only what the taps cause.
        t->setIsOnWithoutNotify(i == 0);
        t->setGroup(group);
        // The name is copied because it ends with this pass of the loop; events outlives the taps
        // and is held by reference.
        t->onValueChanged.addListener([&events, name](bool on) { events.push_back(name + (on ? " on" : " off")); });
        toggles.push_back(t);
    }
    driver.tap("Canvas/Option2");
    // The old choice is switched off, and heard of, before the new one comes on.
    EXPECT_EQ(events, (std::vector<std::string>{"Option0 off", "Option2 on"}));
    // Tapping the toggle that is already on must not leave the group empty while allowSwitchOff is
    // false.
    driver.tap("Canvas/Option2");
    EXPECT_TRUE(toggles[2]->isOn());
    group->allowSwitchOff = true;
    driver.tap("Canvas/Option2");
    EXPECT_FALSE(group->anyTogglesOn());
}

TEST_F(WidgetTest, DropdownOpensChoosesAndCloses)
{
    RectTransform* r = panel("Quality", canvasObject, {0, 100}, {200, 40});
    auto* dropdown = r->gameObject()->addComponent<Dropdown>();
    auto* caption = node("Label", r->gameObject(), {}, {200, 40})->gameObject()->addComponent<Text>();
    dropdown->captionText = caption;
    dropdown->addOptions({"Low", "Medium", "High"});
    std::vector<int> changes;
    dropdown->onValueChanged.addListener([&](int v) { changes.push_back(v); });
    // Adding options fills the caption with the current one, index 0, without any choice being
    // made.
    EXPECT_EQ(caption->text, "Low");

    // A button under the list must not see the touch that chooses.
    int clicks = 0;
    panel("Behind", canvasObject, {0, 20}, {300, 40})->gameObject()->addComponent<Button>()->onClick.addListener([&] {
        ++clicks;
    });
    driver.tap("Canvas/Quality");
    ASSERT_TRUE(dropdown->isExpanded());
    driver.tapAt(dropdown->itemScreenRect(2).center());
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "High");
    EXPECT_EQ(clicks, 0);

    driver.tap("Canvas/Quality");
    // A touch away from the list closes it and chooses nothing, so changes gets no entry from it.
    driver.tapAt(at(500, -300));
    EXPECT_FALSE(dropdown->isExpanded());
    r->setAnchoredPosition({0, -300});
    // The box now covers screen y 40 to 80, too near the bottom for a list below it. The list
    // opens upward instead: item 0 starts at the box's top edge, 80, and item 2 lies above it.
    EXPECT_GT(dropdown->itemScreenRect(2).yMin(), dropdown->itemScreenRect(0).yMax());
    EXPECT_FLOAT_EQ(dropdown->itemScreenRect(0).yMin(), 80.0f);
    // 7 is clamped to the last index, 2, which is already the value, so no event fires; -3 is
    // clamped to 0 and does fire.
    dropdown->setValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->setValue(-3);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

// The UI looks for open lists only while one is open, so the count must follow copies and teardown.
TEST_F(WidgetTest, OpenDropdownListsAreCountedThroughCopiesAndTeardown)
{
    auto* dropdown = panel("Quality", canvasObject, {0, 100}, {200, 40})->gameObject()->addComponent<Dropdown>();
    dropdown->addOptions({"Low", "High"});
    EXPECT_FALSE(Dropdown::anyExpanded());
    dropdown->show();
    EXPECT_TRUE(Dropdown::anyExpanded());

    // The copy is taken from an open dropdown and is open as well. Destroying the original must
    // take only its own share off the count, or the copy's list would be overlooked and the tap
    // below could not close it.
    GameObject* copy = GameObject::instantiate(*dropdown->gameObject(), canvasObject->transform());
    GameObject::destroyImmediate(dropdown->gameObject());
    ASSERT_TRUE(copy->getComponent<Dropdown>()->isExpanded());
    EXPECT_TRUE(Dropdown::anyExpanded());

    driver.tapAt(at(500, -300));
    EXPECT_FALSE(copy->getComponent<Dropdown>()->isExpanded());
    EXPECT_FALSE(Dropdown::anyExpanded());
}

TEST_F(WidgetTest, InputFieldEditsThroughTheScreenKeyboard)
{
    RectTransform* r = panel("Pin", canvasObject, {}, {200, 40});
    auto* field = r->gameObject()->addComponent<InputField>();
    field->characterLimit = 4;
    field->contentType = InputContentType::IntegerNumber;
    field->setText("12");
    std::vector<std::string> ends;
    field->onEndEdit.addListener([&](const std::string& t) { ends.push_back(t); });

    driver.tap("Canvas/Pin");
    ASSERT_TRUE(field->isFocused());
    ASSERT_TRUE(ScreenKeyboard::visible());
    input.typeText("3a456");
    driver.step(2);
    // Starting from 12, the 3 is taken, the letter is refused as not part of an integer, the 4
    // fills the limit of four, and 5 and 6 are dropped.
    EXPECT_EQ(field->text(), "1234");
    input.pressKey(KeyCode::Return);
    driver.step(2);
    EXPECT_FALSE(field->isFocused());
    // Return ends the edit once, with the finished text.
    EXPECT_EQ(ends, (std::vector<std::string>{"1234"}));

    driver.tap("Canvas/Pin");
    input.typeText("9");
    driver.step();
    // Cancelling keeps the text from before this edit but still counts as an end, so onEndEdit
    // fires a second time.
    ScreenKeyboard::active()->cancel();
    driver.step();
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(WidgetTest, ScrollViewKeepsTheContentOverTheViewport)
{
    RectTransform* view = panel("Chat", canvasObject, {}, {200, 100});
    view->gameObject()->addComponent<RectMask>();
    RectTransform* content = node("Content", view->gameObject(), {}, {200, 400});
    // The content hangs from the viewport's top edge with its pivot at its own top, so its
    // anchored y is the distance scrolled down. The horizontal anchors stretch, so a width delta
    // of 0 means as wide as the viewport.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 400});
    content->setAnchoredPosition({0, 0});
    auto* scroll = view->gameObject()->addComponent<ScrollView>();
    scroll->content = content;

    // 1 is the top and 0 the bottom. The content is 400 high in a viewport of 100, so the range is
    // 300: position 0 gives y 300 and 0.5 gives y 150.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f);
    scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 150.0f);

    // A drag that starts on a row's button scrolls the list and does not click the button.
    int clicks = 0;
    // The row is as tall as the content, so the screen centre stays over its button at the scroll
    // positions where the test presses.
    auto* row = panel("Row", content->gameObject(), {0, -50}, {200, 400});
    auto* rowButton = row->gameObject()->addComponent<Button>();
    rowButton->onClick.addListener([&] { ++clicks; });
    driver.press(at(0, 0));
    driver.drag(at(0, 20));
    // The 20 pixel move has turned the press into a scroll, so the button has already let go of
    // it.
    EXPECT_FALSE(rowButton->isPressed());
    driver.drag(at(0, 1000));
    // The content follows the finger from where the drag began, and back.
    driver.drag(at(0, 20));
    driver.release(at(0, 20));
    EXPECT_EQ(clicks, 0);
    // Back at y 150, not 170: the first 20 pixels only began the drag and are not added to the
    // scroll.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    driver.press(at(0, 0));
    driver.drag(at(0, 20));
    driver.drag(at(0, 1000));
    driver.release(at(0, 1000));
    // The finger moves 980 further, far more than the 150 left, and the content stops at its end.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // A touch that does not move still reaches the button, so scrolling has not cut it off for
    // good.
    driver.tapAt(at(0, 0));
    EXPECT_EQ(clicks, 1);

    // The pointer is put over the viewport first, so that the wheel has this view to act on.
    input.queue(MouseMoveEvent{at(0, 0)});
    input.scroll(2.0f);
    driver.step();
    // Two wheel steps up move the content from 300 to 260, 20 a step, towards the top.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 260.0f);
}

TEST_F(WidgetTest, ScrollbarAndScrollViewFollowEachOther)
{
    RectTransform* view = panel("Days", canvasObject, {}, {200, 100});
    RectTransform* content = node("Content", view->gameObject(), {}, {200, 500});
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 500});
    auto* scroll = view->gameObject()->addComponent<ScrollView>();
    scroll->content = content;
    RectTransform* barRect = panel("Bar", canvasObject, {150, 0}, {20, 100});
    auto* bar = barRect->gameObject()->addComponent<Scrollbar>();
    bar->handleRect = panel("Handle", barRect->gameObject(), {}, {0, 0});
    scroll->verticalScrollbar = bar;
    std::vector<float> changes;
    bar->onValueChanged.addListener([&](float v) { changes.push_back(v); });

    // The scroll view passes its position and size to the bar during the step, not when the bar is
    // assigned.
    driver.step();
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    // The handle's share is viewport over content, 100 / 500 = 0.2. At the top it covers the bar
    // from 0.8 to 1.
    EXPECT_FLOAT_EQ(bar->size(), 0.2f);
    EXPECT_FLOAT_EQ(bar->handleRect->anchorMin().y, 0.8f);

    // Touching the bar's bottom end scrolls the content to its bottom.
    driver.tapAt(at(150, -49));
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // The full range is 500 - 100 = 400.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400.0f);

    scroll->setVerticalNormalizedPosition(0.5f);
    driver.step();
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    bar->setValue(3.0f);
    EXPECT_EQ(bar->value(), 1.0f);
    // Only the touch and the direct set are heard. The bar's move to 0.5 while following the
    // scroll view is silent; an event there would report a change nobody made on the bar.
    EXPECT_EQ(changes, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(WidgetTest, LayoutGroupStacksRowsAndFitsTheListToThem)
{
    RectTransform* view = panel("Players", canvasObject, {}, {200, 100});
    RectTransform* content = node("Rows", view->gameObject(), {}, {200, 0});
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 0});
    auto* layout = content->gameObject()->addComponent<LayoutGroup>();
    layout->spacing = 4;
    layout->paddingTop = 10;
    layout->paddingLeft = 5;
    layout->fitContent = true;
    auto* scroll = view->gameObject()->addComponent<ScrollView>();
    scroll->content = content;
    for (int i = 0; i < 5; ++i)
        node("Row" + std::to_string(i), content->gameObject(), {}, {50, 30});
    // A hidden row takes neither height nor spacing, which leaves four of the five rows.
    content->transform()->find("Row1")->gameObject()->setActive(false);

    // Rebuilding by hand gives the sizes at once, without a frame.
    layout->rebuild();
    // The padding, four rows and the three gaps between them: 10 + 120 + 12 = 142.
    EXPECT_FLOAT_EQ(content->rect().height, 10 + 4 * 30 + 3 * 4);
    auto* row2 = driver.get<RectTransform>("Canvas/Players/Rows/Row2");
    const auto corners = row2->worldCorners();
    // Row 2 is the second shown: below the padding, row 0 and one spacing; stretched across less the padding.
    EXPECT_NEAR(corners[1].y, 360 + 50 - 10 - 30 - 4, 1e-3f);
    EXPECT_NEAR(corners[1].x, 640 - 100 + 5, 1e-3f);
    EXPECT_NEAR(corners[2].x, 640 + 100, 1e-3f);

    scroll->setVerticalNormalizedPosition(0.0f);
    // The scroll range follows the fitted height: 142 - 100 = 42.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 142 - 100);
    // No rebuild is called for the new row; the step alone must notice it. Five rows and four gaps
    // give 10 + 150 + 16 = 176.
    node("Row5", content->gameObject(), {}, {50, 30});
    driver.step();
    EXPECT_FLOAT_EQ(content->rect().height, 176);
}

TEST(RichTextTest, MarkupStylesRunsAndUnknownTagsStayAsWritten)
{
    TextRun base;
    base.color = Color::white();
    base.size = 20.0f;
    // The tags overlap on purpose: the colour closes while the bold inside it is still open. The
    // last part holds a tag that is not known and a closing tag that nothing opened.
    const auto runs = RichText::parse("a<color=#ff000080>b<b>c</color>d</b><x>e</i>", base);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "b");
    // The last two hex digits are alpha: 80 in hex is 128, out of 255.
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].color, runs[1].color);
    // Closing the colour keeps the bold opened inside it.
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].color, Color::white());
    // Both odd tags stay as plain text, and as neither changes the style they share one run with
    // the e.
    EXPECT_EQ(runs[4].text, "<x>e</i>");
    EXPECT_FALSE(runs[4].bold);

    // #zz is not a hex colour, so that tag is kept as text while the valid ones go.
    EXPECT_EQ(RichText::strip("<size=30>Big</size> <color=red>Red</color> <color=#zz>"), "Big Red <color=#zz>");
    Text plain;
    plain.text = "<b>Name</b>";
    plain.richText = false;
    EXPECT_EQ(plain.shownText(), "<b>Name</b>");
}

TEST(RichTextTest, SizesThatAreNotPositiveFiniteNumbersStayAsWritten)
{
    // Common number parsers accept inf, infinity and nan, and may stop quietly at the px of 12px,
    // so each needs a check beyond whether a number was read.
    for (const char* tag : {"<size=inf>", "<size=infinity>", "<size=nan>", "<size=-3>", "<size=0>", "<size=12px>"})
        EXPECT_EQ(RichText::strip(std::string(tag) + "x"), std::string(tag) + "x") << tag;
    EXPECT_EQ(RichText::strip("<size=12.5>x"), "x");
}

TEST_F(WidgetTest, CanvasesDrawIntoTheUiDrawLists)
{
    auto graphics = Graphics::headless();
    graphics->attach();
    UiSystem drawing;
    // Attached after the graphics, whereas the fixture's own UI system was attached before there
    // were any.
    drawing.attach();
    RectTransform* r = panel("Gauge", canvasObject, {}, {200, 200});
    auto* image = r->gameObject()->getComponent<Image>();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->setFillAmount(0.3f);
    auto* label = node("Label", canvasObject, {}, {200, 40})->gameObject()->addComponent<Text>();
    label->text = "<b>1:05:4</b>";
    driver.step();
    // Counted with both the partly filled gauge and the label showing.
    const int withEverything = graphics->ui().lastTriangleCount();
    EXPECT_GT(withEverything, 20);
    label->gameObject()->setActive(false);
    image->setFillAmount(0.0f);
    driver.step();
    // A fill of 0 must give no triangles at all, not thin or empty ones; with the label hidden the
    // total is then exactly 0.
    EXPECT_EQ(graphics->ui().lastTriangleCount(), 0);
}

} // namespace
} // namespace engine
