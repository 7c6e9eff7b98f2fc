#include "content/Dealership.h"

#include "content/TrailerAndDrone.h"
#include "core/Utility1.h"

namespace {

// A gold price is the money price in gold by the game's one rule.
DealershipEntry offer(const char* name, int money)
{
    return DealershipEntry{name, money, Utility1::CashToGold(money)};
}

} // namespace

void Dealership::stock(MenuManager& menu)
{
    // Street trucks climb in price with their running gear: leaf springs, then beams and links, then six wheels.
    menu.StreetTrucks = {offer("Truck", 6000),        offer("Pickup", 8000),
                         offer("IBeamTruck", 9500),   offer("IndependentTruck", 12000),
                         offer("LinkedTruck", 15000), offer("HotRod", 16500),
                         offer("TandemTruck", 22000), offer("SixWheeler", 26000)};
    menu.ATVs = {offer("ATV", 4000), offer("SportATV", 6000), offer("DragATV", 9000)};
    menu.SideBySides = {offer("SideBySide", 14000)};
    menu.Crawlers = {offer("RockCrawler", 18000)};
    menu.TrophyTrucks = {offer("TrophyTruck", 40000)};
    menu.Bikes = {offer("DirtBike", 3500), offer("SnowBike", 7000)};
    // Sold fully built: every fitted part counts as bought.
    menu.TurnKeyVehicles = {offer("TrophyTruck", 45000), offer("MonsterTruck", 60000), offer("Tracked", 50000)};
    menu.trailers = {DealershipEntry{"FlatbedTrailer", 12000, 60}};
    menu.drones = {TrailerAndDrone::DronePath};
}
