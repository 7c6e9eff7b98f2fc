#include "vehicle/catalogue/BodyPartsSwitcher.h"

void BodyPartsSwitcher::UpdateEngineModel(int engineType)
{
    const engine::Ref<engine::GameObject>* models[] = {&StockEngine, &BlowerEngine, &TurboEngine};
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* model = models[i]->get())
            model->setActive(i == engineType);
}
