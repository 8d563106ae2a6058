#include "game/scenes/template_library.h"

#include "game/scenes/ui_screens.h"

#include <map>
#include <string>

namespace Socketfall {

namespace {
std::unique_ptr<Engine::GameObject> MakeCurrencyUi() {
    return Ui::MakeCurrencyCounter();
}
}  // namespace

std::shared_ptr<Engine::Template> FindTemplate(std::string_view name) {
    static const std::map<std::string, Engine::Template, std::less<>> library = {
        {"CurrencyUI", Engine::Template{"CurrencyUI", MakeCurrencyUi}},
    };
    auto it = library.find(name);
    return it == library.end() ? nullptr : std::make_shared<Engine::Template>(it->second);
}

}  // namespace Socketfall
