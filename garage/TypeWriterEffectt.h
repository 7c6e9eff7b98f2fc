#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

namespace engine {
class Text;
}

// Reveals fullText on its own text one letter at a time, `delay` seconds apart, ending on the whole text.
class TypeWriterEffectt : public engine::Component
{
public:
    float delay = 0.1f;
    std::string fullText;
    std::string currentText;

    void onStart() override;

private:
    engine::Routine reveal();
};
