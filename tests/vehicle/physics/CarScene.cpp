/*
 * Opens settings, starts scripted input and registers content before each test.
 */
#include "CarScene.h"

void CarScene::SetUp()
{
    engine::StoredSettings::current().open(folder.path().string());
    input.attach();
    engine::VirtualInput::clear();
    input.touchDown(0, {100.0f, 100.0f});
    registerGameContent();
}
