/*
 * Passes a press on a lobby row to the menu, together with the row's own object.
 */
#include "garage/TrailRaceRoomRow.h"

#include "garage/MenuManager.h"
#include "platform/core/CallRegistry.h"

ENGINE_CALLABLE(TrailRaceRoomRow, "Select", &TrailRaceRoomRow::Select);

void TrailRaceRoomRow::Select()
{
    if (MenuManager* menu = MenuManager::Instance.get())
        menu->SelectTrailRaceRoom(gameObject());
}
