#include "multiplayer/VehicleNetView.h"

bool VehicleNetView::IsMine() const
{
    return isMine;
}
