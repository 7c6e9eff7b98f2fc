#include "content/Dealership.h"

#include "content/TrailerAndDrone.h"
#include "core/Utility1.h"

namespace {

// How a vehicle rates against the others, out of 100: top speed, brakes, handling, acceleration and torque.
struct Ratings
{
    int speed, brake, handling, acceleration, torque;
};

VehicleSpecification specification(const Ratings& r)
{
    const auto fill = [](int rating) { return static_cast<float>(rating) / 100.0f; };
    return {fill(r.speed), fill(r.brake), fill(r.handling), fill(r.acceleration), fill(r.torque),
            r.speed,       r.brake,       r.handling,       r.acceleration,       r.torque};
}

// A gold price is the money price in gold by the game's one rule.
DealershipEntry offer(const char* name, int money, const Ratings& ratings)
{
    return DealershipEntry{name, money, Utility1::CashToGold(money), specification(ratings)};
}

} // namespace

void Dealership::stock(MenuManager& menu)
{
    // Street trucks climb in price with their running gear: leaf springs, then beams and links, then six wheels.
    menu.StreetTrucks = {
        offer("Truck", 6000, {55, 50, 45, 45, 55}),        offer("Pickup", 8000, {60, 55, 50, 50, 55}),
        offer("IBeamTruck", 9500, {62, 55, 55, 52, 60}),   offer("IndependentTruck", 12000, {66, 60, 64, 58, 62}),
        offer("LinkedTruck", 15000, {64, 62, 66, 60, 70}), offer("HotRod", 16500, {85, 60, 55, 82, 60}),
        offer("TandemTruck", 22000, {58, 65, 48, 50, 85}), offer("SixWheeler", 26000, {60, 70, 50, 52, 92})};
    menu.ATVs = {offer("ATV", 4000, {50, 55, 70, 60, 30}), offer("SportATV", 6000, {70, 60, 78, 75, 35}),
                 offer("DragATV", 9000, {88, 55, 50, 95, 45})};
    menu.SideBySides = {offer("SideBySide", 14000, {75, 70, 80, 76, 50})};
    menu.Crawlers = {offer("RockCrawler", 18000, {35, 75, 60, 40, 95})};
    const Ratings trophy{92, 78, 82, 88, 80};
    menu.TrophyTrucks = {offer("TrophyTruck", 40000, trophy)};
    menu.Bikes = {offer("DirtBike", 3500, {72, 60, 85, 80, 25}), offer("SnowBike", 7000, {65, 55, 70, 70, 30})};
    // Sold fully built: every fitted part counts as bought.
    menu.TurnKeyVehicles = {offer("TrophyTruck", 45000, trophy), offer("MonsterTruck", 60000, {70, 65, 45, 72, 98}),
                            offer("Tracked", 50000, {40, 90, 55, 38, 100})};
    menu.trailers = {DealershipEntry{"FlatbedTrailer", 12000, 60, {}}};
    menu.drones = {TrailerAndDrone::DronePath};
}
