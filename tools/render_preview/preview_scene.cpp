/*
 * Builds a fixed sample level and keeps a frame description of it ready to render. The constructor
 * creates the meshes and materials once and sorts what it places into static items, which never
 * move, and loose plugs, which have a base matrix each. BuildDrawList joins the two into frame_,
 * adding the bobbing motion and skipping hidden plugs. Update and FrameAsIcon change the state and
 * then rebuild the list, while HidePlug only sets a flag for the next rebuild. The frame holds raw
 * pointers to objects the scene owns, so the scene must outlive every use of it.
 */
#include "tools/render_preview/preview_scene.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_factory.h"
#include "game/art/plug_meshes.h"

namespace Engine::Preview {

namespace {

// Sockets are placed relative to the stage's centre: the front circle at y -0.55 ends up at world
// height 1.95 - 0.55 = 1.40.
struct StageLayout {
    glm::vec4 color;
    std::vector<Socketfall::Art::Socket> sockets;
};

// Makes sockets 6 % larger than plugs, 0.8268 against 0.78, which leaves a gap around a seated
// plug.
constexpr float kHoleClearance = 1.06f;
// Height of the front stage's centre; stages behind step up from it.
constexpr float kStageY = 1.95f;

// Centre of the top face of a shelf: row 0 is the upper, further one.
glm::vec3 ShelfTop(int row) {
    // The camera looks from negative z, so row 1 is 1.6 nearer to it and 1.15 lower, like the
    // lower of two steps.
    return row == 0 ? glm::vec3(0.0f, -0.6f, -1.0f) : glm::vec3(0.0f, -1.75f, -2.6f);
}

}  // namespace

// The order matters: the seated plug borrows a material that the loop over the shapes creates, and
// the draw list comes last because it reads everything before it.
PreviewScene::PreviewScene(int width, int height) {
    background_.SetColor("_BottomColor", kBottomColor);
    background_.SetColor("_TopColor", kTopColor);

    Camera& camera = frame_.camera;
    camera.SetViewportSize(width, height);
    camera.SetFieldOfView(38.0f);
    camera.SetClipPlanes(0.5f, 60.0f);
    camera.SetPosition({0.0f, 3.9f, -13.0f});
    camera.LookAt({0.0f, 0.45f, 1.0f});
    frame_.background = &background_;
    frame_.vignette = 0.3f;

    const float s = kPlugSize * kHoleClearance;
    const std::vector<StageLayout> stages = {
        {{0.55f, 0.86f, 0.80f, 1.0f},
         {{ShapeType::Star, {-0.95f, 0.4f}, s},
          {ShapeType::Hearth, {0.95f, 0.4f}, s},
          {ShapeType::Circle, {0.0f, -0.55f}, s}}},
        {{0.74f, 0.70f, 0.95f, 1.0f},
         {{ShapeType::Cube, {-1.15f, 0.45f}, s},
          {ShapeType::Plus, {0.0f, 0.45f}, s},
          {ShapeType::Hexagon, {1.15f, 0.45f}, s},
          {ShapeType::Elips, {0.0f, -0.55f}, s}}},
        {{0.99f, 0.80f, 0.62f, 1.0f},
         {{ShapeType::Octagon, {-0.7f, 0.3f}, s}, {ShapeType::Star, {0.7f, 0.3f}, s}}},
    };
    const std::vector<glm::vec2> stageOutline = MeshFactory::RoundedRectOutline({3.7f, 2.5f}, 0.4f, 8);
    for (size_t i = 0; i < stages.size(); ++i) {
        // Each mesh is allocated separately, so the raw pointers in the draw items stay valid when
        // the vector grows.
        meshes_.push_back(
            std::make_unique<Mesh>(Socketfall::Art::Slab(stageOutline, stages[i].sockets, {0.4f, 0.08f, 3})));
        auto material = std::make_unique<Material>(ShaderKind::Lit);
        const bool front = i == 0;
        // Stages further back are dimmed towards grey; the front one gets the highlight.
        const glm::vec3 dimmed =
            glm::mix(glm::vec3(stages[i].color), glm::vec3(0.72f, 0.72f, 0.8f), 0.25f * i);
        // Stage i is mixed 25 % * i towards grey, then darkened by 7 % * i. The second stage's red
        // goes from 0.74 to 0.735 and then to about 0.684. A sixth stage would push the mix factor
        // past 1.
        material->SetColor("_BaseColor", glm::vec4(dimmed * (1.0f - 0.07f * i), 1.0f));
        material->SetColor("_HColor", front ? glm::vec4(1.0f, 1.0f, 1.0f, 0.22f) : glm::vec4(0.0f));
        material->SetFloat("_Smoothness", 0.3f);
        material->SetFloat("_Rim", 0.25f);
        // Larger z is further from the camera: the third stage stands at height 1.95 + 1.24 = 3.19
        // and depth 3.4.
        const glm::mat4 model = glm::translate(
            glm::mat4(1.0f), {0.0f, kStageY + 0.62f * static_cast<float>(i), 1.7f * static_cast<float>(i)});
        // The raw pointer is taken before the move below empties the local one; the material
        // itself stays where it is.
        staticItems_.push_back({meshes_.back().get(), material.get(), model, true});
        materials_.push_back(std::move(material));
    }

    // Two shelves like steps in front of the stages; the loose plugs stand on them.
    meshes_.push_back(std::make_unique<Mesh>(
        MeshFactory::Slab(MeshFactory::RoundedRectOutline({4.6f, 1.3f}, 0.45f, 8), {}, {0.3f, 0.1f, 3})));
    auto shelfMaterial = std::make_unique<Material>(ShaderKind::Lit);
    shelfMaterial->SetColor("_BaseColor", {0.98f, 0.93f, 0.95f, 1.0f});
    shelfMaterial->SetFloat("_Smoothness", 0.15f);
    shelfMaterial->SetFloat("_Rim", 0.15f);
    shelfMaterial->SetFloat("_ShadowStrength", 0.5f);
    for (int row = 0; row < 2; ++row) {
        const glm::vec3 top = ShelfTop(row);
        // The rotation acts first and lays the upright slab flat. Lowering its centre by 0.15,
        // half its thickness, brings the top face to ShelfTop.
        const glm::mat4 shelf =
            glm::rotate(glm::translate(glm::mat4(1.0f), top - glm::vec3(0.0f, 0.15f, 0.0f)),
                        glm::radians(90.0f), {1.0f, 0.0f, 0.0f});
        staticItems_.push_back({meshes_.back().get(), shelfMaterial.get(), shelf, true});
    }
    // Moved only after the loop, because both shelves take their pointer from the local variable.
    materials_.push_back(std::move(shelfMaterial));

    for (ShapeType shape : kAllShapes) {
        // The enum value indexes the per-shape arrays, so shapes have to be numbered from 0 and
        // stay below kShapeCount.
        const auto index = static_cast<size_t>(shape);
        meshes_.push_back(
            std::make_unique<Mesh>(Socketfall::Art::Plug(shape, {kPlugSize, kPlugDepth, 0.06f, 3})));
        plugMeshes_[index] = meshes_.back().get();
        auto material = std::make_unique<Material>(ShaderKind::Lit);
        material->SetColor("_BaseColor", PlugColor(shape));
        material->SetFloat("_Smoothness", 0.7f);
        material->SetFloat("_Rim", 0.4f);
        plugMaterials_[index] = material.get();
        materials_.push_back(std::move(material));

        // Four plugs to a shelf: index 5 gives row 1, column 1.
        const int row = static_cast<int>(index) / 4, column = static_cast<int>(index) % 4;
        const glm::vec3 top = ShelfTop(row);
        // Columns fall at -1.62, -0.54, 0.54 and 1.62, centred on the shelf.
        const float x = -1.62f + 1.08f * static_cast<float>(column);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, top.y + kPlugSize * 0.5f + 0.01f, top.z});
        // Lean back towards the camera and turn a little, so faces read clearly and the bevels catch light.
        m = glm::rotate(m, glm::radians(-14.0f), {1.0f, 0.0f, 0.0f});
        m = glm::rotate(m, glm::radians(column % 2 == 0 ? 9.0f : -9.0f), {0.0f, 1.0f, 0.0f});
        // Stored without the bobbing, which BuildDrawList applies afresh each time so that it
        // cannot accumulate.
        plugBase_[index] = m;
    }

    // One plug already seated in the front stage's circle socket.
    meshes_.push_back(
        std::make_unique<Mesh>(Socketfall::Art::Plug(ShapeType::Circle, {kPlugSize, 0.46f, 0.06f, 3})));
    const glm::mat4 seated = glm::translate(glm::mat4(1.0f), {0.0f, kStageY - 0.55f, -0.03f});
    // Being a static item, this plug neither bobs nor reacts to HidePlug, which affects only the
    // loose circle.
    staticItems_.push_back(
        {meshes_.back().get(), plugMaterials_[static_cast<size_t>(ShapeType::Circle)], seated, true});

    particles_.Emit({0.0f, kStageY - 0.55f, -0.35f}, ParticleBurst::Poke({1.0f, 0.93f, 0.6f, 1.0f}));
    // Ages the burst a little so that the very first frame shows it already spreading. time_ stays
    // at 0.
    particles_.Update(0.12f);
    nextBurst_ = 0.8f;

    UiList& ui = frame_.ui;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const float pillWidth = 230.0f, pillHeight = 62.0f;
    // HUD sizes are fixed in pixels and only positions follow the viewport. At 540 x 960 the
    // pill's corner is (155, 864).
    const glm::vec2 pill(w * 0.5f - pillWidth * 0.5f, h - 34.0f - pillHeight);
    ui.AddRect(pill + glm::vec2(0.0f, -5.0f), {pillWidth, pillHeight}, {0.25f, 0.12f, 0.35f, 0.25f}, 31.0f,
               10.0f);
    ui.AddRect(pill, {pillWidth, pillHeight}, {1.0f, 1.0f, 1.0f, 0.92f}, 31.0f);
    ui.AddText("Level 7", pill + glm::vec2(pillWidth * 0.5f, pillHeight * 0.5f), 34.0f,
               {0.36f, 0.22f, 0.55f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 dot(w * 0.5f + (static_cast<float>(i) - 1.0f) * 26.0f, pill.y - 24.0f);
        ui.AddCircle(dot, 8.0f, i == 0 ? glm::vec4(1.0f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.4f));
    }
    for (int side = 0; side < 2; ++side) {
        // h - 65 is the pill's middle height, 34 + 62 / 2 from the edge, so the circles line up
        // with it.
        const glm::vec2 centre(side == 0 ? 52.0f : w - 52.0f, h - 65.0f);
        ui.AddCircle(centre + glm::vec2(0.0f, -4.0f), 32.0f, {0.25f, 0.12f, 0.35f, 0.25f}, 8.0f);
        ui.AddCircle(centre, 30.0f,
                     side == 0 ? glm::vec4(0.45f, 0.75f, 1.0f, 1.0f) : glm::vec4(1.0f, 0.6f, 0.3f, 1.0f));
        ui.AddText(side == 0 ? "3" : "1", centre, 28.0f, glm::vec4(1.0f));
    }

    // Makes Frame() complete before any Update, as the first rendered frame needs.
    BuildDrawList();
}

