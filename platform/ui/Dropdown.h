#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image;
class Text;
class UiPainter;
struct Sprite;

// A choice of one option from a list. A click opens the list below it (above it when there is no room below), over
// everything else; a touch on an item
// chooses it, a touch anywhere else closes the list. The caption shows the chosen option. The value is kept
// within the options; its change event fires on every change, also when code sets it.
class Dropdown : public Selectable
{
public:
    struct OptionData
    {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    UiEvent<int> onValueChanged;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    // Height of one list item in UI units, and how the list looks.
    float itemHeight = 40.0f;
    int itemFontSize = 20;
    Color listColor{0.12f, 0.13f, 0.15f, 0.96f};
    Color itemTextColor = Color::white();
    Color chosenItemColor{0.98f, 0.75f, 0.16f, 1.0f};

    int value() const { return value_; }
    void setValue(int value);
    void setValueWithoutNotify(int value);
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();
    // Shows the chosen option in the caption.
    void refreshShownValue();

    bool isExpanded() const { return expanded_.isOpen(); }
    void show();
    void hide();
    // Whether any drop-down has its list open, so the UI need not look through the scenes for one every frame.
    static bool anyExpanded();

    // Screen rectangle of list item i while expanded.
    Rect itemScreenRect(int index);
    // A touch at the point while the list is open: chooses the item under it, else closes the list. True when it
    // landed on the list.
    bool touchList(const Vector2& point);
    void drawList(UiPainter& painter);

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickKind; }
    void onPointerClick(const PointerEventData&) override;
    void onDisable() override;

private:
    void set(int value, bool notify);

    // Whether the list is open, counted across all drop-downs; a copy of an open drop-down counts as open too.
    class OpenFlag
    {
    public:
        OpenFlag() = default;
        OpenFlag(const OpenFlag& other) { set(other.open_); }
        OpenFlag& operator=(const OpenFlag& other)
        {
            set(other.open_);
            return *this;
        }
        ~OpenFlag() { set(false); }
        bool isOpen() const { return open_; }
        void set(bool open);

    private:
        bool open_ = false;
    };

    int value_ = 0;
    OpenFlag expanded_;
};

} // namespace engine
