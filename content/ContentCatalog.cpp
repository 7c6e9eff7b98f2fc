#include "content/ContentCatalog.h"

#include "content/ViewScene.h"

void registerGameContent()
{
    ViewScene::add();
}
