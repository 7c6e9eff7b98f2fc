#include "content/ContentCatalog.h"

#include "content/TerrainTextures.h"
#include "content/ViewScene.h"

void registerGameContent()
{
    TerrainTextures::add();
    ViewScene::add();
}