// There is no way back: the HUD, the camera and the star's shelf pose are overwritten. The static
// items stay, including the seated circle. Later Updates can emit bursts again.
void PreviewScene::FrameAsIcon() {
    frame_.ui.Clear();
    frame_.vignette = 0.0f;
    frame_.camera.SetFieldOfView(30.0f);
    frame_.camera.SetPosition({0.0f, kStageY + 1.0f, -7.6f});
    frame_.camera.LookAt({0.0f, kStageY + 0.1f, 0.0f});
    particles_.Clear();
    // The star waits in front of its socket; the other loose plugs stay out of the picture.
    for (ShapeType shape : kAllShapes) hidden_[static_cast<size_t>(shape)] = shape != ShapeType::Star;
    // Puts the star below and in front of its socket, which is at (-0.95, 2.35), tilted by 20
    // degrees. Bobbing still applies on top.
    plugBase_[static_cast<size_t>(ShapeType::Star)] =
        glm::rotate(glm::translate(glm::mat4(1.0f), {-0.55f, kStageY - 0.15f, -1.3f}), glm::radians(-20.0f),
                    glm::vec3(0.0f, 0.0f, 1.0f));
    BuildDrawList();
}

void PreviewScene::HidePlug(ShapeType shape, bool hidden) {
    hidden_[static_cast<size_t>(shape)] = hidden;
}

