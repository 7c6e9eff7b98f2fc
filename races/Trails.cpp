/*
 * Keeps the trail rows in a function-local static, so the pointers the linear id search returns
 * stay valid for the rest of the run.
 */
#include "races/Trails.h"

const std::vector<Trail>& Trails::trails()
{
    static const std::vector<Trail> table{
        {0, "Snakebit", "Map1NG"},       {1, "Mudpit", "Map1NG"},         {2, "Long Road", "Map1NG"},
        {3, "The Strip", "MapDesertNG"}, {4, "Table Top", "MapDesertNG"}, {5, "Baja", "MapDesertNG"},
    };
    return table;
}

const Trail* Trails::GetByID(int id)
{
    for (const Trail& trail : trails())
        if (trail.id == id)
            return &trail;
    return nullptr;
}
