/*
 * Forwards trigger entries and exits to the same per-character Presence, which therefore sees both
 * halves of a visit.
 */
#include "missions/PlayerCharacterScript.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

using namespace engine;

void PlayerCharacterScript::onTriggerEnter(Collider& other)
{
    presence_.enter(*this, other);
}

void PlayerCharacterScript::onTriggerExit(Collider& other)
{
    presence_.exit(*this, other);
}