void PreviewScene::Update(float dt) {
    time_ += dt;
    particles_.Update(dt);
    // Emits at most one burst per call, however large dt is; a backlog is worked off one burst per
    // Update. Particles were advanced before this, so a new burst starts unaged.
    if (time_ >= nextBurst_) {
        particles_.Emit({0.95f, kStageY + 0.4f, -0.35f}, ParticleBurst::Poke({1.0f, 0.84f, 0.2f, 1.0f}));
        // Steps from the planned time and not from time_, so late frames do not make the rhythm
        // drift.
        nextBurst_ += 0.8f;
    }
    BuildDrawList();
}

void PreviewScene::BuildDrawList() {
    // Emptying both lists first lets this run any number of times without duplicates; camera,
    // background and HUD are left alone.
    frame_.items.clear();
    frame_.particles.clear();
    frame_.items.insert(frame_.items.end(), staticItems_.begin(), staticItems_.end());
    for (ShapeType shape : kAllShapes) {
        const auto i = static_cast<size_t>(shape);
        // The index shifts each plug's phase by one radian so they do not move in unison. A full
        // swing takes about 3.14 seconds.
        const float bob = 0.03f * std::sin(time_ * 2.0f + static_cast<float>(i));
        // Computed before the hidden check, so PlugModel stays current for hidden plugs.
        // Multiplying from the left moves the plug along the world's vertical, whatever its tilt.
        plugModels_[i] = glm::translate(glm::mat4(1.0f), {0.0f, bob, 0.0f}) * plugBase_[i];
        if (hidden_[i]) continue;
        frame_.items.push_back({plugMeshes_[i], plugMaterials_[i], plugModels_[i], true});
    }
    frame_.particles.push_back(&particles_);
}

}  // namespace Engine::Preview
