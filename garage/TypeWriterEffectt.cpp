#include "garage/TypeWriterEffectt.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

using namespace engine;

void TypeWriterEffectt::onStart()
{
    startRoutine(reveal());
}

Routine TypeWriterEffectt::reveal()
{
    // Up to and including the whole text: stopping one letter short would never show the last one. Letters are
    // whole UTF-8 characters, so an accented letter never shows half-written.
    for (std::size_t i = 0; i <= fullText.size(); ++i) {
        if (i < fullText.size() && (static_cast<unsigned char>(fullText[i]) & 0xC0) == 0x80)
            continue;
        currentText = fullText.substr(0, i);
        if (auto* shown = gameObject()->getComponent<Text>())
            shown->text = currentText;
        if (i < fullText.size())
            co_await waitSeconds(delay);
    }
}
