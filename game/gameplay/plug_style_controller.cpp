#include "game/gameplay/plug_style_controller.h"

#include "engine/physics/collider.h"

void PlugStylecontroller::Start() {
    CloseAll();
    OpenOne();
}

void PlugStylecontroller::CloseAll() {
    for (const StyleData& style : Styles)
        if (Engine::GameObject* look = style.ShapeObject.Get()) look->SetActive(false);
}

void PlugStylecontroller::OpenOne() {
    for (const StyleData& style : Styles)
        if (Engine::GameObject* look = style.ShapeObject.Get(); look && style._shapeType == _selectedShape)
            look->SetActive(true);
}

void PlugStylecontroller::CloseCollisions() {
    if (auto* own = GetComponent<Engine::Collider>()) own->SetEnabled(false);
    for (const StyleData& style : Styles)
        if (Engine::GameObject* look = style.ShapeObject.Get())
            if (auto* collider = look->GetComponent<Engine::Collider>()) collider->SetEnabled(false);
}
