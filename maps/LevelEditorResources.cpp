/*
 * Reports the asset table's list sizes as the bounds for a map's ids, and finds a prop's id by its
 * template's address.
 */
#include "maps/LevelEditorResources.h"

MapIdLimits LevelEditorResources::limits() const
{
    MapIdLimits l;
    l.stampTextures = static_cast<int>(stampTextures.size());
    l.pathPatterns = static_cast<int>(pathPatterns.size());
    l.mudStampTextures = static_cast<int>(mudStampTextures.size());
    l.props = static_cast<int>(propsDictionary.size());
    l.extraObjectSets = static_cast<int>(extraObjectsDictionary.size());
    l.terrainLayers = static_cast<int>(terrainLayers.size());
    return l;
}

int LevelEditorResources::propIndexOf(const engine::GameObject* templateRoot) const
{
    // Without the null test, a null template would match the first empty slot and return its
    // index.
    for (std::size_t i = 0; i < propsDictionary.size(); ++i)
        if (templateRoot && propsDictionary[i].get() == templateRoot)
            return static_cast<int>(i);
    return -1;
}
