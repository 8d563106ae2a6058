#include "app/session_logs.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/scene/camera_component.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stage_controller.h"

namespace Socketfall {

namespace {

const char* TypeName(Engine::EventType type) {
    switch (type) {
        case Engine::EventType::PointerDown:
            return "down";
        case Engine::EventType::PointerUp:
            return "up";
        default:
            return "move";
    }
}

// A screen point with the origin at the top-left, as players and test scripts count pixels.
nlohmann::json TopLeft(const Engine::GameObject& object) {
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    const glm::vec3 p =
        camera ? camera->WorldToScreenPoint(object.GetTransform().Position()) : glm::vec3(0.0f);
    const auto tenth = [](double v) { return std::round(v * 10.0) / 10.0; };
    return {{"x", tenth(p.x)}, {"y", tenth(static_cast<double>(Engine::Screen::Height()) - p.y)}};
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path, Engine::Application& app, Engine::Input& input)
    : out_(path, std::ios::trunc), app_(app), input_(input) {
    if (!out_) throw std::runtime_error("cannot write the input recording '" + path + "'");
    out_ << nlohmann::json{{"window",
                            {{"width", Engine::Screen::Width()}, {"height", Engine::Screen::Height()}}}}
                .dump()
         << "\n";
    out_.flush();
    input_.SetPointerObserver([this](const Engine::Event& event) {
        char line[160];
        std::snprintf(line, sizeof line, "{\"frame\":%ld,\"type\":\"%s\",\"x\":%.2f,\"y\":%.2f}\n",
                      app_.GetTime().frameCount, TypeName(event.type), static_cast<double>(event.pointer.x),
                      static_cast<double>(static_cast<float>(Engine::Screen::Height()) - event.pointer.y));
        out_ << line;
        out_.flush();
    });
}

InputRecorder::~InputRecorder() {
    input_.SetPointerObserver(nullptr);
}

InputReplay::InputReplay(const std::string& path, Engine::Application& app, Engine::Input& input)
    : app_(app), input_(input) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the replay '" + path + "'");
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (text.empty()) continue;
        const auto fail = [&](const std::string& what) {
            throw std::runtime_error("replay '" + path + "', line " + std::to_string(lineNumber) + ": " +
                                     what);
        };
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (!line.is_object()) fail("not a JSON object");
        if (line.contains("window")) {
            width_ = line["window"].value("width", 0);
            height_ = line["window"].value("height", 0);
            continue;
        }
        if (!line.contains("frame") || !line["frame"].is_number_integer()) fail("needs an integer \"frame\"");
        if (!line.contains("x") || !line["x"].is_number() || !line.contains("y") || !line["y"].is_number())
            fail("needs numbers \"x\" and \"y\"");
        const std::string type = line.value("type", "");
        Recorded r;
        r.frame = line["frame"].get<long>();
        if (type == "down")
            r.event.type = Engine::EventType::PointerDown;
        else if (type == "move")
            r.event.type = Engine::EventType::PointerMove;
        else if (type == "up")
            r.event.type = Engine::EventType::PointerUp;
        else
            fail("\"type\" is \"" + type + "\"; expected down, move or up");
        r.event.pointer.id = 1;
        r.event.pointer.x = line["x"].get<float>();
        r.event.pointer.y = line["y"].get<float>();
        r.event.pointer.pressed = r.event.type != Engine::EventType::PointerUp;
        if (!events_.empty() && r.frame < events_.back().frame) fail("frames must not go back");
        lastFrame_ = r.frame;
        events_.push_back(r);
    }
}

void InputReplay::BeforeFrame() {
    // Step numbers the frame before applying its input, so the coming frame is one more.
    const long coming = app_.GetTime().frameCount + 1;
    const float sx =
        width_ > 0 ? static_cast<float>(Engine::Screen::Width()) / static_cast<float>(width_) : 1.0f;
    const float sy =
        height_ > 0 ? static_cast<float>(Engine::Screen::Height()) / static_cast<float>(height_) : 1.0f;
    while (!events_.empty() && events_.front().frame <= coming) {
        Engine::Event event = events_.front().event;
        events_.pop_front();
        event.pointer.x *= sx;
        event.pointer.y = static_cast<float>(Engine::Screen::Height()) - event.pointer.y * sy;
        input_.Push(event);
    }
}

LayoutLog::LayoutLog(const std::string& path) : out_(path, std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the layout log '" + path + "'");
}

void LayoutLog::AfterFrame(Engine::Application& app) {
    if (!due_) return;
    IGM* manager = app.Scenes().FindObjectOfType<IGM>();
    if (!manager) return;
    due_ = false;
    nlohmann::json line;
    line["frame"] = app.GetTime().frameCount;
    line["window"] = {{"width", Engine::Screen::Width()}, {"height", Engine::Screen::Height()}};
    nlohmann::json plugs = nlohmann::json::array();
    for (PlugMover* plug : app.Scenes().FindObjectsOfType<PlugMover>()) {
        if (!plug->InPlay()) continue;
        nlohmann::json entry = TopLeft(plug->GetGameObject());
        if (const auto* style = plug->GetComponent<PlugStylecontroller>())
            entry["shape"] = std::string(ShapeTypeName(style->_selectedShape));
        plugs.push_back(entry);
    }
    nlohmann::json sockets = nlohmann::json::array();
    const StageController* front = manager->stages.empty() ? nullptr : manager->stages.front().Get();
    if (front)
        for (const auto& handle : front->_detectionPoints)
            if (const DetectionPoint* socket = handle.Get(); socket && !socket->closed) {
                nlohmann::json entry = TopLeft(socket->GetGameObject());
                entry["shape"] = std::string(ShapeTypeName(socket->_requiredType));
                sockets.push_back(entry);
            }
    line["plugs"] = plugs;
    line["sockets"] = sockets;
    out_ << line.dump() << "\n";
    out_.flush();
}

}  // namespace Socketfall
