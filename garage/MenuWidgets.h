#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <string>

// The menu's widgets are scene-set and any of them may be missing: these touch them only when present.
namespace menuwidgets {

inline void show(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->setActive(shown);
}

inline void write(const engine::Ref<engine::Text>& text, const std::string& value)
{
    if (text)
        text->text = value;
}

} // namespace menuwidgets
